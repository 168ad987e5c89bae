#pragma once

#include <QtGlobal>

class Mixer;

// Fills a device stream from the mixer and decides when the stream may pause (cork), so
// an idle program costs no CPU. The stream pauses once it has played two seconds of
// silence after the last sound ended, counted in the stream's own frames, and never
// while a play is pending; a play that arrives as it pauses resumes it.
// Not locked: the output calls it from one thread at a time (under its own lock).
class StreamFeed
{
public:
    static constexpr int kIdleMs = 2000;

    explicit StreamFeed(Mixer &mixer);

    // Mixes `frames` stereo frames into `out`. True when the stream should pause now
    // (the stream still plays what was just mixed: silence).
    bool fill(float *out, int frames);
    // A sound was started. True when the stream had paused and must run again.
    bool wake();
    bool paused() const { return m_paused; }
    // True when the last fill had a sound in it.
    bool sounding() const { return m_silentFrames == 0; }
    // Frames of silence filled since the last sound ended (all of them while paused).
    qint64 silentFrames() const { return m_silentFrames; }

private:
    Mixer &m_mixer;
    const qint64 m_idleFrames;
    qint64 m_silentFrames = 0; // mixed since the last sound ended
    bool m_pending = false;    // a play arrived since the last fill
    bool m_paused = false;
};
