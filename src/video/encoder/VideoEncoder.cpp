#include "video/VideoEncoder.h"

#include "video/encoder/GifPalette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <vector>

namespace {

struct FormatChoice
{
    const char *extension;
    VideoEncoder::Format format;
    const char *muxer;
    const char *videoCodec;
    AVPixelFormat pixels;
    const char *audioCodec; // none: a silent animation
    bool evenSize;          // the codec takes only even widths and heights
};

constexpr FormatChoice kFormats[] = {
    {"mp4", VideoEncoder::Format::Mp4, "mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", true},
    {"webm", VideoEncoder::Format::WebM, "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", false},
    {"gif", VideoEncoder::Format::Gif, "gif", "gif", AV_PIX_FMT_PAL8, nullptr, false},
    {"apng", VideoEncoder::Format::Apng, "apng", "apng", AV_PIX_FMT_RGB24, nullptr, false},
};

// A key picture (where players and editors can start) every this many seconds.
constexpr int kKeyEverySeconds = 5;

// The message of a write that failed (a full disk), naming the file the user asked for.
QString cannotWrite(const QString &target)
{
    return QStringLiteral("「%1」に書き込めません / cannot write %1").arg(QDir::toNativeSeparators(target));
}

const FormatChoice *choiceFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const FormatChoice &choice : kFormats)
        if (suffix == QLatin1String(choice.extension))
            return &choice;
    return nullptr;
}

QString avText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

} // namespace

bool videoFormatFor(const QString &path, VideoEncoder::Format &format)
{
    const FormatChoice *choice = choiceFor(path);
    if (choice)
        format = choice->format;
    return choice != nullptr;
}

struct VideoEncoder::State
{
    const FormatChoice *choice = nullptr;
    Options options;
    QString target;
    QString part;
    QString error;
    bool headerWritten = false;
    bool partCreated = false;

    AVFormatContext *container = nullptr;
    AVPacket *packet = nullptr;

    AVCodecContext *video = nullptr;
    AVStream *videoStream = nullptr;
    AVFrame *picture = nullptr;
    SwsContext *scaler = nullptr;
    std::unique_ptr<GifPalette> palette;
    // The last picture as handed in: a board that did not change is not converted again.
    std::vector<uchar> lastPicture;
    qint64 framesWritten = 0;

    AVCodecContext *audio = nullptr;
    AVStream *audioStream = nullptr;
    SwrContext *resampler = nullptr;
    AVAudioFifo *fifo = nullptr;
    AVFrame *sound = nullptr;
    qint64 audioPts = 0;
    std::vector<uint8_t *> converted; // one plane pointer per channel for swr

    ~State() { release(); }

    bool fail(const QString &what)
    {
        if (error.isEmpty())
            error = what;
        return false;
    }
    bool fail(const QString &what, int code) { return fail(what + QStringLiteral(": ") + avText(code)); }

    // Makes the part file beside the target under a name of its own: "<target>.part", or
    // "<target>.part-2", "-3" … when that name is taken (by a file of the user's, a link).
    // Made exclusively and never through a link, so that only a file made here is ever
    // written or removed; made before the ride, so that a folder that takes no file is
    // told at once.
    bool createPart()
    {
        for (int n = 1; n <= 100; ++n) {
            const QString name = target + QStringLiteral(".part")
                + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
            const int fd = ::open(QFile::encodeName(name).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                part = name;
                partCreated = true;
                return true;
            }
            if (errno != EEXIST)
                return fail(cannotWrite(target) + QStringLiteral(": 「%1」を作れません / cannot create %1 (%2)")
                                .arg(QDir::toNativeSeparators(name), QString::fromLocal8Bit(std::strerror(errno))));
        }
        return fail(QStringLiteral("「%1.part」の名前がどれも使われています / every part file name of %1 is taken")
                        .arg(QDir::toNativeSeparators(target)));
    }

    void release()
    {
        if (container && container->pb)
            avio_closep(&container->pb);
        avformat_free_context(container);
        container = nullptr;
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        scaler = nullptr;
        swr_free(&resampler);
        if (fifo)
            av_audio_fifo_free(fifo);
        fifo = nullptr;
        for (uint8_t *&plane : converted)
            av_freep(&plane);
        converted.clear();
    }

    // Sends one frame (or the flush, with none) to `codec` and writes what comes out.
    bool encode(AVCodecContext *codec, AVStream *stream, AVFrame *frame)
    {
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0)
            return fail(QStringLiteral("符号化できません / encoding failed"), rc);
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail(QStringLiteral("符号化できません / encoding failed"), rc);
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(container, packet);
            if (rc < 0)
                return fail(cannotWrite(target), rc);
        }
    }

    // Takes the part of the next picture that changed into the copy of the whole picture.
    void keep(const uchar *pixels, qsizetype stride, const QRect &part)
    {
        const size_t rowBytes = size_t(options.width) * 4;
        lastPicture.resize(rowBytes * size_t(options.height));
        for (int y = 0; y < part.height(); ++y)
            memcpy(lastPicture.data() + size_t(part.top() + y) * rowBytes + size_t(part.left()) * 4,
                   pixels + y * stride, size_t(part.width()) * 4);
    }

    // The pixels of `part` of the picture kept into the frame's planes, as BT.601 YUV of
    // limited range at half the resolution for colour (each colour sample the mean of its
    // two-by-two pixels). Only what changed is converted: a scrolling name costs its window.
    void convertToYuv(QRect part)
    {
        // Whole colour samples: the part grown to even corners.
        part = QRect(QPoint(part.left() & ~1, part.top() & ~1), QPoint(part.right() | 1, part.bottom() | 1))
                   .intersected(QRect(0, 0, options.width, options.height));
        const size_t rowBytes = size_t(options.width) * 4;
        const auto at = [&](int x, int y) { return lastPicture.data() + size_t(y) * rowBytes + size_t(x) * 4; };
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uchar *bgra = at(part.left(), y);
            uint8_t *luma = picture->data[0] + y * picture->linesize[0] + part.left();
            for (int x = 0; x < part.width(); ++x, bgra += 4)
                luma[x] = uint8_t(((66 * bgra[2] + 129 * bgra[1] + 25 * bgra[0] + 128) >> 8) + 16);
        }
        for (int y = part.top(); y <= part.bottom(); y += 2) {
            const int below = std::min(y + 1, part.bottom());
            uint8_t *u = picture->data[1] + (y / 2) * picture->linesize[1];
            uint8_t *v = picture->data[2] + (y / 2) * picture->linesize[2];
            for (int x = part.left(); x <= part.right(); x += 2) {
                const int right = std::min(x + 1, part.right());
                const uchar *p[4] = {at(x, y), at(right, y), at(x, below), at(right, below)};
                const int b = p[0][0] + p[1][0] + p[2][0] + p[3][0];
                const int g = p[0][1] + p[1][1] + p[2][1] + p[3][1];
                const int r = p[0][2] + p[1][2] + p[2][2] + p[3][2];
                // The sums are of four pixels: the shift takes two more bits.
                u[x / 2] = uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
                v[x / 2] = uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
            }
        }
    }

    // Encodes the picture of the next frame time. Every picture is encoded, so that the
    // file has a constant rate; one like the picture before costs the codec little, as
    // nothing in it moved.
    bool encodePicture()
    {
        picture->pts = framesWritten++;
        picture->pict_type = AV_PICTURE_TYPE_NONE;
        return encode(video, videoStream, picture);
    }

    bool openVideo();
    bool openAudio();
    bool drainAudio(bool all);
};

bool VideoEncoder::State::openVideo()
{
    const AVCodec *codec = avcodec_find_encoder_by_name(choice->videoCodec);
    if (!codec)
        return fail(QStringLiteral("映像の符号器 %1 がありません / no %1 encoder")
                        .arg(QLatin1String(choice->videoCodec)));
    video = avcodec_alloc_context3(codec);
    const bool pad = choice->evenSize;
    video->width = pad ? (options.width + 1) / 2 * 2 : options.width;
    video->height = pad ? (options.height + 1) / 2 * 2 : options.height;
    video->pix_fmt = choice->pixels;
    video->time_base = AVRational{1, options.framesPerSecond};
    video->framerate = AVRational{options.framesPerSecond, 1};
    // Said in the file, so that players take the colours as they were converted
    // (convertToYuv): BT.601's matrix at limited range, from sRGB pictures.
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_range = AVCOL_RANGE_MPEG;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_IEC61966_2_1;
    // A few threads keep a small board busy; more only cost memory.
    video->thread_count = std::clamp(QThread::idealThreadCount(), 1, 4);
    switch (choice->format) {
    case Format::Mp4:
        video->gop_size = kKeyEverySeconds * options.framesPerSecond;
        // Most pictures repeat the one before, and each one of them is encoded (a constant
        // rate): the fastest preset with CABAC keeps a board of flat colours small enough,
        // at a constant quantiser, which spares the codec the look-ahead the rate
        // control's CRF would measure every picture with. Slices rather than frames on the
        // threads: less waiting, less memory.
        av_opt_set(video->priv_data, "preset", "ultrafast", 0);
        av_opt_set(video->priv_data, "qp", "22", 0);
        av_opt_set(video->priv_data, "x264-params", "cabac=1:sliced-threads=1", 0);
        break;
    case Format::WebM:
        video->gop_size = kKeyEverySeconds * options.framesPerSecond;
        video->bit_rate = 0;
        av_opt_set(video->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(video->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(video->priv_data, "row-mt", 1, 0);
        av_opt_set_int(video->priv_data, "crf", 30, 0);
        // Blocks that did not change are not encoded again, and no pictures are held back
        // to look ahead (at 4K they would take a gigabyte).
        av_opt_set_int(video->priv_data, "static-thresh", 1, 0);
        av_opt_set_int(video->priv_data, "lag-in-frames", 0, 0);
        break;
    case Format::Apng:
        // Quicker deflating; the board's flat areas pack well anyway.
        video->compression_level = 3;
        break;
    case Format::Gif:
        break;
    }
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(video, codec, nullptr);
    if (rc < 0)
        return fail(QStringLiteral("映像の符号器を開けません / cannot open the video encoder"), rc);

    videoStream = avformat_new_stream(container, nullptr);
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    avcodec_parameters_from_context(videoStream->codecpar, video);

    picture = av_frame_alloc();
    picture->format = video->pix_fmt;
    picture->width = video->width;
    picture->height = video->height;
    if ((rc = av_frame_get_buffer(picture, 0)) < 0)
        return fail(QStringLiteral("メモリが足りません / out of memory"), rc);
    if (choice->format == Format::Gif) {
        palette = std::make_unique<GifPalette>();
        return true;
    }
    // Black everywhere, so that a padding edge stays black: the scaler writes only the
    // picture's own area.
    if (video->pix_fmt == AV_PIX_FMT_YUV420P) {
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? video->height : (video->height + 1) / 2;
            memset(picture->data[plane], plane == 0 ? 16 : 128,
                   size_t(picture->linesize[plane]) * size_t(rows));
        }
    }
    scaler = sws_getContext(options.width, options.height, AV_PIX_FMT_BGRA, options.width,
                            options.height, video->pix_fmt, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return fail(QStringLiteral("画素の変換ができません / no pixel conversion"));
    return true;
}

bool VideoEncoder::State::openAudio()
{
    const AVCodec *codec = avcodec_find_encoder_by_name(choice->audioCodec);
    if (!codec)
        return fail(QStringLiteral("音声の符号器 %1 がありません / no %1 encoder")
                        .arg(QLatin1String(choice->audioCodec)));
    audio = avcodec_alloc_context3(codec);
    audio->sample_rate = 48000;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio->ch_layout, &stereo);
    audio->sample_fmt = choice->format == Format::Mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
    audio->bit_rate = choice->format == Format::Mp4 ? 160000 : 128000;
    audio->time_base = AVRational{1, audio->sample_rate};
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (choice->format == Format::Mp4)
        av_opt_set(audio->priv_data, "aac_coder", "fast", 0);
    int rc = avcodec_open2(audio, codec, nullptr);
    if (rc < 0)
        return fail(QStringLiteral("音声の符号器を開けません / cannot open the audio encoder"), rc);

    audioStream = avformat_new_stream(container, nullptr);
    audioStream->time_base = audio->time_base;
    avcodec_parameters_from_context(audioStream->codecpar, audio);

    rc = swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate,
                             &stereo, AV_SAMPLE_FMT_FLT, options.sampleRate, 0, nullptr);
    if (rc < 0 || (rc = swr_init(resampler)) < 0)
        return fail(QStringLiteral("音声の変換ができません / no sound conversion"), rc);
    fifo = av_audio_fifo_alloc(audio->sample_fmt, 2, 4096);
    sound = av_frame_alloc();
    return fifo && sound;
}

// Encodes whole codec frames from the queue; with `all`, the rest too (a shorter last
// frame where the codec takes one, padded with silence otherwise).
bool VideoEncoder::State::drainAudio(bool all)
{
    const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
    const bool shortLast = audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
        const int available = std::min(size, av_audio_fifo_size(fifo));
        av_frame_unref(sound);
        sound->nb_samples = available < size && !shortLast ? size : available;
        sound->format = audio->sample_fmt;
        sound->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
        int rc = av_frame_get_buffer(sound, 0);
        if (rc < 0)
            return fail(QStringLiteral("メモリが足りません / out of memory"), rc);
        av_samples_set_silence(sound->data, 0, sound->nb_samples, 2, audio->sample_fmt);
        av_audio_fifo_read(fifo, reinterpret_cast<void **>(sound->data), available);
        sound->pts = audioPts;
        audioPts += sound->nb_samples;
        if (!encode(audio, audioStream, sound))
            return false;
    }
    return true;
}

VideoEncoder::VideoEncoder() : d(std::make_unique<State>()) {}

VideoEncoder::~VideoEncoder()
{
    abort();
}

bool VideoEncoder::open(const QString &target, const Options &options)
{
    abort();
    d = std::make_unique<State>();
    d->options = options;
    d->target = target;
    d->choice = choiceFor(target);
    if (!d->choice)
        return d->fail(QStringLiteral("「%1」の形式が分かりません（.mp4 .webm .gif .apng）"
                                      " / unknown file type (.mp4 .webm .gif .apng)")
                           .arg(target));
    if (options.width <= 0 || options.height <= 0 || options.framesPerSecond <= 0
        || options.sampleRate <= 0)
        return d->fail(QStringLiteral("映像の大きさが不正です / bad picture size"));
    // A FIFO, a device or a folder at the target is not ours to replace; a link to a file
    // has the file it names replaced, as hy3tool's outputs do.
    const QFileInfo existing(target);
    if ((existing.exists() || existing.isSymLink()) && !existing.isFile())
        return d->fail(QStringLiteral("「%1」は通常のファイルではないので書き換えません / %1 is not a regular file, left alone")
                           .arg(QDir::toNativeSeparators(target)));
    if (existing.isSymLink())
        d->target = existing.canonicalFilePath();
    if (!d->createPart())
        return false;

    // FFmpeg's own chatter stays off the progress line; errors come back as return codes.
    av_log_set_level(AV_LOG_ERROR);
    // The muxer keeps the part file's name: the MP4 muxer reopens it to move its index to
    // the front.
    int rc = avformat_alloc_output_context2(&d->container, nullptr, d->choice->muxer,
                                            QFile::encodeName(d->part).constData());
    if (rc < 0 || !d->container) {
        d->fail(QStringLiteral("形式 %1 がありません / no %1 muxer").arg(QLatin1String(d->choice->muxer)));
        abort();
        return false;
    }
    d->packet = av_packet_alloc();
    if (!d->openVideo() || (d->choice->audioCodec && !d->openAudio())) {
        abort();
        return false;
    }
    rc = avio_open(&d->container->pb, QFile::encodeName(d->part).constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        d->fail(cannotWrite(target), rc);
        abort();
        return false;
    }
    AVDictionary *muxing = nullptr;
    if (d->choice->format == Format::Mp4)
        av_dict_set(&muxing, "movflags", "+faststart", 0);
    if (d->choice->format == Format::Apng)
        av_dict_set(&muxing, "plays", "0", 0);
    rc = avformat_write_header(d->container, &muxing);
    av_dict_free(&muxing);
    if (rc < 0) {
        d->fail(cannotWrite(d->target), rc);
        abort();
        return false;
    }
    d->headerWritten = true;
    return true;
}

bool VideoEncoder::addFrame(const uchar *pixels, qsizetype stride, const QRect &changed)
{
    if (!d->headerWritten || !d->error.isEmpty())
        return false;
    AVFrame *frame = d->picture;
    // The frame keeps the picture converted before: av_frame_make_writable copies it when
    // the codec still holds the old buffer, so only the part that changed is converted.
    int rc = av_frame_make_writable(frame);
    if (rc < 0)
        return d->fail(QStringLiteral("メモリが足りません / out of memory"), rc);
    const QRect whole(0, 0, d->options.width, d->options.height);
    const QRect part = changed.isEmpty() ? QRect() : changed;
    if ((!part.isEmpty() && !whole.contains(part)) || (d->lastPicture.empty() && part != whole))
        return d->fail(QStringLiteral("映像の大きさが不正です / bad picture size"));
    if (!part.isEmpty()) {
        d->keep(pixels, stride, part);
        const uchar *kept = d->lastPicture.data();
        const qsizetype keptStride = qsizetype(d->options.width) * 4;
        if (d->palette) {
            d->palette->convert(kept, keptStride, d->options.width, d->options.height, frame->data[0],
                                frame->linesize[0], reinterpret_cast<quint32 *>(frame->data[1]));
        } else if (d->video->pix_fmt == AV_PIX_FMT_YUV420P) {
            d->convertToYuv(part);
        } else {
            const uint8_t *source[] = {kept};
            const int strides[] = {int(keptStride)};
            sws_scale(d->scaler, source, strides, 0, d->options.height, frame->data, frame->linesize);
        }
    }
    return d->encodePicture();
}

bool VideoEncoder::addAudio(const float *stereo, int frames)
{
    if (!d->audio)
        return d->headerWritten && d->error.isEmpty();
    if (!d->headerWritten || !d->error.isEmpty() || frames <= 0)
        return d->error.isEmpty();
    const int room = swr_get_out_samples(d->resampler, frames);
    uint8_t **planes = nullptr;
    int rc = av_samples_alloc_array_and_samples(&planes, nullptr, 2, room, d->audio->sample_fmt, 0);
    if (rc < 0)
        return d->fail(QStringLiteral("メモリが足りません / out of memory"), rc);
    const uint8_t *input[] = {reinterpret_cast<const uint8_t *>(stereo)};
    const int made = swr_convert(d->resampler, planes, room, input, frames);
    if (made > 0)
        av_audio_fifo_write(d->fifo, reinterpret_cast<void **>(planes), made);
    av_freep(&planes[0]);
    av_freep(&planes);
    return made >= 0 && d->drainAudio(false);
}

bool VideoEncoder::finish()
{
    if (!d->headerWritten)
        return d->fail(QStringLiteral("ファイルが開いていません / nothing open"));
    if (d->error.isEmpty() && d->audio) {
        // What the resampler still holds, then the rest of the queue.
        const int room = swr_get_out_samples(d->resampler, 0);
        if (room > 0) {
            uint8_t **planes = nullptr;
            if (av_samples_alloc_array_and_samples(&planes, nullptr, 2, room,
                                                   d->audio->sample_fmt, 0) >= 0) {
                const int made = swr_convert(d->resampler, planes, room, nullptr, 0);
                if (made > 0)
                    av_audio_fifo_write(d->fifo, reinterpret_cast<void **>(planes), made);
                av_freep(&planes[0]);
                av_freep(&planes);
            }
        }
        if (d->drainAudio(true))
            d->encode(d->audio, d->audioStream, nullptr);
    }
    if (d->error.isEmpty())
        d->encode(d->video, d->videoStream, nullptr);
    if (d->error.isEmpty()) {
        const int rc = av_write_trailer(d->container);
        if (rc < 0)
            d->fail(cannotWrite(d->target), rc);
    }
    if (d->error.isEmpty()) {
        const int rc = avio_closep(&d->container->pb);
        if (rc < 0)
            d->fail(cannotWrite(d->target), rc);
    }
    if (!d->error.isEmpty()) {
        abort();
        return false;
    }
    d->headerWritten = false;
    d->partCreated = false;
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(d->part).toStdString(),
                            QFile::encodeName(d->target).toStdString(), failed);
    if (failed) {
        d->fail(QStringLiteral("「%1」に名前を変えられません / cannot rename to %1")
                    .arg(QDir::toNativeSeparators(d->target)));
        QFile::remove(d->part);
        return false;
    }
    d->release();
    return true;
}

void VideoEncoder::abort()
{
    if (!d)
        return;
    d->release();
    if (d->partCreated)
        QFile::remove(d->part);
    d->partCreated = false;
    d->headerWritten = false;
}

QString VideoEncoder::error() const
{
    return d->error;
}

QString VideoEncoder::partPath() const
{
    return d->part;
}

bool VideoEncoder::hasAudio() const
{
    return d->audio != nullptr;
}

int VideoEncoder::encodedWidth() const
{
    return d->video ? d->video->width : 0;
}

int VideoEncoder::encodedHeight() const
{
    return d->video ? d->video->height : 0;
}

qint64 VideoEncoder::framesWritten() const
{
    return d->framesWritten;
}
