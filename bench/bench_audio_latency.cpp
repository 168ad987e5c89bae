// End to end on a sound server of the benchmark's own (a null sink, its monitor recorded
// with parec):
//   BM_KeyClicks/<server>/<output>/<lo>/<hi>/<n>  n key clicks through PlaySnd at random
//       gaps of lo..hi ms: median and worst time from PlaySnd to the click's first sample on
//       the sink, clicks lost (none heard before the next play), clicks later than 20 ms,
//       dropouts (a millisecond or more of silence inside a click), and for the server's
//       stream its underruns and the latency it asks of the server at the end
//   BM_Speech/<server>/<output>  eight speech requests: time from speak() to the first
//       audible sample
// <server>: 0 PulseAudio, 1 PipeWire with its PulseAudio service.
// <output>: 0 the program's own choice (PipeWire's own stream on PipeWire, the server's
// stream through libpulse on PulseAudio), 1 the stream through libpulse, 2 Qt Multimedia's
// sink, 3 the reference: a plain libpulse player of the benchmark's own that keeps its
// stream running (never paused) with the same latency asked as the program's, writes
// silence when nothing plays and the click from its next write on.
// Each case runs in a process of its own (this program again, with a filter for that case
// alone), so that no output, server connection or Qt backend is left from an earlier case.
#include "DemoSounds.h"
#include "PrivatePulse.h"

#include "announce/SpeechEngine.h"
#include "sound/AudioEngine.h"
#include "sound/OutputKinds.h"
#include "sound/PulseOutput.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>

namespace {

using Clock = MonitorRecorder::Clock;
constexpr float kAudible = 1e-3f; // -60 dBFS
constexpr int kLateMs = 20;

struct Heard
{
    std::vector<double> latencyMs;
    int lost = 0;
    int dropouts = 0;
};

// Finds each play's first audible sample between its play and the next play.
Heard listen(const MonitorRecorder &rec, const std::vector<Clock::time_point> &plays,
             Clock::time_point end, int soundSamples)
{
    Heard heard;
    const std::vector<float> &s = rec.samples();
    for (size_t i = 0; i < plays.size(); ++i) {
        const qint64 from = std::max<qint64>(0, rec.indexAt(plays[i]) - 240);
        const qint64 to = std::min<qint64>(qint64(s.size()),
                                           rec.indexAt(i + 1 < plays.size() ? plays[i + 1] : end));
        qint64 at = from;
        while (at < to && std::abs(s[size_t(at)]) <= kAudible)
            ++at;
        if (at >= to) {
            ++heard.lost;
            continue;
        }
        heard.latencyMs.push_back(rec.msOf(at, plays[i]));
        // A run of a millisecond below the audible level inside the sound is a dropout.
        int quiet = 0;
        for (qint64 k = at; k < std::min<qint64>(to, at + soundSamples); ++k) {
            quiet = std::abs(s[size_t(k)]) <= kAudible ? quiet + 1 : 0;
            if (quiet >= MonitorRecorder::kRate / 1000) {
                ++heard.dropouts;
                break;
            }
        }
    }
    return heard;
}

void report(benchmark::State &state, Heard heard, int plays)
{
    std::vector<double> &l = heard.latencyMs;
    std::sort(l.begin(), l.end());
    state.counters["plays"] = plays;
    state.counters["lost"] = heard.lost;
    state.counters["dropouts"] = heard.dropouts;
    if (!l.empty()) {
        state.counters["median_ms"] = l[l.size() / 2];
        state.counters["worst_ms"] = l.back();
        state.counters["late"] = double(l.end() - std::upper_bound(l.begin(), l.end(), kLateMs));
    }
}

// Set in the process that runs one case.
constexpr char kOneCase[] = "FB207_BENCH_ONE_CASE";

// In the benchmark's first process: runs the case named by `name` and `args` in a process
// of its own and reports its figures as this case's. False in that process itself, which
// then measures.
bool ranApart(benchmark::State &state, const char *name, std::initializer_list<int64_t> args)
{
    if (qEnvironmentVariableIsSet(kOneCase))
        return false;
    QString filter = QStringLiteral("^") + QLatin1String(name);
    for (int64_t arg : args)
        filter += QStringLiteral("/%1").arg(arg);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kOneCase), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=%1/").arg(filter),
                 QStringLiteral("--benchmark_format=json")});
    for (auto _ : state)
        child.waitForFinished(-1);
    const QJsonArray runs = QJsonDocument::fromJson(child.readAllStandardOutput())
                                .object().value(QStringLiteral("benchmarks")).toArray();
    if (runs.isEmpty()) {
        state.SkipWithError("the case's own process reported nothing");
        return true;
    }
    const QJsonObject run = runs.first().toObject();
    if (run.value(QStringLiteral("error_occurred")).toBool()) {
        const QString message = run.value(QStringLiteral("error_message")).toString();
        state.SkipWithError(message.toStdString().c_str());
        return true;
    }
    state.SetLabel(run.value(QStringLiteral("label")).toString().toStdString());
    for (const char *counter : {"plays", "lost", "dropouts", "median_ms", "worst_ms", "late",
                                "underruns", "latency_ms"}) {
        const QJsonValue value = run.value(QLatin1String(counter));
        if (!value.isUndefined())
            state.counters[counter] = value.toDouble();
    }
    return true;
}

PrivatePulse::Server serverOf(const benchmark::State &state)
{
    return state.range(0) ? PrivatePulse::Server::PipeWire : PrivatePulse::Server::PulseAudio;
}

constexpr int kReferenceOutput = 3;

// The reference player: a stream on the server kept running from start to end, asking the
// same latency as the program's, fed silence, or the sound from its start once play() asked.
class ReferencePlayer
{
public:
    explicit ReferencePlayer(std::vector<float> mono48k) : m_sound(std::move(mono48k))
    {
        m_loop = pa_threaded_mainloop_new();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "reference player");
        pa_context_set_state_callback(m_context, &signal, this);
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_start(m_loop);
        pa_threaded_mainloop_lock(m_loop);
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))
               && pa_context_get_state(m_context) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(m_loop);
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY) {
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 2};
            m_stream = pa_stream_new(m_context, "reference", &spec, nullptr);
            pa_stream_set_state_callback(m_stream, &signalStream, this);
            pa_stream_set_write_callback(m_stream, &onWrite, this);
            pa_buffer_attr buffer;
            buffer.maxlength = buffer.prebuf = buffer.minreq = buffer.fragsize = uint32_t(-1);
            buffer.tlength = uint32_t(pa_usec_to_bytes(
                pa_usec_t(PulseOutput::kLatencyMs) * PA_USEC_PER_MSEC, &spec));
            pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                       nullptr, nullptr);
            while (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))
                   && pa_stream_get_state(m_stream) != PA_STREAM_READY)
                pa_threaded_mainloop_wait(m_loop);
            m_ready = pa_stream_get_state(m_stream) == PA_STREAM_READY;
        }
        pa_threaded_mainloop_unlock(m_loop);
    }
    ~ReferencePlayer()
    {
        pa_threaded_mainloop_stop(m_loop);
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_free(m_loop);
    }
    bool ready() const { return m_ready; }
    void play() { m_start = true; }

private:
    static void signal(pa_context *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<ReferencePlayer *>(self)->m_loop, 0);
    }
    static void signalStream(pa_stream *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<ReferencePlayer *>(self)->m_loop, 0);
    }
    static void onWrite(pa_stream *stream, size_t bytes, void *self)
    {
        auto *player = static_cast<ReferencePlayer *>(self);
        void *data = nullptr;
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || !data)
            return;
        auto *out = static_cast<float *>(data);
        const size_t frames = bytes / (2 * sizeof(float));
        if (player->m_start.exchange(false))
            player->m_at = 0;
        const std::vector<float> &sound = player->m_sound;
        for (size_t i = 0; i < frames; ++i) {
            const float x = player->m_at < sound.size() ? sound[player->m_at++] : 0.0f;
            out[2 * i] = out[2 * i + 1] = x;
        }
        pa_stream_write(stream, data, frames * 2 * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    }

    std::vector<float> m_sound;
    size_t m_at = SIZE_MAX;
    std::atomic<bool> m_start{false};
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_ready = false;
};

// The name of the output the case started.
QString g_started;

// The output named by the case's second argument; the reference player has no output of
// the program's.
bool startOutput(benchmark::State &state, const PrivatePulse &server)
{
    if (!server.running()) {
        state.SkipWithError(server.error().toStdString().c_str());
        return false;
    }
    const std::string serverName = state.range(0) ? "pipewire " : "pulseaudio ";
    if (state.range(1) == kReferenceOutput) {
        state.SetLabel(serverName + "reference player");
        return true;
    }
    std::vector<OutputKind> kinds = deviceOutputKinds();
    if (state.range(1) > 0) {
        const QString wanted = state.range(1) == 1 ? QStringLiteral("pulse") : QStringLiteral("qt");
        std::erase_if(kinds, [&](const OutputKind &k) { return k.name != wanted; });
    }
    g_started = AudioEngine::instance().startOutput(kinds);
    if (g_started == QStringLiteral("null")) {
        state.SkipWithError("the output did not open on the private server");
        return false;
    }
    state.SetLabel(serverName + g_started.toStdString());
    return true;
}

void sleepWithEvents(int ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void BM_KeyClicks(benchmark::State &state)
{
    if (ranApart(state, "BM_KeyClicks",
                 {state.range(0), state.range(1), state.range(2), state.range(3), state.range(4)}))
        return;
    const int plays = int(state.range(4));
    QTemporaryDir dir;
    const QString click = dir.filePath(QStringLiteral("key_click.wav"));
    const std::vector<float> samples = DemoSounds::keyClick(44100);
    DemoSounds::writeSound(click.toStdString(), samples, 44100, DemoSounds::Encoding::Wave16);
    const std::vector<float> click48k = DemoSounds::keyClick(48000);
    for (auto _ : state) {
        PrivatePulse server(serverOf(state));
        if (!startOutput(state, server))
            return;
        std::unique_ptr<ReferencePlayer> reference;
        if (state.range(1) == kReferenceOutput) {
            reference = std::make_unique<ReferencePlayer>(click48k);
            if (!reference->ready())
                return state.SkipWithError("the reference player did not connect");
        }
        sleepWithEvents(300);
        const int underruns = PulseOutput::underruns();
        MonitorRecorder rec;
        std::mt19937 random(16);
        std::uniform_int_distribution<int> gap(int(state.range(2)), int(state.range(3)));
        std::vector<Clock::time_point> played;
        for (int i = 0; i < plays; ++i) {
            played.push_back(Clock::now());
            if (reference)
                reference->play();
            else
                PlaySnd(click, "S1", false, 0);
            sleepWithEvents(gap(random));
        }
        const Clock::time_point end = Clock::now();
        sleepWithEvents(1100); // the sample clock is fitted from what comes after a moment
        rec.stop();
        reference.reset();
        CloseAllSnd();
        AudioEngine::instance().startNullOutput();
        report(state, listen(rec, played, end, int(samples.size() * 48000 / 44100) - 48), plays);
        if (g_started == QStringLiteral("pulse")) {
            state.counters["underruns"] = PulseOutput::underruns() - underruns;
            state.counters["latency_ms"] = PulseOutput::latencyMs();
        }
    }
}
// Gaps of 0.2-1.5 s keep the stream running; gaps about the pause point (2 s of silence
// after the click) resume it half of the time; the last case is two minutes of clicks.
// Gaps of 2.5-4 s find the stream paused every time.
BENCHMARK(BM_KeyClicks)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}, {200}, {1500}, {60}})
    ->ArgsProduct({{0, 1}, {0, 1, 3}, {1900}, {2100}, {20}})
    ->ArgsProduct({{0, 1}, {0, 1, 3}, {2500}, {4000}, {20}})
    ->ArgsProduct({{0, 1}, {0}, {200}, {1800}, {120}})
    ->Iterations(1)->Unit(benchmark::kSecond);

void BM_Speech(benchmark::State &state)
{
    constexpr int kRequests = 8;
    if (ranApart(state, "BM_Speech", {state.range(0), state.range(1)}))
        return;
    const QString line = QStringLiteral("次は、県立総合病院前です。お降りの方はボタンでお知らせ下さい");
    for (auto _ : state) {
        PrivatePulse server(serverOf(state));
        if (!startOutput(state, server))
            return;
        std::unique_ptr<SpeechEngine> speech = makeSpeechEngine();
        if (!speech->start())
            return state.SkipWithError("speech engine not available");
        speech->speak(QStringLiteral("はい")); // the first synthesis warms eSpeak up
        sleepWithEvents(1500);
        speech->stop();
        sleepWithEvents(500);
        MonitorRecorder rec;
        std::vector<Clock::time_point> plays;
        for (int i = 0; i < kRequests; ++i) {
            plays.push_back(Clock::now());
            speech->speak(line);
            sleepWithEvents(1200);
            speech->stop();
            sleepWithEvents(600);
        }
        const Clock::time_point end = Clock::now();
        sleepWithEvents(500);
        rec.stop();
        speech.reset();
        AudioEngine::instance().startNullOutput();
        report(state, listen(rec, plays, end, 0), kRequests);
    }
}
BENCHMARK(BM_Speech)->ArgsProduct({{0, 1}, {0, 1, 2}})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
