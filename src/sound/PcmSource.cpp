/*
 * Serves 16-bit samples from memory as floats, through one position that reading and skipping both
 * advance and stop at the end.
 */
#include "sound/PcmSource.h"

#include <algorithm>

PcmSource::PcmSource(std::vector<qint16> samples, int sampleRate)
    : m_samples(std::move(samples)),
      m_rate(sampleRate)
{
}

std::unique_ptr<PcmSource> PcmSource::open(std::vector<qint16> samples, int sampleRate)
{
    if (samples.empty() || sampleRate < 1000 || sampleRate > 384000)
        return nullptr;
    return std::unique_ptr<PcmSource>(new PcmSource(std::move(samples), sampleRate));
}

qint64 PcmSource::read(float *out, qint64 count)
{
    // The position never passes the size, so this subtraction can't wrap; at the end it gives 0.
    const size_t n = std::min(size_t(std::max<qint64>(count, 0)), m_samples.size() - m_position);
    for (size_t i = 0; i < n; ++i)
        out[i] = m_samples[m_position + i] / 32768.0f;
    m_position += n;
    return qint64(n);
}

void PcmSource::skip(qint64 count)
{
    m_position = std::min(m_samples.size(), m_position + size_t(std::max<qint64>(count, 0)));
}
