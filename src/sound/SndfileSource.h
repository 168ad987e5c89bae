#pragma once

#include "sound/SoundSource.h"

#include <QIODevice>

#include <memory>

struct sf_private_tag;

// WAV and MP3 (and whatever else libsndfile recognises) read through libsndfile,
// which reads from a Qt device so that files and memory take the same path.
class SndfileSource final : public SoundSource
{
public:
    // nullptr when the bytes are not a sound libsndfile can decode, or hold no frames.
    static std::unique_ptr<SndfileSource> open(std::unique_ptr<QIODevice> device);
    ~SndfileSource() override;

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 frames() const override { return m_frames; }
    qint64 read(float *out, qint64 count) override;
    void rewind() override;
    void skip(qint64 count) override;

private:
    explicit SndfileSource(std::unique_ptr<QIODevice> device);

    std::unique_ptr<QIODevice> m_device;
    sf_private_tag *m_file = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;
    qint64 m_position = 0;
};
