#pragma once

#include "sound/AudioOutput.h"
#include "sound/OutputKinds.h"
#include "sound/QtSink.h"
#include "sound/StreamFeed.h"

#include <atomic>

class Mixer;

// The mixed stream on a real device through Qt Multimedia's QAudioSink (in the Qt
// Multimedia module, QtSink.h, loaded when this output is first tried) with a buffer of
// QtSinkTable::kBufferMs, which a thread of its own (at real-time priority where the system
// grants it) keeps topped up from the mixer, so a blocking wait on the program's thread
// cannot starve it. Like the server's stream it pauses while idle (see StreamFeed).
class QtAudioOutput final : public AudioOutput, private QtSinkTable::Feed
{
public:
    // The output on the default device, with its mixer; empty when there is no device, or
    // when the module cannot be loaded.
    static OpenedOutput open();

    QtAudioOutput(Mixer &mixer, const QtSinkTable &sinks, int rate);
    ~QtAudioOutput() override;

    bool failed() const override { return m_failed; }
    void wake() override;

private:
    // On the sink's thread, which alone touches the feed.
    bool fill(float *stereo, int frames) override { return m_feed.fill(stereo, frames); }
    bool soundStarted() override { return m_feed.wake(); }
    void raisePriority() override;

    StreamFeed m_feed;
    const QtSinkTable &m_sinks;
    std::atomic<bool> m_failed{false};
    void *m_sink = nullptr;
};
