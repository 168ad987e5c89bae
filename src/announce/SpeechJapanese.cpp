/*
 * Speaks announcement lines through one worker thread. A line and an immutable Context become an
 * Utterance, whose key looks up sound already made; a miss is left in m_wanted for the worker,
 * which synthesises it, keeps it and posts it to deliver() on the creating thread. prepare() fills
 * m_ahead, the queue the worker turns to when nothing is wanted. m_mutex guards the queues, the
 * kept sounds and the busy marks, while m_generation tells whether a request is still the newest.
 * start() has to succeed before a line can be spoken.
 */
#include "announce/SpeechJapanese.h"

#include "announce/SpeechPcm.h"
#include "announce/SpeechSynth.h"
#include "announce/VoiceDialog.h"
#include "platform/Host.h"
#include "sound/PcmVoice.h"

#include <QDir>
#include <QMetaObject>

#include <algorithm>

namespace {

// Between the Japanese words and the English sentence after them.
constexpr int kEnglishPauseMs = 400;

// Why a line made ahead stopped: it gives way to a line asked to be spoken and is made
// again after it, or it is no longer wanted.
enum AheadStop { Go = 0, GiveWay = 1, Drop = 2 };

} // namespace

QString JapaneseSpeech::Utterance::key() const
{
    // Sound is looked up by this key alone, so whatever changes the sound has to be in it. The
    // separator keeps the fields apart: rate 1 with pitch 23 and rate 12 with pitch 3 would
    // otherwise both begin with 123.
    const QChar gap(0x1F);
    return QString::number(voice.rate) + gap + QString::number(voice.pitch) + gap
           + QString::number(voice.volume) + gap + voiceFile + gap + japanese + gap + english;
}

JapaneseSpeech::JapaneseSpeech(PcmVoice &voice, QString settingsPath, QString dictionaryPath,
                               QString voiceFolder)
    : m_voice(voice), m_settingsPath(std::move(settingsPath)),
      m_dictionaryPath(std::move(dictionaryPath)), m_voiceFolder(std::move(voiceFolder)),
      m_receiver(std::make_unique<QObject>())
{
}

JapaneseSpeech::~JapaneseSpeech()
{
    // Raises the generation, which cuts short the line being made for speaking; the join below
    // would otherwise wait for its whole synthesis.
    stop();
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_ahead.clear();
    }
    // After the quit, so that a line the worker has just taken is cut short as well.
    m_aheadStop = Drop;
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool JapaneseSpeech::start()
{
    if (m_worker.joinable())
        return true;
    if (!m_reading.load() || !SpeechSynth::start())
        return false;
    m_settings = loadVoiceSettings(m_settingsPath);
    m_openJTalk = OpenJTalk::find();
    m_installedVoices = m_openJTalk ? OpenJTalk::voicesIn(m_voiceFolder) : QStringList();
    reloadDictionaryIfChanged();
    rebuildContext();
    // eSpeak starts on the worker, beside the windows being built, before any line.
    m_worker = std::thread([this] {
        SpeechSynth::warmUp();
        run();
    });
    return true;
}

void JapaneseSpeech::reloadDictionaryIfChanged()
{
    if (m_dictionaryPath.isEmpty())
        return;
    // Taken before the load: a write that falls in between leaves the older stamp behind, and the
    // next check loads the file again.
    const ReadingDictionary::Stamp stamp = ReadingDictionary::stampOf(m_dictionaryPath);
    if (stamp == m_dictionaryStamp && m_dictionaryStamp.size >= 0)
        return;
    m_dictionary = ReadingDictionary::load(m_dictionaryPath).entries;
    m_dictionaryStamp = stamp;
}

// Works from its arguments and leaves m_settings and m_dictionary alone, so the dialog can try
// values that are not accepted yet.
std::shared_ptr<const JapaneseSpeech::Context>
JapaneseSpeech::contextWith(const VoiceSettings &voice, const std::vector<ReadingEntry> &dictionary) const
{
    auto context = std::make_shared<Context>();
    context->voice = clampVoiceSettings(voice);
    context->route = ReadingTable(m_route.readings());
    context->dictionary = ReadingTable(dictionary);
    context->words = m_route;
    // An empty voiceFile stands for eSpeak NG further on: utteranceOf() then makes kana, and
    // synthesise() passes Open JTalk by.
    if (m_openJTalk && voice.voice != JapaneseVoice::ESpeak)
        context->voiceFile = OpenJTalk::voiceToUse(voice.htsVoice, m_installedVoices);
    return context;
}

void JapaneseSpeech::rebuildContext()
{
    m_context = contextWith(m_settings, m_dictionary);
}

QString JapaneseSpeech::japaneseVoiceFile() const
{
    return m_context ? m_context->voiceFile : QString();
}

// Runs on the calling thread for a line to be spoken and on the worker for one made ahead, so it
// takes route, settings and dictionary from `context`, never from the members that the setters
// change.
JapaneseSpeech::Utterance JapaneseSpeech::utteranceOf(const SpeechLine &line, const Context &context) const
{
    Utterance u;
    u.voice = context.voice;
    u.voiceFile = context.voiceFile;
    u.japanese = u.voiceFile.isEmpty() ? m_reading.kana(line.text, context.route, context.dictionary)
                                       : SpeechReading::withReadings(line.text, context.route, context.dictionary);
    if (context.voice.english)
        u.english = englishLine(line.text, line.opening, context.words, context.voice,
                                [this, &context](const QString &text) {
                                    return m_reading.kana(text, context.route, context.dictionary);
                                });
    return u;
}

QString JapaneseSpeech::japaneseOf(const SpeechLine &line) const
{
    return m_context ? utteranceOf(line, *m_context).japanese : QString();
}

QString JapaneseSpeech::englishOf(const SpeechLine &line) const
{
    return m_context ? utteranceOf(line, *m_context).english : QString();
}

void JapaneseSpeech::stop()
{
    // From here on a synthesis in hand for speaking sees itself cancelled, and a deliver() still
    // queued drops its sound. Lines being made ahead go on.
    ++m_generation;
    {
        const std::lock_guard lock(m_mutex);
        m_wanted.reset();
    }
    m_voice.stop();
    m_state = Idle;
}

void JapaneseSpeech::speak(const QString &text)
{
    speakLine(SpeechLine{text});
}

void JapaneseSpeech::speakLine(const SpeechLine &line)
{
    speakIn(line, m_context);
}

void JapaneseSpeech::speakIn(const SpeechLine &line, const std::shared_ptr<const Context> &context)
{
    if (!m_worker.joinable() || !context) {
        m_state = Failed;
        return;
    }
    if (line.text.trimmed().isEmpty()) {
        stop();
        return;
    }
    Utterance utterance = utteranceOf(line, *context);
    const QString key = utterance.key();
    // With generation 7 being made, this request becomes 8; the worker's test 7 != 8 ends the old
    // synthesis, and its sound does not reach the voice.
    const quint64 generation = ++m_generation;
    m_voice.stop();
    m_state = Speaking;
    std::unique_lock lock(m_mutex);
    if (const SoundPtr sound = kept(key)) {
        m_wanted.reset();
        lock.unlock();
        deliver(generation, sound);
        return;
    }
    // The line in hand ahead gives way, unless it is this one.
    if (m_aheadInHand && m_aheadKey != key)
        m_aheadStop = GiveWay;
    // Replaces a request the worker has not taken yet: of several in quick succession only the
    // last is made.
    m_wanted = Wanted{generation, std::move(utterance)};
    lock.unlock();
    m_wake.notify_one();
}

void JapaneseSpeech::setRoute(const RouteWords &route)
{
    // Lines queued by prepare() keep the context of the old route; prepare() has to be called
    // again for them to be made with the new one.
    m_route = route;
    reloadDictionaryIfChanged();
    rebuildContext();
}

void JapaneseSpeech::prepare(const std::vector<SpeechLine> &lines)
{
    m_aheadLines = lines;
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_ahead.clear();
        bool inHandWanted = false;
        for (const SpeechLine &line : lines) {
            // The same line under the same context object is left running and not queued a second
            // time. A rebuilt context is a different object even with equal values, so its lines
            // are queued afresh.
            if (m_aheadInHand && m_aheadInHand->context == m_context && m_aheadInHand->line == line) {
                inHandWanted = true;
                continue;
            }
            m_ahead.push_back({m_context, line});
        }
        if (m_aheadInHand && !inHandWanted)
            m_aheadStop = Drop;
    }
    m_wake.notify_one();
}

int JapaneseSpeech::state() const
{
    // m_state stays Speaking when the sound has ended; the end is worked out here. Failed stays
    // until the next speak() or stop().
    if (m_state == Speaking) {
        const std::lock_guard lock(m_mutex);
        if (!m_wanted && !m_busy && !m_voice.isPlaying())
            return Idle;
    }
    return m_state;
}

void JapaneseSpeech::showSettings(QWidget *owner, const QString &title)
{
    VoiceDialog::Hooks hooks;
    hooks.trial = [this](const VoiceSettings &voice, const std::vector<ReadingEntry> &dictionary) {
        speakIn(SpeechLine{VoiceDialog::sampleText()}, contextWith(voice, dictionary));
    };
    hooks.readAloud = [this](const QString &word, const VoiceSettings &voice,
                             const std::vector<ReadingEntry> &dictionary) {
        const auto context = contextWith(voice, dictionary);
        speakIn(SpeechLine{word}, context);
        return m_reading.kana(word, context->route, context->dictionary);
    };
    VoiceDialog::Choices choices;
    choices.openJTalk = m_openJTalk.has_value();
    choices.voices = m_installedVoices;
    choices.dictionaryPath = m_dictionaryPath;
    VoiceDialog dialog(owner, m_settings, choices, m_dictionary, hooks);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.dictionary() != m_dictionary)
        setDictionary(dialog.dictionary());
    setVoiceSettings(dialog.settings());
}

void JapaneseSpeech::setVoiceSettings(const VoiceSettings &settings)
{
    m_settings = clampVoiceSettings(settings);
    // The voice stays as set for this run; the user learns it will not be kept.
    if (!saveVoiceSettings(m_settingsPath, m_settings))
        host().messageBox(nullptr,
                          QStringLiteral("音声の設定を保存できません。次に起動したときは元の設定に戻ります。\r\nファイル：%1")
                              .arg(QDir::toNativeSeparators(m_settingsPath)),
                          Host::Buttons::Ok, Host::Icon::Warning);
    rebuildContext();
    // The queued lines hold the old context, so they are asked for again. The argument is
    // m_aheadLines itself, so prepare() must not clear that member before copying from it.
    prepare(m_aheadLines);
}

void JapaneseSpeech::setDictionary(const std::vector<ReadingEntry> &entries)
{
    m_dictionary.clear();
    for (const ReadingEntry &entry : entries)
        if (ReadingDictionary::problem(entry).isEmpty())
            m_dictionary.push_back({entry.word.trimmed(), entry.reading.trimmed()});
    QString error;
    if (m_dictionaryPath.isEmpty() || !ReadingDictionary::save(m_dictionaryPath, m_dictionary, &error))
        host().messageBox(nullptr,
                          QStringLiteral("読み方辞書を保存できません。次に起動したときは元の辞書に戻ります。\r\nファイル：%1\r\n%2")
                              .arg(QDir::toNativeSeparators(m_dictionaryPath), error),
                          Host::Buttons::Ok, Host::Icon::Warning);
    // Taken after the write, so that the next setRoute() does not take the engine's own change for
    // one from outside.
    m_dictionaryStamp = ReadingDictionary::stampOf(m_dictionaryPath);
    rebuildContext();
    prepare(m_aheadLines);
}

void JapaneseSpeech::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_wanted && !m_busy; });
}

void JapaneseSpeech::waitUntilPrepared()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_wanted && !m_busy && m_ahead.empty() && !m_aheadInHand; });
}

void JapaneseSpeech::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The lock is held except in this wait and while runWanted() and runAhead() do their slow
        // work. One line is made per turn, so a line to be spoken is looked for again after each
        // line made ahead.
        m_wake.wait(lock, [this] { return m_quit || m_wanted || !m_ahead.empty(); });
        if (m_quit)
            return;
        if (m_wanted)
            runWanted(lock);
        else
            runAhead(lock);
        m_idle.notify_all();
    }
}

void JapaneseSpeech::runWanted(std::unique_lock<std::mutex> &lock)
{
    const Wanted wanted = std::move(*m_wanted);
    // Moving the value out leaves the optional engaged; without the reset the worker would take
    // the same request again.
    m_wanted.reset();
    m_busy = true;
    const QString key = wanted.utterance.key();
    SoundPtr sound = kept(key);
    if (!sound) {
        lock.unlock();
        sound = synthesise(wanted.utterance, [this, &wanted] { return m_generation != wanted.generation; });
        lock.lock();
        if (sound)
            keep(key, sound);
    }
    m_busy = false;
    // A newer request or a stop has set m_state since, and a cancelled synthesis comes back null;
    // going on would mark the newer request Failed.
    if (m_generation != wanted.generation)
        return;
    if (!sound) {
        m_state = Failed;
        return;
    }
    QMetaObject::invokeMethod(
        m_receiver.get(), [this, generation = wanted.generation, sound] { deliver(generation, sound); },
        Qt::QueuedConnection);
}

void JapaneseSpeech::runAhead(std::unique_lock<std::mutex> &lock)
{
    const Ahead ahead = std::move(m_ahead.front());
    m_ahead.pop_front();
    m_aheadInHand = ahead;
    m_aheadStop = Go;
    // The text is read without the lock, so that a call to speak is not held up; a stop set
    // meanwhile is seen at the test of m_aheadStop below.
    lock.unlock();
    const Utterance utterance = utteranceOf(ahead.line, *ahead.context);
    const QString key = utterance.key();
    lock.lock();
    m_aheadKey = key;
    SoundPtr sound = kept(key);
    if (!sound && m_aheadStop == Go) {
        lock.unlock();
        sound = synthesise(utterance, [this] { return m_aheadStop != Go; });
        lock.lock();
        if (sound)
            keep(key, sound);
    }
    // Only a line that gave way goes back, to the front so that the order holds. A dropped line
    // does not, nor one that failed on its own, which would otherwise be tried over and over.
    if (m_aheadStop == GiveWay && !sound)
        m_ahead.push_front(ahead);
    m_aheadInHand.reset();
    m_aheadKey.clear();
    m_aheadStop = Go;
}

JapaneseSpeech::SoundPtr JapaneseSpeech::synthesise(const Utterance &u, const std::function<bool()> &cancelled)
{
    ++m_syntheses;
    auto sound = std::make_shared<Sound>();
    bool ok = false;
    if (!u.voiceFile.isEmpty() && m_openJTalk)
        ok = OpenJTalk::synthesize(*m_openJTalk, u.voiceFile, u.japanese, u.voice, sound->pcm, sound->rate,
                                   cancelled);
    if (cancelled())
        return nullptr;
    if (!ok) {
        // eSpeak NG speaks where Open JTalk could not; it reads kana only.
        const QString kana = u.voiceFile.isEmpty() ? u.japanese : m_reading.kana(u.japanese);
        ok = SpeechSynth::synthesize(kana, u.voice, sound->pcm, cancelled);
        sound->rate = SpeechSynth::sampleRate();
    }
    if (!ok || cancelled())
        return nullptr;
    if (!u.english.isEmpty()) {
        std::vector<qint16> english;
        if (SpeechSynth::synthesize(u.english, u.voice, english, cancelled, SpeechSynth::Language::English)
            && !english.empty()) {
            // One Sound has one rate, so the English is brought to that of the Japanese. At 48000
            // the pause is 48000 * 400 / 1000 = 19200 zero samples.
            english = SpeechPcm::resampled(english, SpeechSynth::sampleRate(), sound->rate);
            sound->pcm.insert(sound->pcm.end(), size_t(sound->rate) * kEnglishPauseMs / 1000, 0);
            sound->pcm.insert(sound->pcm.end(), english.begin(), english.end());
        }
        if (cancelled())
            return nullptr;
    }
    return sound;
}

JapaneseSpeech::SoundPtr JapaneseSpeech::kept(const QString &key)
{
    const auto found = m_kept.constFind(key);
    if (found == m_kept.cend())
        return nullptr;
    m_keptOrder.remove(key);
    m_keptOrder.push_back(key);
    return *found;
}

void JapaneseSpeech::keep(const QString &key, SoundPtr sound)
{
    if (const auto old = m_kept.constFind(key); old != m_kept.cend()) {
        m_keptBytes -= (*old)->pcm.size() * sizeof(qint16);
        m_keptOrder.remove(key);
    }
    m_keptBytes += sound->pcm.size() * sizeof(qint16);
    m_kept.insert(key, std::move(sound));
    m_keptOrder.push_back(key);
    // With 60 MiB kept, a new sound of 10 MiB makes 70, and the oldest go until at most 64 MiB are
    // left. The newest stays even when it alone is over the limit.
    while (m_keptBytes > kKeptBytes && m_keptOrder.size() > 1) {
        const QString oldest = m_keptOrder.front();
        m_keptOrder.pop_front();
        m_keptBytes -= m_kept.take(oldest)->pcm.size() * sizeof(qint16);
    }
}

// Empty PCM is not played; state() then reports Idle once nothing is wanted, busy or playing.
void JapaneseSpeech::deliver(quint64 generation, const SoundPtr &sound)
{
    // A stop or a newer text may have come while the PCM was on its way.
    if (generation != m_generation || sound->pcm.empty())
        return;
    m_voice.play(sound->pcm, sound->rate);
}

std::unique_ptr<SpeechEngine> makeJapaneseSpeech(PcmVoice &voice, const QString &settingsPath,
                                                 const QString &dictionaryPath)
{
    return std::make_unique<JapaneseSpeech>(voice, settingsPath, dictionaryPath);
}

std::unique_ptr<SpeechEngine> makeSpeechEngine()
{
    return makeJapaneseSpeech(speechVoice(), voiceSettingsPath(), ReadingDictionary::path());
}
