#pragma once

#include "sound/AudioOutput.h"
#include "sound/OutputKinds.h"
#include "sound/StreamFeed.h"

#include <algorithm>
#include <atomic>
#include <functional>

struct pa_context;
struct pa_server_info;
struct pa_stream;
struct pa_threaded_mainloop;

// The mixed stream on the sound server through libpulse, with a buffer as small as the
// server keeps fed, so a sound reaches the server within a few milliseconds of its play.
// The client library's own thread fills the stream from the mixer, at real-time priority
// where the system grants it; the stream pauses while the program is idle (see
// StreamFeed). A sound that starts after silence (a paused stream's, or a running stream's
// longer than its buffer) does not queue behind it: the first buffer of the sound is mixed
// at once and written over the queued silence from the sample the server plays next, before
// a paused stream resumes.
//
// The buffer rule: the stream asks the server for kLatencyMs of latency. Each time the
// server runs out of samples while a sound plays, the latency asked grows by half, up to
// kMaxLatencyMs (8, 12, 18, 27, 40 ms), and the first growth of the program's run is
// logged; it never shrinks again while the stream lives. Growing by half rather than
// doubling keeps a machine that underran once near the floor (docs/design/sound.md gives
// the figures). Only PulseAudio itself has its buffer changed: another server of its
// protocol (PipeWire's service) works the new buffer out afresh from the request, smaller
// than before and below its graph's cycle where that cycle is long, and then never asks
// for samples again; the stream keeps the buffer such a server gave it.
class PulseOutput final : public AudioOutput
{
public:
    static constexpr int kRate = 48000;
    // The latency asked of the server at first, and the most that underruns grow it to.
    static constexpr int kLatencyMs = 8;
    static constexpr int kMaxLatencyMs = 40;
    // The latency asked after an underrun at `latencyMs`.
    static constexpr int grownLatencyMs(int latencyMs)
    {
        return std::min(latencyMs + latencyMs / 2, kMaxLatencyMs);
    }
    // How long connecting may take before the server counts as absent.
    static constexpr int kConnectTimeoutMs = 1000;

    // The output and its mixer; empty when no server answers.
    static OpenedOutput open();
    ~PulseOutput() override;

    void wake() override;
    bool failed() const override { return m_failed; }

    // Times the server ran out of samples while a sound played, over the program's run.
    static int underruns() { return s_underruns; }
    // The latency the last stream opened asks of the server now, in milliseconds.
    static int latencyMs() { return s_latencyMs; }

private:
    explicit PulseOutput(Mixer &mixer);
    bool connect();
    bool startStream();
    // With the client thread's lock held: waits for `settled`, at most kConnectTimeoutMs.
    void waitUntil(const std::function<bool()> &settled);
    void write(size_t bytes);
    // With the lock held: mixes `bytes` of the stream now and writes them over what the server
    // holds, from the sample it plays next on (a resumed stream starts with them).
    void writeFromPlayPosition(size_t bytes);
    // With the lock held: after an underrun, asks the server for more latency.
    void grow();

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWrite(pa_stream *stream, size_t bytes, void *self);
    static void onUnderflow(pa_stream *stream, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);

    StreamFeed m_feed;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::atomic<bool> m_failed{false};
    // The server is PulseAudio itself, whose buffer may grow (set on the client thread once
    // the server has answered; no growth before).
    bool m_growsBuffer = false;
    static std::atomic<int> s_underruns;
    static std::atomic<int> s_latencyMs;
};
