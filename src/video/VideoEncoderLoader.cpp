// The program's VideoEncoder: loads the encoder module at the first open and forwards to
// the encoder it makes there (see VideoModule.h).
#include "video/VideoModule.h"

#include "platform/ModuleLoader.h"

namespace {

struct Loaded
{
    const VideoModule *module = nullptr;
    QString error;
};

// Found as every module of the program is, only from the program's own folder
// (platform/ModuleLoader.h).
Loaded load()
{
    const ModuleLoader::Loaded loaded =
        ModuleLoader::load({QStringLiteral(FB207_VIDEO_MODULE_NAME), VideoModule::kEntry,
                            &ModuleLoader::entryCall<decltype(fb207VideoModule)>, VideoModule::kVersion,
                            QStringLiteral("not this program's encoder module")});
    Loaded video;
    video.module = static_cast<const VideoModule *>(loaded.table);
    if (!video.module)
        video.error = QStringLiteral("録画の部品が読み込めません / the video encoder module could not"
                                     " be loaded (%1)")
                          .arg(loaded.error);
    return video;
}

// Loaded once, on first use, from whichever thread asks first.
const Loaded &module()
{
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

struct VideoEncoder::State
{
    void *encoder = nullptr; // made by the module at the first open
    QString error;           // the module could not be loaded
};

VideoEncoder::VideoEncoder() : d(std::make_unique<State>()) {}

VideoEncoder::~VideoEncoder()
{
    if (d->encoder)
        module().module->destroy(d->encoder);
}

bool VideoEncoder::open(const QString &target, const Options &options)
{
    const Loaded &loaded = module();
    if (!loaded.module) {
        d->error = loaded.error;
        return false;
    }
    if (!d->encoder)
        d->encoder = loaded.module->create();
    return loaded.module->open(d->encoder, target, options);
}

bool VideoEncoder::addFrame(const uchar *pixels, qsizetype stride, const QRect &changed)
{
    return d->encoder && module().module->addFrame(d->encoder, pixels, stride, changed);
}

bool VideoEncoder::addAudio(const float *stereo, int frames)
{
    return d->encoder && module().module->addAudio(d->encoder, stereo, frames);
}

bool VideoEncoder::finish()
{
    return d->encoder && module().module->finish(d->encoder);
}

void VideoEncoder::abort()
{
    if (d->encoder)
        module().module->abort(d->encoder);
}

QString VideoEncoder::error() const
{
    return d->encoder ? module().module->error(d->encoder) : d->error;
}

QString VideoEncoder::partPath() const
{
    return d->encoder ? module().module->partPath(d->encoder) : QString();
}

bool VideoEncoder::hasAudio() const
{
    return d->encoder && module().module->hasAudio(d->encoder);
}

int VideoEncoder::encodedWidth() const
{
    return d->encoder ? module().module->encodedWidth(d->encoder) : 0;
}

int VideoEncoder::encodedHeight() const
{
    return d->encoder ? module().module->encodedHeight(d->encoder) : 0;
}

qint64 VideoEncoder::framesWritten() const
{
    return d->encoder ? module().module->framesWritten(d->encoder) : 0;
}

bool videoFormatFor(const QString &path, VideoEncoder::Format &format)
{
    const VideoModule *loaded = module().module;
    return loaded && loaded->formatFor(path, format);
}

int trueColourScale(const QString &path)
{
    // H.264 in MP4 and VP9 in WebM keep colour at half the resolution (4:2:0); GIF and APNG
    // keep every pixel's.
    VideoEncoder::Format format{};
    if (!videoFormatFor(path, format))
        return 1;
    return format == VideoEncoder::Format::Mp4 || format == VideoEncoder::Format::WebM ? 2 : 1;
}
