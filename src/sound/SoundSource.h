#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The three kinds of sound file a channel can open, chosen by the file name's ending.
enum class SoundType { None, Wave, Mpeg, Midi };

// The kind of sound a path names: its last three characters, upper-cased and trimmed,
// must read WAV, MP3 or MID. Anything else (".wave", "ogg", a short name) is None.
SoundType soundTypeOfPath(const QString &path);

// A decoded sound, read front to back as interleaved float frames. Decoders read
// their file as they play, so a long sound costs no time up front.
class SoundSource
{
public:
    virtual ~SoundSource() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Length in frames (for MIDI: up to the end of the last track).
    virtual qint64 frames() const = 0;
    // Reads up to `count` frames into `out` (count * channels() floats); 0 at the end.
    virtual qint64 read(float *out, qint64 count) = 0;
    // Moves back to the first frame.
    virtual void rewind() = 0;
    // Moves forward `count` frames without producing them (as cheaply as the format allows).
    virtual void skip(qint64 count);

    double durationMs() const { return sampleRate() > 0 ? frames() * 1000.0 / sampleRate() : 0; }
};

// Opens a sound file as `type`. A file that does not decode as that type (corrupt,
// empty, truncated, another format) is refused: nullptr, nothing reported.
std::unique_ptr<SoundSource> openSoundFile(const QString &path, SoundType type);

// The same for a file's bytes held in memory.
std::unique_ptr<SoundSource> openSoundData(const QByteArray &bytes, SoundType type);
