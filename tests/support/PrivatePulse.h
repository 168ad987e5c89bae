#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A sound server of the benchmark's own that speaks PulseAudio's protocol: a null sink
// "nul" at 48 kHz, reached through a private runtime folder (the process's XDG_RUNTIME_DIR
// points there while it runs). Either PulseAudio itself, or PipeWire (the Debian desktop's
// server) with its session manager and its PulseAudio service under a D-Bus session of
// their own. Every process is stopped by its pid at the end.
class PrivatePulse
{
public:
    enum class Server { PulseAudio, PipeWire };

    explicit PrivatePulse(Server server = Server::PulseAudio);
    ~PrivatePulse();
    bool running() const { return !m_pids.empty() && m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    void startPulseAudio();
    void startPipeWire();
    // Waits for the server's socket and for the pid files named (in the runtime folder).
    bool waitForFiles(const QStringList &files);
    void readPid(const QString &file);

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
    std::vector<qint64> m_pids;
    // The D-Bus session PipeWire runs under; it ends once its servers are stopped.
    std::unique_ptr<QProcess> m_session;
    QString m_error;
};

// Records the null sink's monitor with parec (mono float at 48 kHz) on a thread of its
// own, noting when each chunk arrived. The server rewinds its sink when a stream
// resumes, so the recording is not one straight line in time: the sample clock is fitted
// near the moment asked about, from the chunks that arrived soon after it.
class MonitorRecorder
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 48000;

    MonitorRecorder();
    ~MonitorRecorder();
    // Stops recording; samples() and start() are final afterwards.
    void stop();

    const std::vector<float> &samples() const { return m_samples; }
    // The sample played at `t` (may be negative or past the end).
    qint64 indexAt(Clock::time_point t) const;
    // Milliseconds from `since` to when sample `index` was played.
    double msOf(qint64 index, Clock::time_point since) const;

private:
    void run();
    // When sample 0 would have been played, by the chunks that arrived soon after `t`:
    // the earliest fit, as a chunk's last sample was played at the latest when it came.
    Clock::time_point startNear(Clock::time_point t) const;

    struct Chunk
    {
        Clock::time_point arrived;
        qint64 end; // samples recorded up to and with this chunk
    };

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    std::vector<float> m_samples;
    std::vector<Chunk> m_chunks;
};
