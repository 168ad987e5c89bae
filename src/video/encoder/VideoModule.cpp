// The entry of the encoder module: its table of the encoder's operations.
#include "video/VideoModule.h"

namespace {

// Callers hold the encoder as a bare void *, and static_cast checks nothing, so the pointer must
// be one the table's second entry created and its third has not yet deleted.
VideoEncoder *self(void *encoder)
{
    return static_cast<VideoEncoder *>(encoder);
}

const VideoEncoder *self(const void *encoder)
{
    return static_cast<const VideoEncoder *>(encoder);
}

// Values go to VideoModule's members by position, so a new entry must be inserted in the order the
// struct declares.
const VideoModule kModule{
    VideoModule::kVersion,
    [] { return static_cast<void *>(new VideoEncoder); },
    [](void *e) { delete self(e); },
    [](void *e, const QString &target, const VideoEncoder::Options &options) {
        return self(e)->open(target, options);
    },
    [](void *e, const uchar *pixels, qsizetype stride, const QRect &changed) {
        return self(e)->addFrame(pixels, stride, changed);
    },
    [](void *e, const float *stereo, int frames) { return self(e)->addAudio(stereo, frames); },
    [](void *e) { return self(e)->finish(); },
    [](void *e) { self(e)->abort(); },
    [](const void *e) { return self(e)->error(); },
    [](const void *e) { return self(e)->partPath(); },
    [](const void *e) { return self(e)->hasAudio(); },
    [](const void *e) { return self(e)->encodedWidth(); },
    [](const void *e) { return self(e)->encodedHeight(); },
    [](const void *e) { return self(e)->framesWritten(); },
    &videoFormatFor,
};

} // namespace

// C linkage keeps the symbol unmangled and default visibility exports it; the table is static, so
// callers must not free it.
extern "C" __attribute__((visibility("default"))) const VideoModule *fb207VideoModule()
{
    return &kModule;
}
