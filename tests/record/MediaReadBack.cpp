/*
 * Reads a recorded file back through the FFmpeg libraries and measures what comes out. read opens
 * the file, notes what its streams declare, then sends the packets to a video and an audio decoder
 * and gathers times, pictures and sound levels from the decoded frames; peak later searches the
 * levels that read stored. A failure before decoding starts returns a result with opened still
 * false, whose other fields may be partly filled.
 */
#include "MediaReadBack.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Owns one codec context. Freeing a null one does nothing, so a Decoder that was not opened, as
// for a file without sound, can simply go out of scope; a copy would free the same context twice.
struct Decoder
{
    AVCodecContext *context = nullptr;
    ~Decoder() { avcodec_free_context(&context); }
    bool open(const AVStream *stream)
    {
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        context = avcodec_alloc_context3(codec);
        return codec && avcodec_parameters_to_context(context, stream->codecpar) >= 0
               && avcodec_open2(context, codec, nullptr) >= 0;
    }
};

// The size stays the same, so only the pixel format changes. BGRA bytes are how Format_RGB32 lies
// in memory on a little-endian machine.
QImage toImage(const AVFrame *frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    // Accurate rounding keeps swscale off its quick YUV-to-RGB path, which converts whole
    // groups of 8 pixels only and leaves the last columns of a width like 1380 as the
    // memory was (often the picture decoded before).
    SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_BGRA,
                                     SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    uint8_t *planes[] = {image.bits()};
    const int strides[] = {int(image.bytesPerLine())};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return image;
}

} // namespace

MediaReadBack MediaReadBack::read(const QString &path, double frameAt,
                                  const std::function<void(double at, const QImage &picture)> &eachFrame)
{
    MediaReadBack result;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return result;
    // Declared before the decoders, so the file is closed after they are freed, on the early
    // returns below as well.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> closer(
        format, [](AVFormatContext *f) { avformat_close_input(&f); });
    if (avformat_find_stream_info(format, nullptr) < 0)
        return result;
    const int videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
        return result;
    Decoder video, audio;
    const AVStream *videoStream = format->streams[videoIndex];
    if (!video.open(videoStream))
        return result;
    result.codecs = QString::fromLatin1(avcodec_get_name(videoStream->codecpar->codec_id));
    result.frameRate = av_q2d(videoStream->avg_frame_rate);
    result.containerSeconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    result.width = videoStream->codecpar->width;
    result.height = videoStream->codecpar->height;
    const AVStream *audioStream = audioIndex >= 0 ? format->streams[audioIndex] : nullptr;
    if (audioStream) {
        if (!audio.open(audioStream))
            return result;
        result.codecs += u'+' + QString::fromLatin1(avcodec_get_name(audioStream->codecpar->codec_id));
        result.audioRate = audioStream->codecpar->sample_rate;
        result.audioChannels = audioStream->codecpar->ch_layout.nb_channels;
    }

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    double shownAt = -1;
    // The pictures' times in frame times: a constant rate goes 0, 1, 2, ...
    const double frameTime = result.frameRate > 0 ? 1.0 / result.frameRate : 1.0 / 30;
    result.constantRate = true;
    auto takeVideo = [&] {
        while (avcodec_receive_frame(video.context, frame) >= 0) {
            const qint64 pts = frame->best_effort_timestamp;
            const double expected = result.videoFrames * frameTime;
            // The time is compared with the picture's place counted from 0, so a late start or a
            // slow drift shows too. At 30 pictures a second, number 3 is due at 0.1 s and may be
            // off by less than 1/120 s, which leaves room for times rounded to milliseconds.
            result.constantRate = result.constantRate
                && std::abs(pts * av_q2d(videoStream->time_base) - expected) < frameTime / 4;
            ++result.videoFrames;
            if (eachFrame)
                eachFrame(pts * av_q2d(videoStream->time_base), toImage(frame));
            const double at = pts * av_q2d(videoStream->time_base);
            const double lasts = frame->pkt_duration > 0 ? frame->pkt_duration * av_q2d(videoStream->time_base)
                                                     : 1.0 / 30;
            result.videoSeconds = std::max(result.videoSeconds, at + lasts);
            // Keeps the last picture that starts no later than frameAt: for 0.51 at 30 a second
            // that is picture 15, from 0.5 s, as 16 starts at 0.533.
            if (at <= frameAt + 1e-6 && at > shownAt) {
                shownAt = at;
                result.frame = toImage(frame);
            }
        }
    };
    auto takeAudio = [&] {
        while (avcodec_receive_frame(audio.context, frame) >= 0) {
            const double at = frame->best_effort_timestamp * av_q2d(audioStream->time_base);
            for (int i = 0; i < frame->nb_samples; ++i) {
                // Sound at 1.25 s falls in slice 12. Encoder delay can give the first samples a
                // time below 0, and those count towards slice 0.
                const size_t slice = size_t(std::max(0.0, (at + double(i) / frame->sample_rate) * 10));
                if (result.peakPer100Ms.size() <= slice)
                    result.peakPer100Ms.resize(slice + 1, 0.0f);
                for (int c = 0; c < frame->ch_layout.nb_channels; ++c) {
                    // Planar float has one array per channel. Other formats are read as
                    // interleaved float, where sample 3 of channel 1 in stereo is at 3 * 2 + 1 =
                    // 7, so the decoder has to deliver floats.
                    const float v = frame->format == AV_SAMPLE_FMT_FLTP
                        ? reinterpret_cast<const float *>(frame->extended_data[c])[i]
                        : reinterpret_cast<const float *>(frame->extended_data[0])[i * frame->ch_layout.nb_channels + c];
                    result.peakPer100Ms[slice] = std::max(result.peakPer100Ms[slice], std::fabs(v));
                }
            }
            result.audioSeconds = std::max(result.audioSeconds,
                                           at + double(frame->nb_samples) / frame->sample_rate);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == videoIndex) {
            avcodec_send_packet(video.context, packet);
            takeVideo();
        } else if (packet->stream_index == audioIndex) {
            avcodec_send_packet(audio.context, packet);
            takeAudio();
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input is over, and it gives up the frames it held
    // back; without this the last pictures could be missing from the count.
    avcodec_send_packet(video.context, nullptr);
    takeVideo();
    if (audioStream) {
        avcodec_send_packet(audio.context, nullptr);
        takeAudio();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    result.opened = true;
    return result;
}

float MediaReadBack::peak(double fromSeconds, double toSeconds) const
{
    float loudest = 0;
    for (size_t i = size_t(std::max(0.0, fromSeconds * 10));
         i < peakPer100Ms.size() && double(i) < toSeconds * 10; ++i)
        loudest = std::max(loudest, peakPer100Ms[i]);
    return loudest;
}
