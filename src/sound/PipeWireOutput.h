#pragma once

#include "sound/AudioOutput.h"
#include "sound/OutputKinds.h"
#include "sound/PriorityMutex.h"
#include "sound/StreamFeed.h"

#include <atomic>
#include <functional>

struct pw_context;
struct pw_core;
struct pw_stream;
struct pw_thread_loop;

// The mixed stream on PipeWire's own graph (where PipeWire is the sound server), without the
// PulseAudio layer in between: the graph asks for one quantum at a time, and the mixer fills
// exactly that in PipeWire's real-time thread, so a sound is in the graph at its next cycle.
// The stream asks for a quantum of kQuantum frames; the graph runs at the smallest quantum
// any of its streams asks for. Like the server's stream it pauses while the program is idle
// (see StreamFeed): an idle stream leaves the graph, and a play brings it back.
class PipeWireOutput final : public AudioOutput
{
public:
    static constexpr int kRate = 48000;
    // The latency asked of the graph, in frames at kRate: 5.3 ms, the quantum PipeWire's own
    // PulseAudio service never goes below.
    static constexpr int kQuantum = 256;
    // How long connecting may take before PipeWire counts as absent.
    static constexpr int kConnectTimeoutMs = 1000;

    // The output and its mixer; empty when no PipeWire answers or when it has no sound
    // device (a PipeWire for screens and cameras beside another sound server).
    static OpenedOutput open();
    ~PipeWireOutput() override;

    void wake() override;
    bool failed() const override { return m_failed; }

private:
    explicit PipeWireOutput(Mixer &mixer);
    bool connect();
    bool hasSoundDevice();
    bool startStream();
    // With the loop's lock held: waits for `settled`, at most kConnectTimeoutMs.
    bool waitUntil(const std::function<bool()> &settled);
    // In the real-time thread: fills the buffer the graph asks for.
    void process();
    // In the loop's thread: takes an idle stream out of the graph, unless a play came since.
    void deactivate();

    static void onProcess(void *self);
    static void onStreamState(void *self, int old, int state, const char *error);
    static void onCoreError(void *self, uint32_t id, int seq, int res, const char *message);
    static void onCoreDone(void *self, uint32_t id, int seq);

    StreamFeed m_feed;
    // The feed is filled in PipeWire's real-time thread and woken from the program's.
    PriorityMutex m_feedLock;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_stream *m_stream = nullptr;
    struct Listeners;
    Listeners *m_listeners = nullptr;
    int m_syncSeq = -1;
    bool m_synced = false;
    bool m_soundDevice = false;
    bool m_raised = false;
    int m_state = 0;
    std::atomic<bool> m_failed{false};
};
