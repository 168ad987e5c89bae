/*
 * Plays the mixer's stream through a PulseAudio server. open() connects the context, then the
 * stream, and each step waits a limited time for the server. Afterwards the client thread calls
 * write() when the server wants samples, and m_feed supplies them; a pause corks the stream and
 * wake() uncorks it. The feed has no lock of its own: the callbacks run with the client thread's
 * lock held, and wake() takes the same lock. Underruns during sound can make the server's buffer
 * grow.
 */
#include "sound/PulseOutput.h"

#include "platform/Host.h"
#include "sound/Mixer.h"
#include "sound/ThreadPriority.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstring>

// Both are shared by all instances, so the underrun count carries on when an output is opened
// again, while startStream() sets the latency back.
std::atomic<int> PulseOutput::s_underruns{0};
std::atomic<int> PulseOutput::s_latencyMs{PulseOutput::kLatencyMs};

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(float);

// Holds the client thread's lock for a scope.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

// Dropping the reference does not cancel the operation, which still completes on the client
// thread. The pointer is null when the request could not be made.
void release(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

// With ADJUST_LATENCY, tlength is the whole latency the server aims at, its own buffering
// included; it asks for more whenever a quarter of that has been played.
pa_buffer_attr bufferFor(int latencyMs, const pa_sample_spec &spec)
{
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    // For stereo floats at 48000 Hz, 20 ms are 960 frames of 8 bytes, so 7680 bytes. The fields
    // set to -1 are left for the server to choose.
    buffer.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(latencyMs) * PA_USEC_PER_MSEC, &spec));
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    return buffer;
}

} // namespace

OpenedOutput PulseOutput::open()
{
    auto mixer = std::make_unique<Mixer>(kRate);
    // The output refers to the mixer and is declared after it, so on a failed return it goes
    // first.
    std::unique_ptr<PulseOutput> output(new PulseOutput(*mixer));
    if (!output->connect() || !output->startStream())
        return {};
    return {std::move(mixer), std::move(output)};
}

PulseOutput::PulseOutput(Mixer &mixer) : m_feed(mixer)
{
}

PulseOutput::~PulseOutput()
{
    // Without a loop nothing else was created, as connect() makes it first.
    if (!m_loop)
        return;
    {
        LoopLock lock(m_loop);
        if (m_stream) {
            // The callbacks are removed before disconnecting, so that the state changes this
            // causes do not count as a failure or reach an output that is being destroyed.
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
    }
    // The lock must be free by now, hence the scope above: stopping waits for the client thread to
    // end, and that thread may need the lock to finish.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

bool PulseOutput::connect()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "audio output");
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), appTitle().toUtf8().constData());
    if (!m_context)
        return false;
    // Set before connecting, so that no change of state is missed. The thread is not running yet,
    // so no lock is needed.
    pa_context_set_state_callback(m_context, &PulseOutput::onContextState, this);
    // No autospawn: a desktop without a server falls back to the next output at once.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    // The thread that fills the stream keeps its deadlines on a busy machine.
    pa_threaded_mainloop_once_unlocked(
        m_loop, [](pa_threaded_mainloop *, void *) { raiseToRealtime(); }, nullptr);

    LoopLock lock(m_loop);
    // Ends on success, failure or timeout alike; the state read afterwards tells them apart, since
    // anything but READY means no connection.
    waitUntil([this] {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
        return false;
    // Which server this is decides the buffer rule; the answer is not waited for.
    release(pa_context_get_server_info(m_context, &PulseOutput::onServerInfo, this));
    return true;
}

bool PulseOutput::startStream()
{
    LoopLock lock(m_loop);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(kRate), 2};
    m_stream = pa_stream_new(m_context, "sounds", &spec, nullptr);
    if (!m_stream)
        return false;
    // The callbacks are in place before the stream connects, because the server may ask for the
    // first samples as soon as it is ready.
    pa_stream_set_state_callback(m_stream, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseOutput::onWrite, this);
    pa_stream_set_underflow_callback(m_stream, &PulseOutput::onUnderflow, this);

    // A latency grown by an earlier output is not carried over; this stream starts small again.
    s_latencyMs = kLatencyMs;
    const pa_buffer_attr buffer = bufferFor(kLatencyMs, spec);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    // No device is named, so the server picks its default one.
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0)
        return false;
    waitUntil([this] {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    return pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseOutput::waitUntil(const std::function<bool()> &settled)
{
    // A server that accepts the connection but never answers must not hold up the program.
    bool timedOut = false;
    // Lives on this function's stack, which is fine because the timer that points to it is freed
    // before the function returns.
    struct Waiter
    {
        pa_threaded_mainloop *loop;
        bool *timedOut;
    } waiter{m_loop, &timedOut};
    pa_time_event *timeout = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(kConnectTimeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data) {
            auto *w = static_cast<Waiter *>(data);
            *w->timedOut = true;
            // Wakes the wait below; setting the flag alone would leave the caller asleep.
            pa_threaded_mainloop_signal(w->loop, 0);
        },
        &waiter);
    // Waiting releases the lock so that the callbacks can run. A wake-up may have any cause, so
    // both conditions are tested again each time.
    while (!settled() && !timedOut)
        pa_threaded_mainloop_wait(m_loop);
    if (timeout)
        pa_threaded_mainloop_get_api(m_loop)->time_free(timeout);
}

void PulseOutput::write(size_t bytes)
{
    // The library may offer less memory than was asked for, so the loop goes on until the request
    // is met. A rest smaller than one frame is left over.
    while (bytes >= kFrameBytes) {
        void *data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            return;
        // Cut down to whole frames: 1001 bytes become 1000, which is 125 frames.
        size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
        if (size == 0) {
            // A begun write that is not used has to be cancelled.
            pa_stream_cancel_write(m_stream);
            return;
        }
        const bool pause = m_feed.fill(static_cast<float *>(data), int(size / kFrameBytes));
        pa_stream_write(m_stream, data, size, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size;
        // The block just filled is handed over before the stream is corked. What remains of the
        // request is dropped, since a paused stream needs no more samples.
        if (pause) {
            release(pa_stream_cork(m_stream, 1, nullptr, nullptr));
            return;
        }
    }
}

void PulseOutput::wake()
{
    LoopLock lock(m_loop);
    if (!m_stream)
        return;
    // All the server holds of the stream is silence when the stream has paused, or has played
    // nothing but silence for longer than the server holds: the new sound then takes its place
    // from the play position instead of waiting behind it.
    const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_stream);
    // With a tlength of 7680 and a minreq of 1920 bytes the server may hold 1200 frames, so at
    // least that much silence must have gone out before it can be overwritten.
    const qint64 heldFrames = attr ? qint64(attr->tlength + attr->minreq) / qint64(kFrameBytes) : 0;
    // Decided before m_feed.wake(), while the feed still tells how long it has been silent.
    // Without the buffer's attributes the sound simply queues behind what is there.
    const bool overSilence = attr && (m_feed.paused() || m_feed.silentFrames() >= heldFrames);
    const bool resume = m_feed.wake();
    if (overSilence)
        writeFromPlayPosition(attr->tlength);
    // Uncorked after the new sound is written, so the stream does not resume with the old silence.
    if (resume)
        release(pa_stream_cork(m_stream, 0, nullptr, nullptr));
}

void PulseOutput::writeFromPlayPosition(size_t bytes)
{
    bytes = bytes / kFrameBytes * kFrameBytes;
    void *data = nullptr;
    size_t size = bytes;
    if (bytes == 0 || pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
        return;
    size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
    m_feed.fill(static_cast<float *>(data), int(size / kFrameBytes));
    // Seeks relative to the read position instead of the write position, so the block replaces
    // queued samples that have not been played yet.
    pa_stream_write(m_stream, data, size, nullptr, 0, PA_SEEK_RELATIVE_ON_READ);
}

void PulseOutput::onContextState(pa_context *context, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    // Also set when the connection is lost later on, long after connect() has returned.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        output->m_failed = true;
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseOutput::onStreamState(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        output->m_failed = true;
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseOutput::onWrite(pa_stream *, size_t bytes, void *self)
{
    static_cast<PulseOutput *>(self)->write(bytes);
}

void PulseOutput::grow()
{
    const int latencyMs = grownLatencyMs(s_latencyMs);
    // The same value back means there is no further growth, so the server is not troubled with an
    // unchanged buffer.
    if (latencyMs == s_latencyMs)
        return;
    static std::atomic<bool> logged{false};
    // The exchange lets one message through for the whole run, however many outputs or underruns
    // follow. It comes before the assignment below because it prints the old latency.
    if (!logged.exchange(true))
        qInfo("sound: the server ran out of samples; its buffer grows from %d to %d ms",
              s_latencyMs.load(), latencyMs);
    s_latencyMs = latencyMs;
    const pa_buffer_attr buffer = bufferFor(latencyMs, *pa_stream_get_sample_spec(m_stream));
    // Changes the running stream without reconnecting it; the reply is not waited for, as this
    // runs in the client thread that would have to receive it.
    release(pa_stream_set_buffer_attr(m_stream, &buffer, nullptr, nullptr));
}

void PulseOutput::onUnderflow(pa_stream *, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    // Running dry while nothing sounds is not heard, so it is neither counted nor a reason for a
    // larger buffer.
    if (!output->m_feed.sounding())
        return;
    ++s_underruns;
    if (output->m_growsBuffer)
        output->grow();
}

void PulseOutput::onServerInfo(pa_context *, const pa_server_info *info, void *self)
{
    // PipeWire's service calls itself "PulseAudio (on PipeWire …)".
    if (info && info->server_name)
        static_cast<PulseOutput *>(self)->m_growsBuffer =
            std::strcmp(info->server_name, "pulseaudio") == 0;
}
