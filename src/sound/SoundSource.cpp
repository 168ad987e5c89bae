/*
 * Chooses a decoder from the sound type and gives it a file or a block of memory in the form of a
 * QIODevice. Both public openers end in openDevice, so they refuse the same things with nullptr.
 * The type comes from the caller, usually by way of soundTypeOfPath, and is not worked out from
 * the bytes.
 */
#include "sound/SoundSource.h"

#include "sound/MidiSource.h"
#include "sound/SndfileSource.h"

#include <QBuffer>
#include <algorithm>
#include <QFile>

#include <vector>

SoundType soundTypeOfPath(const QString &path)
{
    struct Ending
    {
        QLatin1StringView text;
        SoundType type;
    };
    static constexpr Ending kEndings[] = {
        {QLatin1StringView("WAV"), SoundType::Wave},
        {QLatin1StringView("MP3"), SoundType::Mpeg},
        {QLatin1StringView("MID"), SoundType::Midi},
    };
    // The cut comes before the trim, so a trailing space costs a letter: "a.wav " leaves "AV" and
    // gives None. No dot is required.
    const QString ending = path.right(3).toUpper().trimmed();
    for (const Ending &e : kEndings) {
        if (ending == e.text)
            return e.type;
    }
    return SoundType::None;
}

void SoundSource::skip(qint64 count)
{
    // Room for 4096 frames at a time; skipping 10000 reads 4096, 4096 and 1808.
    std::vector<float> scratch(size_t(4096) * size_t(channels()));
    while (count > 0) {
        const qint64 got = read(scratch.data(), std::min<qint64>(count, 4096));
        if (got <= 0)
            return;
        count -= got;
    }
}

namespace {

// MIDI files are a few kilobytes; anything far beyond that is not a sequence we play.
constexpr qint64 kMaxMidiFileBytes = 16 * 1024 * 1024;

std::unique_ptr<SoundSource> openDevice(std::unique_ptr<QIODevice> device, SoundType type)
{
    switch (type) {
    case SoundType::Wave:
    case SoundType::Mpeg:
        return SndfileSource::open(std::move(device));
    case SoundType::Midi: {
        // Checked before readAll so that an oversized file is never loaded whole.
        if (device->size() > kMaxMidiFileBytes)
            return nullptr;
        return MidiSource::open(device->readAll());
    }
    case SoundType::None:
        break;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<SoundSource> openSoundFile(const QString &path, SoundType type)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return openDevice(std::move(file), type);
}

std::unique_ptr<SoundSource> openSoundData(const QByteArray &bytes, SoundType type)
{
    auto buffer = std::make_unique<QBuffer>();
    // Must come before open(), since QBuffer ignores setData once it is open.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return openDevice(std::move(buffer), type);
}
