#pragma once

#include "sound/SoundSource.h"

#include <memory>
#include <vector>

// Mono 16-bit samples held in memory (synthesised speech).
class PcmSource final : public SoundSource
{
public:
    // nullptr for no samples or a rate no voice can play.
    static std::unique_ptr<PcmSource> open(std::vector<qint16> samples, int sampleRate);

    int sampleRate() const override { return m_rate; }
    int channels() const override { return 1; }
    qint64 frames() const override { return qint64(m_samples.size()); }
    qint64 read(float *out, qint64 count) override;
    void rewind() override { m_position = 0; }
    void skip(qint64 count) override;

private:
    PcmSource(std::vector<qint16> samples, int sampleRate);

    std::vector<qint16> m_samples;
    int m_rate;
    size_t m_position = 0;
};
