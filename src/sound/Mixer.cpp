/*
 * Sums the voices into a zeroed stereo block and then hands that block to the tap, with one mutex
 * guarding both the voice list and the tap, so neither can change halfway through a block.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

void Mixer::mix(float *out, int frames)
{
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    std::lock_guard guard(m_mutex);
    for (const auto &voice : m_voices)
        voice->mixInto(out, frames);
    if (m_tap)
        m_tap(out, frames);
}

void Mixer::setTap(Tap tap)
{
    std::lock_guard guard(m_mutex);
    m_tap = std::move(tap);
}

void Mixer::advance(qint64 frames)
{
    std::lock_guard guard(m_mutex);
    for (const auto &voice : m_voices)
        voice->advance(frames);
}

void Mixer::add(std::shared_ptr<Voice> voice)
{
    std::lock_guard guard(m_mutex);
    m_voices.push_back(std::move(voice));
}

void Mixer::remove(const std::shared_ptr<Voice> &voice)
{
    std::lock_guard guard(m_mutex);
    std::erase(m_voices, voice);
}

bool Mixer::anyPlaying() const
{
    std::lock_guard guard(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [](const auto &v) { return v->isPlaying(); });
}

// An input of 1.5 is clamped to 1.0 and gives 32767, and -1.0 gives -32767, so -32768 never comes
// out.
qint16 toInt16(float sample)
{
    return qint16(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}
