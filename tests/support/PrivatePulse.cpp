/*
 * Runs a real PulseAudio or PipeWire server with a null sink named `nul` in a private runtime
 * directory, and records what that sink plays through its monitor. Start-up problems end up in
 * `m_error`, and the process ids collected on the way let the destructor stop the daemons. The
 * recorder's thread notes when each chunk arrived, from which clock times and sample positions are
 * converted into each other. It fills the samples and chunks without a lock, so `stop()` has to
 * come before they are read.
 */
#include "PrivatePulse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>

// The environment is changed before anything is started, because child processes inherit it and
// clients in this process look there too. `PULSE_SERVER` is cleared since it would take precedence
// over the socket in the runtime directory.
PrivatePulse::PrivatePulse(Server server)
{
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qunsetenv("PULSE_SERVER");
    if (server == Server::PulseAudio)
        startPulseAudio();
    else
        startPipeWire();
}

// With `--daemonize=yes` the launched process exits once the daemon is up or has failed, so its
// exit code tells the outcome, and the daemon's own id has to come from the pid file. `-n` skips
// the default script, leaving just the two modules given here, and the idle time of -1 keeps the
// server alive without clients.
void PrivatePulse::startPulseAudio()
{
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
    if (!waitForFiles({QStringLiteral("pulse/pid")}))
        m_error = QStringLiteral("pulseaudio left no pid file");
    // Read even after a timeout, so that a daemon which did leave its id is still stopped by the
    // destructor.
    readPid(QStringLiteral("pulse/pid"));
}

// The daemons share one private D-Bus session. A shell starts them in the background in list order
// and writes each one's id to its own file, as in `pipewire & echo $! > '.../pipewire.pid'`.
void PrivatePulse::startPipeWire()
{
    const QStringList daemons{"pipewire", "wireplumber", "pipewire-pulse"};
    QString script;
    QStringList pidFiles;
    for (const QString &daemon : daemons) {
        pidFiles << daemon + QStringLiteral(".pid");
        const QString pidFile = m_runtime.filePath(pidFiles.back());
        script += QStringLiteral("%1 & echo $! > '%2'; ").arg(daemon, pidFile);
    }
    // Keeps the shell running until the daemons exit; otherwise the session and its bus would end
    // as soon as they were launched.
    script += QStringLiteral("wait");
    m_session = std::make_unique<QProcess>();
    m_session->setStandardOutputFile(m_runtime.filePath(QStringLiteral("pipewire.log")));
    m_session->setStandardErrorFile(m_runtime.filePath(QStringLiteral("pipewire.log")));
    m_session->start(QStringLiteral("dbus-run-session"), {"--", "sh", "-c", script});
    if (!m_session->waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-run-session did not start");
        return;
    }
    const bool started = waitForFiles(pidFiles);
    // Comes before the check of `started`, so that the daemons which did come up are stopped even
    // when another did not.
    for (const QString &file : pidFiles)
        readPid(file);
    if (!started) {
        m_error = QStringLiteral("pipewire did not start");
        return;
    }
    // PipeWire's PulseAudio service makes a null sink on request; new streams go to the
    // default sink. The service answers before the session manager has set up the graph,
    // so each request is tried again for a while.
    for (const QStringList &args :
         {QStringList{"load-module", "module-null-sink", "sink_name=nul", "rate=48000",
                      "format=float32le", "channels=2"},
          QStringList{"set-default-sink", "nul"}}) {
        bool done = false;
        // Up to 50 tries with 100 ms between them, about 5 s plus the time `pactl` itself takes;
        // the first try does not wait.
        for (int attempt = 0; attempt < 50 && !done; ++attempt) {
            if (attempt > 0)
                QThread::msleep(100);
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"), args);
            done = pactl.waitForFinished(10000) && pactl.exitCode() == 0;
        }
        if (!done) {
            m_error = QStringLiteral("pactl %1 failed").arg(args.front());
            return;
        }
    }
    // The sink is there once it is listed as the default.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {"get-default-sink"});
        if (pactl.waitForFinished(10000) && pactl.readAllStandardOutput().trimmed() == "nul")
            return;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("the null sink did not become the default");
}

// Besides the given files, the server's socket must exist, as clients cannot connect before that.
bool PrivatePulse::waitForFiles(const QStringList &files)
{
    const auto ready = [&] {
        return QFile::exists(m_runtime.filePath(QStringLiteral("pulse/native")))
               && std::all_of(files.begin(), files.end(), [&](const QString &file) {
                      // The shell creates the pid file before `echo` fills it, so mere existence
                      // could mean an empty file.
                      return QFileInfo(m_runtime.filePath(file)).size() > 0;
                  });
    };
    // Waits for at most 500 * 10 ms = 5 s; the check after the loop still counts files that appear
    // during the last sleep.
    for (int i = 0; i < 500 && !ready(); ++i)
        QThread::msleep(10);
    return ready();
}

void PrivatePulse::readPid(const QString &file)
{
    QFile pidFile(m_runtime.filePath(file));
    if (!pidFile.open(QIODevice::ReadOnly))
        return;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    // Text that is not a number converts to 0, and `kill` takes 0 or a negative id as a whole
    // group of processes, so neither may get into the list.
    if (pid > 0)
        m_pids.push_back(pid);
}

PrivatePulse::~PrivatePulse()
{
    // The last started first: PipeWire's clients before PipeWire itself.
    for (auto pid = m_pids.rbegin(); pid != m_pids.rend(); ++pid) {
        ::kill(pid_t(*pid), SIGTERM);
        // Signal 0 sends nothing and just tells whether the process still exists. Each daemon gets
        // up to 3 s to go before the next is signalled.
        for (int i = 0; i < 300 && ::kill(pid_t(*pid), 0) == 0; ++i)
            QThread::msleep(10);
    }
    // Set for PipeWire alone; once its daemons are gone the shell's `wait` returns and the session
    // ends by itself.
    if (m_session)
        m_session->waitForFinished(3000);
    // A null value means the variable was not set before, which differs from set but empty, so it
    // is removed and not set to an empty string.
    if (m_oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
}

// The thread starts while the members are being initialised, so those that `run()` uses must be
// declared before `m_thread`. The wait below ends after about 5 s even if no chunk has come.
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

// May be called more than once: after the first join the thread is no longer joinable, so the
// destructor's call does nothing further.
void MonitorRecorder::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void MonitorRecorder::run()
{
    // Created inside the thread that uses it, as a QProcess belongs to the thread it is made in.
    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {"-d", "nul.monitor", "--raw", "--format=float32le", "--channels=1",
                 QStringLiteral("--rate=%1").arg(kRate), "--latency-msec=2"});
    if (!parec.waitForStarted(5000))
        return;
    QByteArray pending;
    while (!m_stop) {
        // The short timeout lets the loop notice `m_stop` within about 20 ms when no data comes.
        if (!parec.waitForReadyRead(20))
            continue;
        const Clock::time_point arrived = Clock::now();
        pending += parec.readAll();
        // A read can end in the middle of a float: of 10 bytes, 8 become two samples and 2 stay in
        // `pending` for the next read.
        const qsizetype whole = pending.size() / qsizetype(sizeof(float));
        const auto *data = reinterpret_cast<const float *>(pending.constData());
        m_samples.insert(m_samples.end(), data, data + whole);
        pending.remove(0, whole * qsizetype(sizeof(float)));
        // `end` is the total number of samples up to and including this chunk, the count that
        // `startNear` sets against the arrival time.
        m_chunks.push_back({arrived, qint64(m_samples.size())});
        m_started = true;
    }
    parec.terminate();
    parec.waitForFinished(2000);
}

// Estimates when sample 0 was recorded. Each chunk suggests its arrival time less the duration of
// all samples up to its end. Delays can only make a chunk late, so the earliest suggestion is the
// closest: chunks suggesting 12, 3 and 7 ms give 3 ms. Using chunks soon after `t` keeps drift
// between the sound clock and this one small. Without any chunks the result is
// `time_point::max()`, so callers need a recording that has begun.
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
            // The last chunk meets this condition itself, so `start` is set whenever there is a
            // chunk.
            if (c.arrived + 1000ms >= m_chunks.back().arrived)
                start = std::min(start, fit(c));
        }
    }
    return start;
}

// The position is cut to a whole sample, and a time before the recording's start gives a negative
// index that callers must not use on the samples.
qint64 MonitorRecorder::indexAt(Clock::time_point t) const
{
    return qint64(std::chrono::duration<double>(t - startNear(t)).count() * kRate);
}

// The reverse of `indexAt`, measured from `since`: if the recording began 200 ms before it, sample
// `kRate` / 2 lies at -200 + 500 = 300 ms.
double MonitorRecorder::msOf(qint64 index, Clock::time_point since) const
{
    return std::chrono::duration<double, std::milli>(startNear(since) - since).count()
           + index * 1000.0 / kRate;
}
