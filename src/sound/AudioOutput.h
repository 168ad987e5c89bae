#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

class Mixer;

// Where the mixed stream goes. An output pulls from its mixer at its own rate.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Lets an output that runs on the program's clock catch up with it; called by the
    // engine before it answers or changes anything. Device outputs run by themselves.
    virtual void pump() {}
    // A voice started: an output that paused while idle starts pulling again.
    virtual void wake() {}
    // True once the device gave up (unplugged, server gone); the engine then goes silent.
    virtual bool failed() const { return false; }
};

// The output used when no audio device exists: it consumes the mixed stream at its
// rate as the host's monotonic clock advances, so sounds last exactly as long as on a
// device, and throws the samples away. It needs no thread: the engine pumps it, and
// under tests the host's clock is virtual, so a waiting play takes no real time.
// With a sink it is the capture output of a recording: every frame of the stream,
// silence included, goes to the sink in blocks as the clock advances.
class NullOutput final : public AudioOutput
{
public:
    explicit NullOutput(Mixer &mixer);

    void pump() override;

    // Receives `frames` stereo frames (2 * frames interleaved floats) at a time.
    using Sink = std::function<void(const float *stereo, int frames)>;
    void setSink(Sink sink) { m_sink = std::move(sink); }

    // Keeps every mixed frame (stereo floats) for inspection; off by default.
    void setCapture(bool on);
    const std::vector<float> &captured() const { return m_captured; }

private:
    Mixer &m_mixer;
    qint64 m_startMs;
    qint64 m_consumed = 0; // frames since m_startMs
    Sink m_sink;
    std::vector<float> m_captured;
};
