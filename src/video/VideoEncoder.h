#pragma once

#include <QRect>
#include <QString>

#include <memory>

// Writes a video or animation file from pictures and sound, streaming: nothing but the
// codec's own look-ahead is kept in memory, however long the recording. The container and
// codecs follow the target's extension (videoFormatFor). The file is written as a part
// file of its own beside the target ("<target>.part", or "<target>.part-2" … when that
// name is taken), made exclusively, and renamed over the target by finish(); abort() or
// destroying the encoder before finish() removes the part file, and nothing else. A target
// that exists and is not a regular file (a FIFO, a device, a folder) is refused; a link to
// a file has that file replaced.
class VideoEncoder
{
public:
    enum class Format { Mp4, WebM, Gif, Apng };

    struct Options
    {
        int width = 0;        // of the pictures handed to addFrame
        int height = 0;
        int framesPerSecond = 30;
        int sampleRate = 48000; // of the sound handed to addAudio (stereo floats)
    };

    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    // Makes the part file and opens the codecs. False with error() when the format is
    // unknown, the target is not a regular file, the folder takes no file or a codec is
    // missing.
    bool open(const QString &target, const Options &options);
    // The next picture, of `width` x `height` BGRA pixels (QImage's RGB32): the pixels of
    // its part `changed` (the first of them at `pixels`, rows `stride` bytes apart), the
    // rest as in the picture before. The first picture is given whole; an empty part
    // repeats the picture before, at little cost. A picture of odd size is padded by a
    // black edge for the codecs that need even sizes (H.264). Every picture lasts one frame
    // time: the file has a constant rate.
    bool addFrame(const uchar *pixels, qsizetype stride, const QRect &changed);
    // The next `frames` stereo frames (2 * frames interleaved floats). Silent formats
    // ignore them.
    bool addAudio(const float *stereo, int frames);
    // Flushes the codecs, completes the file and renames it to the target.
    bool finish();
    // Drops the part file.
    void abort();

    // What went wrong, in words for the user; empty while all is well.
    QString error() const;
    // The file being written until finish() renames it.
    QString partPath() const;
    bool hasAudio() const;
    // The size of the encoded pictures (the padded size where padding applies).
    int encodedWidth() const;
    int encodedHeight() const;
    qint64 framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// The format of a target file name by its extension (case-insensitive), or none.
bool videoFormatFor(const QString &path, VideoEncoder::Format &format);
// The least enlargement at which the format of `path` keeps every pixel's colour: 2 where
// the codec keeps colour at half the resolution (MP4, WebM), so that each dot is a square
// of four pixels, 1 otherwise.
int trueColourScale(const QString &path);
