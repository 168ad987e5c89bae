/*
 * Speaks one text at a time: the caller leaves a job in a slot that holds one, a single worker
 * thread turns it into kana and then PCM, and the PCM returns through the event loop of the
 * creating thread, where the voice plays it. A generation number ties these stages together, so a
 * job whose number is out of date is dropped at the next check. The mutex guards the slot and the
 * busy and quit flags; the generation and the state are atomics. Until start() has succeeded, a
 * request to speak only sets the state to Failed.
 */
#include "announce/SpeechJapanese.h"

#include "announce/SpeechSynth.h"
#include "announce/VoiceDialog.h"
#include "platform/Host.h"
#include "sound/PcmVoice.h"

#include <QDir>
#include <QMetaObject>

JapaneseSpeech::JapaneseSpeech(PcmVoice &voice, QString settingsPath)
    : m_voice(voice), m_settingsPath(std::move(settingsPath)),
      m_receiver(std::make_unique<QObject>())
{
}

JapaneseSpeech::~JapaneseSpeech()
{
    // Raising the generation first lets a synthesis in progress end at its next check, so the join
    // below need not wait for the whole text.
    stop();
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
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
    m_worker = std::thread([this] { run(); });
    return true;
}

void JapaneseSpeech::stop()
{
    // A job the worker has already taken is out of reach of the reset below; the new number is
    // what ends it.
    ++m_generation;
    {
        const std::lock_guard lock(m_mutex);
        m_job.reset();
    }
    m_voice.stop();
    m_state = Idle;
}

void JapaneseSpeech::speak(const QString &text)
{
    speakWith(text, m_settings);
}

void JapaneseSpeech::speakWith(const QString &text, const VoiceSettings &voice)
{
    if (!m_worker.joinable()) {
        m_state = Failed;
        return;
    }
    if (text.trimmed().isEmpty()) {
        stop();
        return;
    }
    const quint64 generation = ++m_generation;
    m_voice.stop();
    m_state = Speaking;
    {
        const std::lock_guard lock(m_mutex);
        // Overwrites a job the worker has not taken yet, so texts do not queue up: of two quick
        // calls, only the second may be heard.
        m_job = Job{generation, text, voice};
    }
    m_wake.notify_one();
}

int JapaneseSpeech::state() const
{
    if (m_state == Speaking) {
        const std::lock_guard lock(m_mutex);
        if (!m_job && !m_busy && !m_voice.isPlaying())
            return Idle;
    }
    return m_state;
}

void JapaneseSpeech::showSettings(QWidget *owner, const QString &title)
{
    // A trial speaks with the slider values without storing them, so Cancel leaves m_settings as
    // it was.
    VoiceDialog dialog(owner, m_settings, [this](const VoiceSettings &trial) {
        speakWith(VoiceDialog::sampleText(), trial);
    });
    dialog.setWindowTitle(title);
    if (dialog.exec() == QDialog::Accepted)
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
}

void JapaneseSpeech::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_job && !m_busy; });
}

void JapaneseSpeech::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_job; });
        if (m_quit)
            return;
        const Job job = std::move(*m_job);
        m_job.reset();
        // Set under the same lock that empties the slot, so waitUntilIdle() cannot find the slot
        // empty and the worker idle in between.
        m_busy = true;
        // Unlocked during the slow part, so that stop() and speak() can reach the slot and
        // supersede this job.
        lock.unlock();
        synthesise(job);
        lock.lock();
        m_busy = false;
        if (!m_job)
            m_idle.notify_all();
    }
}

void JapaneseSpeech::synthesise(const Job &job)
{
    const auto superseded = [this, &job] { return m_generation != job.generation; };
    const QString kana = m_reading.kana(job.text);
    std::vector<qint16> pcm;
    const bool ok = SpeechSynth::synthesize(kana, job.voice, pcm, superseded);
    // Asked before `ok` is looked at, so a job found out of date returns without touching m_state.
    if (superseded())
        return;
    if (!ok) {
        m_state = Failed;
        return;
    }
    // With m_receiver as the context, deliver() runs on that object's thread, and calls still
    // queued are discarded when it is destroyed.
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this, generation = job.generation, pcm = std::move(pcm),
         rate = SpeechSynth::sampleRate()]() mutable { deliver(generation, std::move(pcm), rate); },
        Qt::QueuedConnection);
}

void JapaneseSpeech::deliver(quint64 generation, std::vector<qint16> pcm, int sampleRate)
{
    // A stop or a newer text may have come while the PCM was on its way.
    if (generation != m_generation)
        return;
    m_voice.play(std::move(pcm), sampleRate);
}

std::unique_ptr<SpeechEngine> makeJapaneseSpeech(PcmVoice &voice, const QString &settingsPath)
{
    return std::make_unique<JapaneseSpeech>(voice, settingsPath);
}

std::unique_ptr<SpeechEngine> makeSpeechEngine()
{
    return makeJapaneseSpeech(speechVoice(), voiceSettingsPath());
}
