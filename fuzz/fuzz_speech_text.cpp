// The speech path of an announcement: file bytes -> rows -> kana reading -> synthesis. Any
// text must give a reading and PCM (or a refusal) without a crash, and in bounded time.
#include "announce/SpeechReading.h"
#include "announce/SpeechSynth.h"
#include "fare/TapeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SpeechReading reading;
    static const bool ready = reading.load() && SpeechSynth::start();
    if (!ready)
        std::abort(); // the fuzz build has MeCab and eSpeak NG, as the program does

    // An announcement line is a sentence or two; longer inputs only cost time.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 512)));
    const TapeFileRead read = readTapeFile(bytes);
    if (!read.table)
        return 0;
    for (const TapeRow &row : *read.table) {
        const QString kana = reading.kana(row.text);
        std::vector<qint16> pcm;
        SpeechSynth::synthesize(kana, VoiceSettings{}, pcm);
        if (pcm.size() > size_t(SpeechSynth::kMaxSeconds) * size_t(SpeechSynth::sampleRate()))
            std::abort();
    }
    return 0;
}
