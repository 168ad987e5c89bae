// The server's own output on a real PulseAudio (a private one with a null sink, its
// monitor recorded): the output opens, and a click is heard after each play, also after
// the stream has paused while idle. Runs in real time, about four seconds.
#include "DemoSounds.h"
#include "PrivatePulse.h"

#include "sound/AudioEngine.h"
#include "sound/OutputKinds.h"
#include "sound/StreamFeed.h"
#include "sound/mdlSndAPI.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void clicksAreHeard();
};

void TestSoundServer::clicksAreHeard()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        QSKIP("pulseaudio and parec are not installed");
    QTemporaryDir dir;
    const QString click = dir.filePath(QStringLiteral("click.wav"));
    DemoSounds::writeSound(click.toStdString(), DemoSounds::keyClick(44100), 44100,
                           DemoSounds::Encoding::Wave16);

    PrivatePulse server;
    QVERIFY2(server.running(), qPrintable(server.error()));
    QCOMPARE(AudioEngine::instance().startOutput(deviceOutputKinds()), QStringLiteral("pulse"));
    std::vector<MonitorRecorder::Clock::time_point> plays;
    {
        MonitorRecorder rec;
        // The second play comes after the stream paused, the third while it runs.
        for (int gapMs : {StreamFeed::kIdleMs + 500, 300, 300}) {
            plays.push_back(MonitorRecorder::Clock::now());
            PlaySnd(click, "S1", false, 0);
            QThread::msleep(gapMs);
        }
        rec.stop();
        AudioEngine::instance().startNullOutput();

        const std::vector<float> &s = rec.samples();
        for (size_t i = 0; i < plays.size(); ++i) {
            const qint64 from = std::max<qint64>(0, rec.indexAt(plays[i]));
            const qint64 to = i + 1 < plays.size() ? rec.indexAt(plays[i + 1]) : qint64(s.size());
            double peak = 0;
            for (qint64 k = from; k < std::min<qint64>(to, qint64(s.size())); ++k)
                peak = std::max(peak, double(std::abs(s[size_t(k)])));
            // The click peaks near 0.5 of full scale.
            QVERIFY2(peak > 0.3, qPrintable(QStringLiteral("play %1: peak %2").arg(i).arg(peak)));
        }
    }
}

QTEST_GUILESS_MAIN(TestSoundServer)
#include "e2e_sound_server.moc"
