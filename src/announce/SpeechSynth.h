#pragma once

#include "announce/SpeechSettings.h"

#include <QString>

#include <functional>
#include <vector>

// eSpeak NG's Japanese voice (and its English one for the English lines), in-process.
// eSpeak keeps its state per process, so this is one shared synthesiser; synthesize()
// calls from several threads take turns.
namespace SpeechSynth {

enum class Language { Japanese, English };

// Whether eSpeak NG can speak here: its data and the Japanese dictionary are where eSpeak
// looks for them (files only; nothing is loaded). False when they are missing; then it
// stays unavailable. eSpeak itself starts, with the "ja" voice, once per process at the
// first synthesis or warmUp(): its start connects to the sound server (libpcaudio does so
// whatever the output mode), which the windows need not wait for.
bool start();

// Starts eSpeak NG now, after a successful start(), on the calling thread, so that the
// first line does not wait for it; false when it could not start.
bool warmUp();

// The sample rate of the PCM that synthesize() makes (0 when eSpeak cannot start); starts
// eSpeak as warmUp() does.
int sampleRate();

// The longest speech kept from one text; the rest is dropped.
constexpr int kMaxSeconds = 300;

// The number of silent (zero) samples at the start of `samples`. eSpeak begins every text
// with some 40 ms of them; synthesize() leaves them out, so speech starts at once.
size_t leadingSilence(const qint16 *samples, size_t count);

// eSpeak NG overruns its own word buffer (160 bytes) on some long words (a letter and a dot
// before a run of 60 kana is enough) and takes the process down with it; no run of letters
// it is given is longer than this.
constexpr int kMaxWordBytes = 96;

// `text` with a space put into every run without a space, 。 or 、 that is longer than
// kMaxWordBytes in UTF-8, so that eSpeak never sees a longer word; text without such a run
// as it is.
QString breakLongWords(const QString &text);

// Synthesises kana text (or English text, in English) into mono 16-bit PCM, from its
// first sound on; words longer than kMaxWordBytes are broken (breakLongWords). `cancelled` is asked between chunks; when it answers true the synthesis
// ends early. False when eSpeak refused the text or has no voice for the language.
bool synthesize(const QString &kana, const VoiceSettings &voice, std::vector<qint16> &pcm,
                const std::function<bool()> &cancelled = {}, Language language = Language::Japanese);

} // namespace SpeechSynth
