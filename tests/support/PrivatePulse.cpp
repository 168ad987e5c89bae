#include "PrivatePulse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

PrivatePulse::PrivatePulse()
{
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qunsetenv("PULSE_SERVER");
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("pulseaudio"),
                 {"-n", "--daemonize=yes", "--exit-idle-time=-1", "--use-pid-file=yes",
                  "-L", "module-null-sink sink_name=nul rate=48000 format=float32le channels=2",
                  "-L", "module-native-protocol-unix auth-anonymous=1"});
    if (!server.waitForFinished(10000) || server.exitCode() != 0) {
        m_error = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(server.readAll());
        return;
    }
    const QString socket = m_runtime.filePath(QStringLiteral("pulse/native"));
    QFile pidFile(m_runtime.filePath(QStringLiteral("pulse/pid")));
    for (int i = 0; i < 500 && !(QFile::exists(socket) && pidFile.exists()); ++i)
        QThread::msleep(10);
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = pidFile.readAll().trimmed().toLongLong();
    if (m_pid <= 0)
        m_error = QStringLiteral("pulseaudio left no pid file");
}

PrivatePulse::~PrivatePulse()
{
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        for (int i = 0; i < 300 && ::kill(pid_t(m_pid), 0) == 0; ++i)
            QThread::msleep(10);
    }
    if (m_oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
}

MonitorRecorder::MonitorRecorder() : m_thread([this] { run(); })
{
    // Recording counts from its first chunk: wait for it so no play comes before.
    for (int i = 0; i < 500 && !m_started; ++i)
        QThread::msleep(10);
}

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

void MonitorRecorder::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void MonitorRecorder::run()
{
    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {"-d", "nul.monitor", "--raw", "--format=float32le", "--channels=1",
                 QStringLiteral("--rate=%1").arg(kRate), "--latency-msec=2"});
    if (!parec.waitForStarted(5000))
        return;
    QByteArray pending;
    while (!m_stop) {
        if (!parec.waitForReadyRead(20))
            continue;
        const Clock::time_point arrived = Clock::now();
        pending += parec.readAll();
        const qsizetype whole = pending.size() / qsizetype(sizeof(float));
        const auto *data = reinterpret_cast<const float *>(pending.constData());
        m_samples.insert(m_samples.end(), data, data + whole);
        pending.remove(0, whole * qsizetype(sizeof(float)));
        m_chunks.push_back({arrived, qint64(m_samples.size())});
        m_started = true;
    }
    parec.terminate();
    parec.waitForFinished(2000);
}

MonitorRecorder::Clock::time_point MonitorRecorder::startNear(Clock::time_point t) const
{
    using namespace std::chrono_literals;
    const auto fit = [](const Chunk &c) {
        return c.arrived - std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(double(c.end) / kRate));
    };
    Clock::time_point start = Clock::time_point::max();
    for (const Chunk &c : m_chunks) {
        if (c.arrived < t + 50ms || c.arrived > t + 1000ms)
            continue;
        start = std::min(start, fit(c));
    }
    if (start == Clock::time_point::max()) {
        // Nothing came soon after `t` (the end of the recording): the last second's chunks.
        for (const Chunk &c : m_chunks) {
            if (c.arrived + 1000ms >= m_chunks.back().arrived)
                start = std::min(start, fit(c));
        }
    }
    return start;
}

qint64 MonitorRecorder::indexAt(Clock::time_point t) const
{
    return qint64(std::chrono::duration<double>(t - startNear(t)).count() * kRate);
}

double MonitorRecorder::msOf(qint64 index, Clock::time_point since) const
{
    return std::chrono::duration<double, std::milli>(startNear(since) - since).count()
           + index * 1000.0 / kRate;
}
