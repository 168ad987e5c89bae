/*
 * Plays the mixer's stream as a PipeWire client. open() connects, checks that the server has an
 * audio sink, then starts the stream, and gives up at the first step that fails. From then on the
 * real-time thread runs process(), where m_feed fills the buffer; when the feed reports a pause,
 * the loop's thread takes the stream out of the graph, and wake() puts it back. The loop's lock
 * guards the connection state, m_feedLock guards the feed, and where both are needed the loop's
 * lock is taken first.
 */
#include "sound/PipeWireOutput.h"

#include "platform/Host.h"
#include "sound/Mixer.h"
#include "sound/ThreadPriority.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kFrameBytes = 2 * sizeof(float);

// Holds the loop's lock for a scope.
class LoopLock
{
public:
    explicit LoopLock(pw_thread_loop *loop) : m_loop(loop) { pw_thread_loop_lock(m_loop); }
    ~LoopLock() { pw_thread_loop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pw_thread_loop *m_loop;
};

void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

} // namespace

// The library keeps pointers to these hooks and event tables, so they must outlive the stream and
// the core. Callbacks left null by the zero initialisation are not called.
struct PipeWireOutput::Listeners
{
    spa_hook core{};
    spa_hook registry{};
    spa_hook stream{};
    pw_registry *registryProxy = nullptr;
    pw_core_events coreEvents{};
    pw_registry_events registryEvents{};
    pw_stream_events streamEvents{};
};

namespace {

// Whether a PipeWire may listen here, looked for as its client library does, without
// loading the library's plug-ins: a named remote, or the socket in one of its folders.
bool socketThere()
{
    // The name itself is not checked here: a wrong one fails later, in connect().
    if (qEnvironmentVariableIsSet("PIPEWIRE_REMOTE"))
        return true;
    for (const char *folder : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        // With XDG_RUNTIME_DIR set to /run/user/1000 this looks for /run/user/1000/pipewire-0; a
        // folder without the socket leads on to the next place.
        const QByteArray path = qgetenv(folder);
        if (!path.isEmpty()
            && QFileInfo::exists(QFile::decodeName(path) + QStringLiteral("/pipewire-0")))
            return true;
    }
    return QFileInfo::exists(QStringLiteral("/run/pipewire/pipewire-0"));
}

} // namespace

OpenedOutput PipeWireOutput::open()
{
    if (!socketThere())
        return {};
    // Comes after the socket check, so a system without PipeWire skips the library's
    // initialisation.
    initOnce();
    auto mixer = std::make_unique<Mixer>(kRate);
    // Declared after the mixer it refers to, so on a failed return the output is destroyed first,
    // while the mixer still exists.
    std::unique_ptr<PipeWireOutput> output(new PipeWireOutput(*mixer));
    if (!output->connect() || !output->hasSoundDevice() || !output->startStream())
        return {};
    return {std::move(mixer), std::move(output)};
}

PipeWireOutput::PipeWireOutput(Mixer &mixer) : m_feed(mixer), m_listeners(new Listeners)
{
}

PipeWireOutput::~PipeWireOutput()
{
    // Stopped first, and without its lock held, as the library requires; the loop's thread then
    // runs no more callbacks during the teardown. Stream, core and context go in reverse order of
    // creation, and the loop after them because they depend on it. Each pointer is tested since
    // open() may drop a half connected output.
    if (m_loop)
        pw_thread_loop_stop(m_loop);
    if (m_stream)
        pw_stream_destroy(m_stream);
    if (m_listeners->registryProxy)
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_listeners->registryProxy));
    if (m_core)
        pw_core_disconnect(m_core);
    if (m_context)
        pw_context_destroy(m_context);
    if (m_loop)
        pw_thread_loop_destroy(m_loop);
    delete m_listeners;
}

bool PipeWireOutput::connect()
{
    m_loop = pw_thread_loop_new("audio output", nullptr);
    if (!m_loop)
        return false;
    // Needs no lock yet: the loop's thread does not run before pw_thread_loop_start().
    m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
    if (!m_context)
        return false;
    if (pw_thread_loop_start(m_loop) < 0)
        return false;
    // The thread runs from here on, so the lock keeps it from handling events until the listener
    // is in place.
    LoopLock lock(m_loop);
    // Fails at once where no PipeWire listens; it is never started on the program's behalf.
    m_core = pw_context_connect(m_context, nullptr, 0);
    if (!m_core)
        return false;
    m_listeners->coreEvents.version = PW_VERSION_CORE_EVENTS;
    m_listeners->coreEvents.done = &PipeWireOutput::onCoreDone;
    m_listeners->coreEvents.error = &PipeWireOutput::onCoreError;
    pw_core_add_listener(m_core, &m_listeners->core, &m_listeners->coreEvents, this);
    return true;
}

bool PipeWireOutput::hasSoundDevice()
{
    LoopLock lock(m_loop);
    m_listeners->registryProxy = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
    if (!m_listeners->registryProxy)
        return false;
    m_listeners->registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
    // Runs in the loop's thread while waitUntil() has let go of the lock. A single node of class
    // Audio/Sink is enough; other objects are passed over.
    m_listeners->registryEvents.global = [](void *self, uint32_t, uint32_t, const char *type,
                                            uint32_t, const spa_dict *props) {
        if (!props || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0)
            return;
        const char *mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
        if (mediaClass && std::strcmp(mediaClass, "Audio/Sink") == 0)
            static_cast<PipeWireOutput *>(self)->m_soundDevice = true;
    };
    pw_registry_add_listener(m_listeners->registryProxy, &m_listeners->registry,
                             &m_listeners->registryEvents, this);
    // Every node there is has been announced once the server answers a sync sent after.
    m_synced = false;
    // The answer cannot be handled before m_syncSeq is stored, because the lock stays held until
    // waitUntil() sleeps.
    m_syncSeq = pw_core_sync(m_core, PW_ID_CORE, 0);
    const bool answered = waitUntil([this] { return m_synced || m_failed; });
    spa_hook_remove(&m_listeners->registry);
    pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_listeners->registryProxy));
    // Cleared so that the destructor does not destroy the proxy a second time.
    m_listeners->registryProxy = nullptr;
    return answered && !m_failed && m_soundDevice;
}

bool PipeWireOutput::startStream()
{
    LoopLock lock(m_loop);
    const QByteArray name = appTitle().toUtf8();
    // Written as frames over rate, here 256/48000.
    const QByteArray latency = QByteArray::number(kQuantum) + '/' + QByteArray::number(kRate);
    pw_properties *props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY,
                                             "Playback", PW_KEY_APP_NAME, name.constData(),
                                             PW_KEY_NODE_NAME, name.constData(),
                                             PW_KEY_MEDIA_NAME, "sounds", PW_KEY_NODE_LATENCY,
                                             latency.constData(), nullptr);
    // The stream takes ownership of props, so they are not freed here, even on failure.
    m_stream = pw_stream_new(m_core, "sounds", props);
    if (!m_stream)
        return false;
    m_listeners->streamEvents.version = PW_VERSION_STREAM_EVENTS;
    m_listeners->streamEvents.process = &PipeWireOutput::onProcess;
    // The lambda turns the library's enum values into the ints onStreamState() takes, so the
    // header needs no PipeWire includes.
    m_listeners->streamEvents.state_changed = [](void *self, pw_stream_state old,
                                                 pw_stream_state state, const char *error) {
        onStreamState(self, old, state, error);
    };
    pw_stream_add_listener(m_stream, &m_listeners->stream, &m_listeners->streamEvents, this);

    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = kRate;
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    // Only one format is offered, so process() can count on interleaved float pairs. The pod lies
    // inside buffer, which must live until pw_stream_connect() has returned.
    const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    // MAP_BUFFERS gives process() a plain pointer to write to; RT_PROCESS has it called in the
    // real-time thread instead of the loop's.
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                       | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0)
        return false;
    // Linked to the sound device by the session manager: only then is the stream heard.
    return waitUntil([this] { return m_state == PW_STREAM_STATE_STREAMING || m_failed; })
           && !m_failed;
}

bool PipeWireOutput::waitUntil(const std::function<bool()> &settled)
{
    // The deadline is a fixed point in time, computed once, so signals that settle nothing do not
    // lengthen the wait.
    timespec deadline{};
    pw_thread_loop_get_time(m_loop, &deadline, int64_t(kConnectTimeoutMs) * SPA_NSEC_PER_MSEC);
    while (!settled()) {
        // Sleeping releases the lock, which lets the callbacks run and change what `settled`
        // reads. After a timeout the condition is tested once more, in case it came true at the
        // last moment.
        if (pw_thread_loop_timed_wait_full(m_loop, &deadline) != 0)
            return settled();
    }
    return true;
}

void PipeWireOutput::process()
{
    if (!m_raised) {
        // The graph's thread keeps its deadlines on a busy machine.
        m_raised = true;
        raiseToRealtime();
    }
    pw_buffer *b = pw_stream_dequeue_buffer(m_stream);
    if (!b)
        return;
    spa_data &data = b->buffer->datas[0];
    auto *out = static_cast<float *>(data.data);
    if (!out) {
        // Even an unusable buffer is queued again; kept back, it would be lost to the stream.
        pw_stream_queue_buffer(m_stream, b);
        return;
    }
    // A frame is 8 bytes, so a maxsize of 8192 has room for 1024 frames. If the graph names no
    // amount, 256 are taken, and the chunk size becomes 2048 bytes.
    const uint32_t room = data.maxsize / kFrameBytes;
    const uint32_t asked = b->requested > 0 ? uint32_t(b->requested) : uint32_t(kQuantum);
    const uint32_t frames = std::min(room, asked);
    bool pause;
    {
        std::lock_guard lock(m_feedLock);
        pause = m_feed.fill(out, int(frames));
    }
    data.chunk->offset = 0;
    data.chunk->stride = int32_t(kFrameBytes);
    data.chunk->size = frames * kFrameBytes;
    pw_stream_queue_buffer(m_stream, b);
    // Done after the feed's lock is released and without waiting for the result, so the real-time
    // thread is not held up by the loop's thread.
    if (pause) {
        // The stream's state belongs to the loop's thread.
        pw_loop_invoke(
            pw_thread_loop_get_loop(m_loop),
            [](spa_loop *, bool, uint32_t, const void *, size_t, void *self) {
                static_cast<PipeWireOutput *>(self)->deactivate();
                return 0;
            },
            0, nullptr, 0, false, this);
    }
}

void PipeWireOutput::deactivate()
{
    {
        // A wake() may have come between the request and this call; the feed is then no longer
        // paused and the stream must stay active.
        std::lock_guard lock(m_feedLock);
        if (!m_feed.paused())
            return;
    }
    // The loop's thread holds the loop's lock while it runs this, so wake() cannot slip in between
    // the test above and this call.
    pw_stream_set_active(m_stream, false);
}

void PipeWireOutput::wake()
{
    LoopLock lock(m_loop);
    bool resume;
    {
        // Held just for the feed's own change, so that process() is not kept waiting while the
        // stream is activated.
        std::lock_guard feedLock(m_feedLock);
        resume = m_feed.wake();
    }
    if (resume && m_stream)
        pw_stream_set_active(m_stream, true);
}

void PipeWireOutput::onProcess(void *self)
{
    static_cast<PipeWireOutput *>(self)->process();
}

void PipeWireOutput::onStreamState(void *self, int, int state, const char *)
{
    auto *output = static_cast<PipeWireOutput *>(self);
    output->m_state = state;
    // Unconnected counts as failure too: a stream the server dropped gets no more buffers. The
    // signal below lets waitUntil() look again after any change of state.
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        output->m_failed = true;
    pw_thread_loop_signal(output->m_loop, false);
}

void PipeWireOutput::onCoreError(void *self, uint32_t id, int, int res, const char *)
{
    auto *output = static_cast<PipeWireOutput *>(self);
    // The connection itself broke (the server went away); other errors belong to one object.
    if (id == PW_ID_CORE && res == -EPIPE)
        output->m_failed = true;
    pw_thread_loop_signal(output->m_loop, false);
}

void PipeWireOutput::onCoreDone(void *self, uint32_t id, int seq)
{
    auto *output = static_cast<PipeWireOutput *>(self);
    // Comparing the number keeps the answer to some other sync from ending the wait early.
    if (id == PW_ID_CORE && seq == output->m_syncSeq)
        output->m_synced = true;
    pw_thread_loop_signal(output->m_loop, false);
}
