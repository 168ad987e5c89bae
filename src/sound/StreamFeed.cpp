#include "sound/StreamFeed.h"

#include "sound/Mixer.h"

StreamFeed::StreamFeed(Mixer &mixer)
    : m_mixer(mixer),
      m_idleFrames(qint64(kIdleMs) * mixer.outputRate() / 1000)
{
}

bool StreamFeed::fill(float *out, int frames)
{
    // A sound that plays into these frames, or one started while they were mixed, ends
    // after them at the earliest: the silence is counted from the end of the block.
    const bool sounding = m_pending || m_mixer.anyPlaying();
    m_mixer.mix(out, frames);
    if (sounding || m_mixer.anyPlaying())
        m_silentFrames = 0;
    else
        m_silentFrames += frames;
    m_pending = false;
    if (m_paused || m_silentFrames < m_idleFrames)
        return false;
    m_paused = true;
    return true;
}

bool StreamFeed::wake()
{
    m_pending = true;
    m_silentFrames = 0;
    const bool resume = m_paused;
    m_paused = false;
    return resume;
}
