#pragma once

#include "sound/AudioOutput.h"
#include "sound/OutputKinds.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <atomic>
#include <memory>

class Mixer;
class QThread;

// The mixed stream on a real device through QAudioSink, which pulls from the mixer in
// a thread of its own, so a blocking wait on the program's thread cannot starve it.
// Like the server's stream it pauses while idle (see StreamFeed).
class QtAudioOutput final : public AudioOutput
{
public:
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
