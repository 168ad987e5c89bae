#pragma once

#include "sound/AudioOutput.h"
#include "sound/OutputKinds.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <atomic>
#include <memory>

class Mixer;
class QThread;

// The mixed stream on a real device through QAudioSink with a buffer of kBufferMs, which a
// thread of its own (at real-time priority where the system grants it) keeps topped up
// from the mixer, so a blocking wait on the program's thread cannot starve it. Like the
// server's stream it pauses while idle (see StreamFeed).
class QtAudioOutput final : public AudioOutput
{
public:
    // The sink's buffer; the backend's own default is about 120 ms.
    static constexpr int kBufferMs = 20;

    // The output on the default device, with its mixer; empty when there is no device.
    static OpenedOutput open();
    // The format the device is fed: its preferred rate, stereo, float when it takes it.
    static QAudioFormat formatFor(const QAudioDevice &device);

    QtAudioOutput(Mixer &mixer, const QAudioDevice &device, const QAudioFormat &format);
    ~QtAudioOutput() override;

    bool failed() const override { return m_failed; }
    void wake() override;

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_failed{false};
};
