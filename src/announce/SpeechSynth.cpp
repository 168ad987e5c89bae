#include "announce/SpeechSynth.h"

#include <QFile>
#include <QFileInfo>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace SpeechSynth {

namespace {

std::mutex g_mutex;       // one synthesis at a time: eSpeak's state is global
int g_sampleRate = 0;     // set once eSpeak has started
bool g_started = false;   // eSpeak's start ran (successful or not)
Language g_language = Language::Japanese; // the voice in force

// The synthesis in progress; eSpeak's callback has no context of its own worth trusting.
struct Run
{
    std::vector<qint16> *pcm = nullptr;
    const std::function<bool()> *cancelled = nullptr;
    size_t maxSamples = 0;
};
Run *g_run = nullptr;

int collect(short *wav, int count, espeak_EVENT *)
{
    Run *run = g_run;
    if (!run)
        return 1;
    // Trims only until the first sound is stored, even if the silence spans several chunks; later
    // pauses stay. A first chunk of 0, 0, 5, 0 is kept as 5, 0.
    if (wav && count > 0 && run->pcm->empty()) {
        const size_t silent = leadingSilence(wav, size_t(count));
        wav += silent;
        count -= int(silent);
    }
    if (wav && count > 0) {
        // Cannot wrap below zero, because each insert is capped by the room left. At 22050 samples
        // a second, the limit would be 6,615,000 samples.
        const size_t room = run->maxSamples - run->pcm->size();
        const size_t take = qMin(size_t(count), room);
        run->pcm->insert(run->pcm->end(), wav, wav + take);
        if (take < size_t(count))
            return 1;
    }
    // The function may be empty, and calling an empty one throws, so it is tested first. Returning
    // 1 tells eSpeak to stop.
    if (*run->cancelled && (*run->cancelled)())
        return 1;
    return 0;
}

// Sets the voice of `language` straight from its file where eSpeak NG keeps it: chosen by
// name, eSpeak first reads every voice file it has to list them, which took a good part of
// the program's start. By name where the file is elsewhere.
bool setVoice(Language language)
{
    const char *data = nullptr;
    espeak_Info(&data);
    const bool english = language == Language::English;
    const QByteArray voiceFile = QByteArray(data ? data : "") + (english ? "/lang/gmw/en" : "/lang/jpx/ja");
    return (data && espeak_ng_SetVoiceByFile(voiceFile.constData()) == ENS_OK)
           || espeak_SetVoiceByName(english ? "en" : "ja") == EE_OK;
}

// eSpeak's start and its Japanese voice, once; g_mutex held.
bool startEspeak()
{
    if (g_started)
        return g_sampleRate > 0;
    g_started = true;
    // Without DONT_EXIT eSpeak ends the whole process when its data is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return false;
    if (!setVoice(Language::Japanese))
        return false;
    g_language = Language::Japanese;
    espeak_SetSynthCallback(collect);
    g_sampleRate = rate;
    return true;
}

} // namespace

size_t leadingSilence(const qint16 *samples, size_t count)
{
    size_t n = 0;
    while (n < count && samples[n] == 0)
        ++n;
    return n;
}

QString breakLongWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    int run = 0; // UTF-8 bytes of the word so far
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        const QChar first = character.front();
        // eSpeak ends a word at a space and at the clause marks of Japanese; a dot, a sign
        // or a symbol it keeps inside the word, so they count.
        if (first.isSpace() || first == u'。' || first == u'、') {
            run = 0;
        } else {
            const int bytes = int(character.toUtf8().size());
            if (run + bytes > kMaxWordBytes) {
                out += u' ';
                run = 0;
            }
            run += bytes;
        }
        out += character;
        i += length;
    }
    return out;
}

bool start()
{
    const std::lock_guard lock(g_mutex);
    if (g_started)
        return g_sampleRate > 0;
    // The folder espeak_Initialize() will use, found as it finds it; the files it and the
    // Japanese voice read first.
    espeak_ng_InitializePath(nullptr);
    const char *data = nullptr;
    espeak_Info(&data);
    if (!data)
        return false;
    for (const char *file : {"phontab", "phonindex", "phondata", "intonations", "ja_dict"})
        if (!QFileInfo(QFile::decodeName(data) + u'/' + QLatin1String(file)).isFile())
            return false;
    return true;
}

bool warmUp()
{
    const std::lock_guard lock(g_mutex);
    return startEspeak();
}

int sampleRate()
{
    const std::lock_guard lock(g_mutex);
    return startEspeak() ? g_sampleRate : 0;
}

bool synthesize(const QString &kana, const VoiceSettings &voice, std::vector<qint16> &pcm,
                const std::function<bool()> &cancelled, Language language)
{
    pcm.clear();
    const std::lock_guard lock(g_mutex);
    if (!startEspeak())
        return false;
    if (language != g_language) {
        if (!setVoice(language)) {
            // Back to the voice in force, so that a missing English voice leaves Japanese as it was.
            setVoice(g_language);
            return false;
        }
        g_language = language;
    }
    const VoiceSettings v = clampVoiceSettings(voice);
    espeak_SetParameter(espeakRATE, v.rate, 0);
    espeak_SetParameter(espeakPITCH, v.pitch, 0);
    espeak_SetParameter(espeakVOLUME, v.volume, 0);

    const QByteArray utf8 = breakLongWords(kana).toUtf8();
    Run run{&pcm, &cancelled, size_t(g_sampleRate) * kMaxSeconds};
    g_run = &run;
    const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                             nullptr);
    g_run = nullptr;
    return result == EE_OK;
}

} // namespace SpeechSynth
