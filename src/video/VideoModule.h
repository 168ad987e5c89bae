#pragma once

#include "video/VideoEncoder.h"

// The encoder lives in a module of its own (FFmpeg and the hundred-odd libraries it pulls
// in), loaded when the first recording or saved video opens, so that the program starts
// without them. The module hands out this table; the program's VideoEncoder forwards to it
// (VideoEncoderLoader.cpp). An encoder made by the module is opaque to the program.
struct VideoModule
{
    // Raised whenever the table changes, so that a stale module is refused.
    static constexpr int kVersion = 2;
    static constexpr char kEntry[] = "fb207VideoModule";

    int version;
    void *(*create)();
    void (*destroy)(void *encoder);
    bool (*open)(void *encoder, const QString &target, const VideoEncoder::Options &options);
    bool (*addFrame)(void *encoder, const uchar *pixels, qsizetype stride, const QRect &changed);
    bool (*addAudio)(void *encoder, const float *stereo, int frames);
    bool (*finish)(void *encoder);
    void (*abort)(void *encoder);
    QString (*error)(const void *encoder);
    QString (*partPath)(const void *encoder);
    bool (*hasAudio)(const void *encoder);
    int (*encodedWidth)(const void *encoder);
    int (*encodedHeight)(const void *encoder);
    qint64 (*framesWritten)(const void *encoder);
    bool (*formatFor)(const QString &path, VideoEncoder::Format &format);
};

// The module's one exported symbol: its table. The module defines it and the loader calls
// it through this declaration's type.
extern "C" const VideoModule *fb207VideoModule();
