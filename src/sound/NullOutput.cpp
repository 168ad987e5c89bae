/*
 * Consumes mixer output at the pace of the host's clock, with no sound device. Each pump works out
 * how many frames have come due, then mixes them in chunks and, when capture is on, appends them
 * to a buffer.
 */
#include "sound/AudioOutput.h"

#include "platform/Host.h"
#include "sound/Mixer.h"

#include <algorithm>
#include <iterator>

namespace {
// Above this much unheard time in one go, voices jump instead of being mixed.
constexpr qint64 kMaxMixedMs = 1000;
constexpr int kChunkFrames = 1024;
} // namespace

NullOutput::NullOutput(Mixer &mixer)
    : m_mixer(mixer),
      m_startMs(host().monotonicMs())
{
}

void NullOutput::setCapture(bool on)
{
    m_captured.clear();
    if (!on) {
        m_sink = nullptr;
        return;
    }
    m_sink = [this](const float *stereo, int frames) {
        m_captured.insert(m_captured.end(), stereo, stereo + 2 * frames);
    };
}

void NullOutput::pump()
{
    const qint64 elapsed = host().monotonicMs() - m_startMs;
    if (elapsed < 0) {
        // A different host (another clock) took over: start counting afresh.
        m_startMs = host().monotonicMs();
        m_consumed = 0;
        return;
    }
    // Counting from the start, not from the last pump, keeps the dropped fractions from adding up.
    const qint64 target = elapsed * m_mixer.outputRate() / 1000;
    qint64 due = target - m_consumed;
    if (due <= 0)
        return;
    // Counted even in silence, so a later sound isn't charged for the quiet time.
    m_consumed = target;
    const bool silent = !m_mixer.anyPlaying();
    if (silent && !m_sink)
        return;
    const qint64 mixLimit = kMaxMixedMs * m_mixer.outputRate() / 1000;
    // At 48000 Hz, 5 s due is 240000 frames: 192000 are jumped and 48000 mixed. A capture takes
    // every frame, so it never jumps.
    if (!m_sink && due > mixLimit) {
        m_mixer.advance(due - mixLimit);
        due = mixLimit;
    }
    float chunk[2 * kChunkFrames];
    if (silent)
        std::fill(std::begin(chunk), std::end(chunk), 0.0f);
    while (due > 0) {
        const int n = int(std::min<qint64>(due, kChunkFrames));
        if (!silent)
            m_mixer.mix(chunk, n);
        if (m_sink)
            m_sink(chunk, n);
        due -= n;
    }
}
