#include "sound/Voice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kBlockFrames = 1024;

// Catmull-Rom through x1..x2 at t in [0, 1); exactly x1 at t = 0, so equal rates pass
// samples through untouched.
float cubic(float x0, float x1, float x2, float x3, float t)
{
    return x1 + 0.5f * t * (x2 - x0 + t * (2.0f * x0 - 5.0f * x1 + 4.0f * x2 - x3
                                           + t * (3.0f * (x1 - x2) + x3 - x0)));
}

// The output frames of `sourceFrames` at `step` source frames an output frame. A decoder's
// count comes from the file and may be absurd (an MP3 header that lies): no voice is
// taken to last longer than a day, so that every position and deadline stays a number.
qint64 outputFrames(qint64 sourceFrames, double step, int outputRate)
{
    const double frames = std::ceil(double(std::max<qint64>(sourceFrames, 0)) / step);
    const double most = 24.0 * 3600.0 * std::max(outputRate, 1);
    return std::isfinite(frames) ? qint64(std::min(frames, most)) : qint64(most);
}

} // namespace

Voice::Voice(std::unique_ptr<SoundSource> source, int outputRate)
    : m_source(std::move(source)),
      m_step(double(m_source->sampleRate()) / outputRate),
      m_lengthFrames(outputFrames(m_source->frames(), m_step, outputRate))
{
    resetConversion();
}

// Expects the source to stand at its first frame. The counters are cleared before the fetches,
// which depend on them.
void Voice::resetConversion()
{
    m_sourceEnded = false;
    m_sourceConsumed = 0;
    m_blockFrames = m_blockAt = 0;
    m_phase = 0;
    m_outputPosition = 0;
    // history[1] is the frame at the output instant; history[0] is silence before it.
    m_history[0][0] = m_history[0][1] = 0;
    for (int i = 1; i < 4; ++i)
        fetch(m_history[i]);
}

// Past the end it yields silence, which is not counted in m_sourceConsumed, so the last real
// frames still have neighbours to interpolate with.
void Voice::fetch(float frame[2])
{
    if (m_blockAt >= m_blockFrames && !m_sourceEnded) {
        const int ch = m_source->channels();
        m_block.resize(size_t(kBlockFrames * ch));
        const qint64 got = m_source->read(m_block.data(), kBlockFrames);
        m_blockFrames = size_t(std::max<qint64>(got, 0));
        m_blockAt = 0;
        if (got <= 0)
            m_sourceEnded = true;
    }
    if (m_blockAt >= m_blockFrames) {
        frame[0] = frame[1] = 0;
        return;
    }
    const int ch = m_source->channels();
    const float *f = m_block.data() + m_blockAt * size_t(ch);
    // Mono goes to both sides; of more channels the first two are front left and right.
    frame[0] = f[0];
    frame[1] = ch > 1 ? f[1] : f[0];
    ++m_blockAt;
    ++m_sourceConsumed;
}

void Voice::playFromStart()
{
    m_playing = false;
    m_source->rewind();
    resetConversion();
    m_playing = true;
}

void Voice::mixInto(float *out, int frames, float gain)
{
    if (!m_playing)
        return;
    qint64 position = m_outputPosition;
    for (int i = 0; i < frames; ++i) {
        if (position >= m_lengthFrames) {
            m_playing = false;
            break;
        }
        const float t = float(m_phase);
        for (int c = 0; c < 2; ++c)
            out[2 * i + c] += gain * cubic(m_history[0][c], m_history[1][c], m_history[2][c],
                                           m_history[3][c], t);
        ++position;
        m_phase += m_step;
        // A step of 2 shifts the history twice per output frame; a step of 0.5 shifts it every
        // second one.
        while (m_phase >= 1.0) {
            m_phase -= 1.0;
            std::copy(&m_history[1][0], &m_history[1][0] + 6, &m_history[0][0]);
            fetch(m_history[3]);
        }
    }
    m_outputPosition = position;
    // A sound that ends exactly with this block stops now, not at the next call.
    if (position >= m_lengthFrames)
        m_playing = false;
}

void Voice::advance(qint64 frames)
{
    if (!m_playing || frames <= 0)
        return;
    // Short stretches are simply mixed away; long ones jump the source.
    constexpr int kScratchFrames = 4096;
    if (frames <= kScratchFrames) {
        float scratch[2 * kScratchFrames];
        // mixInto adds to what is there, so the scratch must start out as zeros.
        std::fill(scratch, scratch + 2 * frames, 0.0f);
        mixInto(scratch, int(frames));
        return;
    }
    const qint64 target = std::min(m_lengthFrames, m_outputPosition + frames);
    const qint64 sourceTarget = qint64(std::floor(target * m_step));
    // The next fetch yields source frame m_sourceConsumed; drop frames up to the target.
    qint64 drop = std::max<qint64>(0, sourceTarget - m_sourceConsumed);
    // The source is already ahead by what the block still holds, so those frames go first. From
    // the start at step 0.5, with a long source, advancing 10001 gives sourceTarget 5000 and, with
    // 3 frames consumed, a drop of 4997: 1021 from the block and 3976 by skip().
    const qint64 fromBlock = std::min<qint64>(drop, qint64(m_blockFrames - m_blockAt));
    m_blockAt += size_t(fromBlock);
    m_sourceConsumed += fromBlock;
    drop -= fromBlock;
    if (drop > 0) {
        m_source->skip(drop);
        m_sourceConsumed += drop;
    }
    // The fraction that floor() cut off, 0.5 in that example, so the pitch and timing carry on
    // without a jump.
    m_phase = target * m_step - double(sourceTarget);
    m_history[0][0] = m_history[0][1] = 0;
    for (int i = 1; i < 4; ++i)
        fetch(m_history[i]);
    m_outputPosition = target;
    if (target >= m_lengthFrames)
        m_playing = false;
}
