// The device outputs on real sound servers of the test's own (a null sink, its monitor
// recorded): which output the engine picks on PipeWire and on PulseAudio, and what reaches
// the sink. Runs in real time, a few seconds a case.
#include "DemoSounds.h"
#include "PrivatePulse.h"

#include "sound/AudioEngine.h"
#include "sound/OutputKinds.h"
#include "sound/PulseOutput.h"
#include "sound/StreamFeed.h"
#include "sound/mdlSndAPI.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(PrivatePulse::Server)

namespace {

using Clock = MonitorRecorder::Clock;
const QString kS1 = QStringLiteral("FB-207S1");

// Why a server cannot be started here, or empty.
QString missingTools(PrivatePulse::Server server)
{
    const QStringList tools = server == PrivatePulse::Server::PulseAudio
                                  ? QStringList{"pulseaudio", "parec"}
                                  : QStringList{"pipewire", "wireplumber", "pipewire-pulse",
                                                "dbus-run-session", "pactl", "parec",
                                                "pw-metadata"};
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + QStringLiteral(" is not installed");
    }
    return {};
}

// The output kind of that name, alone.
std::vector<OutputKind> kindNamed(const QString &name)
{
    std::vector<OutputKind> kinds = deviceOutputKinds();
    std::erase_if(kinds, [&](const OutputKind &k) { return k.name != name; });
    return kinds;
}

// The loudest sample heard from `from` up to `to` (clock times of the recording).
double peakBetween(const MonitorRecorder &rec, Clock::time_point from, Clock::time_point to)
{
    const std::vector<float> &s = rec.samples();
    const qint64 begin = std::clamp<qint64>(rec.indexAt(from), 0, qint64(s.size()));
    const qint64 end = std::clamp<qint64>(rec.indexAt(to), begin, qint64(s.size()));
    double peak = 0;
    for (qint64 k = begin; k < end; ++k)
        peak = std::max(peak, double(std::abs(s[size_t(k)])));
    return peak;
}

// Holds the private PipeWire's graph at `frames` frames a cycle, as another program or the
// user's settings may; false when it cannot.
bool forceQuantum(int frames)
{
    QProcess metadata;
    metadata.start(QStringLiteral("pw-metadata"),
                   {"-n", "settings", "0", "clock.force-quantum", QString::number(frames)});
    return metadata.waitForFinished(10000) && metadata.exitCode() == 0;
}

} // namespace

class TestSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pipeWireHasItsOwnStream();
    void pulseAudioHasTheServersStream();
    void soundAfterThePauseIsMixedAtOnce();
    void speechGoesOnWhileTheBufferGrows_data();
    void speechGoesOnWhileTheBufferGrows();

private:
    // Clicks with the gaps given (the last one followed by its gap too); each must be heard
    // at about full level between its play and the next.
    void clicksAreHeard(const QList<int> &gapsMs);

    QTemporaryDir m_dir;
    QString m_click;
};

void TestSoundServer::init()
{
    m_click = m_dir.filePath(QStringLiteral("click.wav"));
    DemoSounds::writeSound(m_click.toStdString(), DemoSounds::keyClick(44100), 44100,
                           DemoSounds::Encoding::Wave16);
}

void TestSoundServer::cleanup()
{
    CloseAllSnd();
    AudioEngine::instance().startNullOutput();
}

void TestSoundServer::clicksAreHeard(const QList<int> &gapsMs)
{
    std::vector<Clock::time_point> plays;
    MonitorRecorder rec;
    for (int gapMs : gapsMs) {
        plays.push_back(Clock::now());
        PlaySnd(m_click, "S1", false, 0);
        QThread::msleep(ulong(gapMs));
    }
    plays.push_back(Clock::now());
    QThread::msleep(300); // the recording's clock is fitted from what comes after a moment
    rec.stop();
    for (size_t i = 0; i + 1 < plays.size(); ++i) {
        // The click peaks near 0.5 of full scale.
        const double peak = peakBetween(rec, plays[i], plays[i + 1]);
        QVERIFY2(peak > 0.3, qPrintable(QStringLiteral("click %1: peak %2").arg(i).arg(peak)));
    }
}

// Where PipeWire is the sound server, the engine plays through a stream of PipeWire's own,
// also after the stream has left the graph while idle.
void TestSoundServer::pipeWireHasItsOwnStream()
{
    const QString missing = missingTools(PrivatePulse::Server::PipeWire);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    PrivatePulse server(PrivatePulse::Server::PipeWire);
    if (!server.running())
        QSKIP(qPrintable(QStringLiteral("PipeWire cannot start here: ") + server.error()));
    QCOMPARE(AudioEngine::instance().startOutput(deviceOutputKinds()), QStringLiteral("pipewire"));
    clicksAreHeard({300, StreamFeed::kIdleMs + 500, 300});
}

// On PulseAudio, with no PipeWire, the engine plays through the server's stream.
void TestSoundServer::pulseAudioHasTheServersStream()
{
    const QString missing = missingTools(PrivatePulse::Server::PulseAudio);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    PrivatePulse server;
    QVERIFY2(server.running(), qPrintable(server.error()));
    QCOMPARE(AudioEngine::instance().startOutput(deviceOutputKinds()), QStringLiteral("pulse"));
    clicksAreHeard({300, 300});
}

// A sound played on the server's paused stream is mixed as it is played, a buffer of it
// written in place of the silence the stream had queued, before the stream resumes: it does
// not wait for the server to ask for samples again. It is heard in full.
void TestSoundServer::soundAfterThePauseIsMixedAtOnce()
{
    const QString missing = missingTools(PrivatePulse::Server::PulseAudio);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    PrivatePulse server;
    QVERIFY2(server.running(), qPrintable(server.error()));
    QCOMPARE(AudioEngine::instance().startOutput(kindNamed("pulse")), QStringLiteral("pulse"));
    MonitorRecorder rec;
    QThread::msleep(StreamFeed::kIdleMs + 300); // the stream has paused
    const Clock::time_point play = Clock::now();
    PlaySnd(m_click, "S1", false, 0);
    // Before this thread lets anything else run, a buffer of the click is out.
    QVERIFY(AudioEngine::instance().channelState(kS1).positionMs
            >= PulseOutput::kLatencyMs / 2);
    QThread::msleep(300);
    const Clock::time_point end = Clock::now();
    QThread::msleep(300);
    rec.stop();
    QVERIFY(peakBetween(rec, play, end) > 0.3);
}

// An announcement as the console makes it after a quiet while: a waiting pre-announcement
// sound resumes the paused stream, and the server runs out of samples just then (the
// feeding thread is held up longer than the buffer lasts), so that on PulseAudio the buffer
// grows while the stream resumes; then the speech, two sentences with digital silence
// between them. The second sentence is heard to its end. On PulseAudio and on PipeWire's
// PulseAudio service, each through the server's stream; on PipeWire also with its graph
// held at 1024 frames a cycle, more than the service leaves a stream whose buffer was
// changed while it ran (that stream was never asked for samples again).
void TestSoundServer::speechGoesOnWhileTheBufferGrows_data()
{
    QTest::addColumn<PrivatePulse::Server>("kind");
    QTest::addColumn<int>("quantum"); // frames a cycle the graph is held at; 0 for its own
    QTest::newRow("PulseAudio") << PrivatePulse::Server::PulseAudio << 0;
    QTest::newRow("PipeWire") << PrivatePulse::Server::PipeWire << 0;
    QTest::newRow("PipeWire, 1024-frame cycles") << PrivatePulse::Server::PipeWire << 1024;
}

void TestSoundServer::speechGoesOnWhileTheBufferGrows()
{
    QFETCH(PrivatePulse::Server, kind);
    QFETCH(int, quantum);
    const QString missing = missingTools(kind);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    PrivatePulse server(kind);
    if (!server.running() && kind == PrivatePulse::Server::PipeWire)
        QSKIP(qPrintable(QStringLiteral("PipeWire cannot start here: ") + server.error()));
    QVERIFY2(server.running(), qPrintable(server.error()));
    if (quantum > 0)
        QVERIFY(forceQuantum(quantum));
    QCOMPARE(AudioEngine::instance().startOutput(kindNamed("pulse")), QStringLiteral("pulse"));

    const QString chime = m_dir.filePath(QStringLiteral("chime.wav"));
    DemoSounds::writeSound(chime.toStdString(), DemoSounds::tone(800, 0.3, 0.5, 44100), 44100,
                           DemoSounds::Encoding::Wave16);
    constexpr int kSpeechRate = 22050;
    constexpr int kSentence = kSpeechRate / 2; // frames of each sentence, and of the pause
    std::vector<qint16> speech;
    for (int n = 0; n < 3 * kSentence; ++n)
        speech.push_back(n / kSentence == 1 ? 0 : qint16(12000 * std::sin(n * 0.15)));

    MonitorRecorder rec;
    QThread::msleep(StreamFeed::kIdleMs + 300); // the stream has paused
    const int underrunsBefore = PulseOutput::underruns();
    // Once the resumed stream has played a little of the chime, the feeding thread finds the
    // mixer taken for longer than the largest buffer the server keeps for the stream.
    std::thread holdUp([] {
        for (int i = 0; i < 10000; ++i) {
            if (AudioEngine::instance().channelState(QStringLiteral("FB-207S3")).positionMs >= 20)
                break;
            QThread::usleep(200);
        }
        std::lock_guard lock(AudioEngine::instance().mixer().lock());
        QThread::msleep(60);
    });
    PlaySnd(chime, "S3", true, 0);
    holdUp.join();
    const Clock::time_point spoken = Clock::now();
    AudioEngine::instance().playPcm(speech, kSpeechRate);
    for (int i = 0; i < 400 && AudioEngine::instance().pcmPlaying(); ++i)
        QThread::msleep(10);
    QVERIFY2(!AudioEngine::instance().pcmPlaying(), "the speech never ended");
    QThread::msleep(300);
    rec.stop();
    QVERIFY2(PulseOutput::underruns() > underrunsBefore, "the server did not run out of samples");

    // The second sentence: loud samples from the end of the pause on, for its full length.
    const std::vector<float> &s = rec.samples();
    const qint64 from = std::max<qint64>(0, rec.indexAt(spoken));
    qint64 first = -1;
    qint64 loud = 0;
    for (qint64 k = from; k < qint64(s.size()); ++k) {
        if (std::abs(s[size_t(k)]) <= 0.05f)
            continue;
        if (first < 0)
            first = k;
        // After the first sentence and the pause: sample k belongs to the second sentence.
        if (k - first >= 2 * qint64(kSentence) * MonitorRecorder::kRate / kSpeechRate)
            ++loud;
    }
    QVERIFY2(first >= 0, "no speech heard");
    // A sine is above 0.05 of its 0.37 peak most of the time: about 86 % of its samples.
    const qint64 sentence = qint64(kSentence) * MonitorRecorder::kRate / kSpeechRate;
    const QString heard = QStringLiteral("second sentence: %1 loud samples of %2").arg(loud).arg(sentence);
    QVERIFY2(loud > sentence * 3 / 4, qPrintable(heard));
}

QTEST_GUILESS_MAIN(TestSoundServer)
#include "test_sound_server.moc"
