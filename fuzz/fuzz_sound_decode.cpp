// Feeds arbitrary bytes to the sound decoders: the first byte picks WAV, MP3 or MIDI,
// the rest is the file. Each decoded sound is played through a voice for up to two
// seconds, rewound, and jumped through, as the mixer would. MIDI renders through the MIDI
// module, found beside the fuzzer as beside the program.
#include "sound/SoundSource.h"
#include "sound/Voice.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <vector>

// The program's modules are looked for from the folder of the running program, which a
// QCoreApplication knows.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int count = 1;
    static char *arguments[] = {(*argv)[0], nullptr};
    (void)argc;
    static QCoreApplication app(count, arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static constexpr SoundType kTypes[] = {SoundType::Wave, SoundType::Mpeg, SoundType::Midi};
    const SoundType type = kTypes[data[0] % 3];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    std::unique_ptr<SoundSource> source = openSoundData(bytes, type);
    if (!source)
        return 0;

    constexpr int kRate = 48000;
    Voice voice(std::move(source), kRate);
    std::vector<float> out(2 * 4800);
    voice.playFromStart();
    for (int block = 0; block < 20 && voice.isPlaying(); ++block)
        voice.mixInto(out.data(), 4800);
    voice.playFromStart();
    voice.advance(10 * kRate);
    voice.mixInto(out.data(), 4800);
    return 0;
}
