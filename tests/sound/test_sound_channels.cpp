#include "SoundFixture.h"

#include "sound/PcmVoice.h"
#include "sound/mdlSndAPI.h"

#include <QFile>
#include <QTest>

namespace {

const QString kS1 = QStringLiteral("FB-207S1");
const QString kS2 = QStringLiteral("FB-207S2");

AudioEngine::ChannelState state(const QString &channel)
{
    return AudioEngine::instance().channelState(channel);
}

} // namespace

class TestSoundChannels : public QObject
{
    Q_OBJECT

private slots:
    void endingChoosesType_data();
    void endingChoosesType();
    void missingFileLeavesChannel_data();
    void missingFileLeavesChannel();
    void newSoundCutsOffOld();
    void waitingPlayBlocksForItsLength_data();
    void waitingPlayBlocksForItsLength();
    void nonWaitingPlayRestartsFromStart();
    void closeAllClosesTheFourChannels();
    void refusedOpenIsSilent_data();
    void refusedOpenIsSilent();
    void speechVoicePlaysBesideChannels();
};

// Only the last three characters of the name count, in any case, blanks trimmed. The
// channel held a running sound before: a recognised sound replaces it, anything else
// leaves the channel closed and silent.
void TestSoundChannels::endingChoosesType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("plays");

    QTest::newRow("wav") << "a.wav" << "wav" << true;
    QTest::newRow("WAV") << "b.WAV" << "wav" << true;
    QTest::newRow("Mp3") << "c.Mp3" << "mp3" << true;
    QTest::newRow("mid") << "d.mid" << "mid" << true;
    QTest::newRow("MiD") << "e.MiD" << "mid" << true;
    QTest::newRow("wav without a dot") << "soundwav" << "wav" << true;
    QTest::newRow(".wave") << "f.wave" << "wav" << false;
    QTest::newRow("blank after wav") << "g.wav " << "wav" << false;
    QTest::newRow("ogg") << "h.ogg" << "wav" << false;
    QTest::newRow("no ending") << "wa" << "wav" << false;
}

void TestSoundChannels::endingChoosesType()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(bool, plays);
    SoundFixture f;
    const QString running = f.toneFile("running.wav", 2.0);
    PlaySnd(running, "S1", false, 0);
    f.host->advance(100);

    QString file;
    if (content == "wav")
        file = f.toneFile(name, 1.0);
    else if (content == "mp3")
        file = f.toneFile(name, 1.0, DemoSounds::Encoding::Mp3);
    else
        file = f.midiFile(name);
    PlaySnd(file, "S1", false, 0);
    f.host->advance(200);

    const AudioEngine::ChannelState s = state(kS1);
    QCOMPARE(s.open, plays);
    QCOMPARE(s.playing, plays);
    QCOMPARE(s.path, plays ? file : QString());
    if (plays)
        QVERIFY(f.recentRms(100) > 0.01);
    else
        QCOMPARE(f.recentRms(100), 0.0);
    QVERIFY(f.host->messages.isEmpty());
}

// An empty slot or a file deleted since it was chosen sends nothing: the channel's
// sound keeps running.
void TestSoundChannels::missingFileLeavesChannel_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty path") << true;
    QTest::newRow("deleted file") << false;
}

void TestSoundChannels::missingFileLeavesChannel()
{
    QFETCH(bool, empty);
    SoundFixture f;
    const QString running = f.toneFile("running.wav", 2.0);
    PlaySnd(running, "S1", false, 0);
    f.host->advance(100);

    QString gone;
    if (!empty) {
        gone = f.toneFile("gone.wav", 1.0);
        QFile::remove(gone);
    }
    PlaySnd(gone, "S1", true, 0);

    QCOMPARE(f.host->monotonicMs(), 100);
    f.host->advance(100);
    const AudioEngine::ChannelState s = state(kS1);
    QVERIFY(s.playing);
    QCOMPARE(s.path, running);
    QCOMPARE(s.positionMs, 200);
    QVERIFY(f.recentRms(100) > 0.3);
}

void TestSoundChannels::newSoundCutsOffOld()
{
    SoundFixture f;
    const QString first = f.toneFile("first.wav", 2.0);
    const QString second = f.toneFile("second.wav", 0.5);
    PlaySnd(first, "S2", false, 0);
    f.host->advance(300);
    PlaySnd(second, "S2", false, 0);
    f.host->advance(600);

    // The second sound ran its 500 ms and ended; the first one is gone, not resumed.
    const AudioEngine::ChannelState s = state(kS2);
    QVERIFY(s.open);
    QVERIFY(!s.playing);
    QCOMPARE(s.path, second);
    QCOMPARE(f.recentRms(100), 0.0);
    QCOMPARE(AudioEngine::instance().openChannels(), QStringList{kS2});
}

void TestSoundChannels::waitingPlayBlocksForItsLength_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("lengthMs");

    QTest::newRow("wav") << "wav" << 0 << 500;
    QTest::newRow("wav, then a pause") << "wav" << 250 << 500;
    QTest::newRow("mp3") << "mp3" << 0 << 500;
    // Five eighth notes at 120 beats a minute, then a quarter note's rest.
    QTest::newRow("mid") << "mid" << 0 << 1750;
}

void TestSoundChannels::waitingPlayBlocksForItsLength()
{
    QFETCH(QString, kind);
    QFETCH(int, pauseMs);
    QFETCH(int, lengthMs);
    SoundFixture f;
    const QString file = kind == "mid" ? f.midiFile("w.mid")
                         : kind == "mp3" ? f.toneFile("w.mp3", 0.5, DemoSounds::Encoding::Mp3)
                                         : f.toneFile("w.wav", 0.5);
    PlaySnd(file, "S2", true, pauseMs);

    // Returned once the sound had ended, within one wait slice, and after the pause.
    const qint64 elapsed = f.host->monotonicMs();
    QVERIFY2(elapsed >= lengthMs + pauseMs && elapsed <= lengthMs + pauseMs + 30,
             qPrintable(QString::number(elapsed)));
    if (pauseMs > 0)
        QCOMPARE(f.host->sleeps.last(), pauseMs);
    // The wait slept in slices instead of spinning.
    QVERIFY(f.host->sleeps.size() < 2 + lengthMs / 5);
    const AudioEngine::ChannelState s = state(kS2);
    QVERIFY(s.open);
    QVERIFY(!s.playing);
    // What was heard: the sound for (nearly) its whole length, then silence.
    const std::vector<float> &heard = f.output->captured();
    const size_t soundEnd = size_t(lengthMs - 20) * SoundFixture::kOutputRate / 1000 * 2;
    QVERIFY(heard.size() > soundEnd);
    double energy = 0;
    for (size_t i = 0; i < soundEnd; ++i)
        energy += heard[i] * heard[i];
    QVERIFY(energy / soundEnd > 1e-4);
}

void TestSoundChannels::nonWaitingPlayRestartsFromStart()
{
    SoundFixture f;
    const QString file = f.toneFile("again.wav", 1.0);
    PlaySnd(file, "S1", false, 0);
    QCOMPARE(f.host->monotonicMs(), 0); // returned at once
    f.host->advance(600);
    QCOMPARE(state(kS1).positionMs, 600);

    PlaySnd(file, "S1", false, 0);
    QCOMPARE(state(kS1).positionMs, 0);
    f.host->advance(600);
    // Still playing at 1.2 s into a 1 s sound: it started over.
    QVERIFY(state(kS1).playing);
    QVERIFY(f.recentRms(100) > 0.3);
    f.host->advance(500);
    QVERIFY(!state(kS1).playing);
}

void TestSoundChannels::closeAllClosesTheFourChannels()
{
    SoundFixture f;
    const QString file = f.toneFile("all.wav", 1.0);
    for (const char *tag : {"S1", "S2", "S3", "S4", "S5"})
        PlaySnd(file, QLatin1StringView(tag), false, 0);
    QCOMPARE(AudioEngine::instance().openChannels(),
             (QStringList{"FB-207S1", "FB-207S2", "FB-207S3", "FB-207S4", "FB-207S5"}));

    CloseAllSnd();
    QCOMPARE(AudioEngine::instance().openChannels(), QStringList{"FB-207S5"});
    f.host->advance(100);
    // Only the fifth channel is left to be heard: one tone at half scale.
    QVERIFY2(std::abs(f.recentRms(50) - 0.5 / std::sqrt(2.0)) < 0.01, qPrintable(QString::number(f.recentRms(50))));
}

// A file with the right ending that does not decode plays nothing, says nothing, and
// leaves the channel closed (the running sound stopped with the close).
void TestSoundChannels::refusedOpenIsSilent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray wave;
    {
        SoundFixture f;
        QFile file(f.toneFile("x.wav", 0.5));
        file.open(QIODevice::ReadOnly);
        wave = file.readAll();
    }
    QTest::newRow("empty wav") << "e.wav" << QByteArray();
    QTest::newRow("text as mp3") << "t.mp3" << QByteArray("this is not a sound\r\n");
    QTest::newRow("wave header only") << "h.wav" << wave.left(44);
    QTest::newRow("wave as mid") << "w.mid" << wave;
    QTest::newRow("midi cut short") << "c.mid"
                                    << QByteArray(reinterpret_cast<const char *>(
                                                      DemoSounds::stepMelodyMidi().data()),
                                                  30);
}

void TestSoundChannels::refusedOpenIsSilent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    SoundFixture f;
    PlaySnd(f.toneFile("running.wav", 2.0), "S3", false, 0);
    PlaySnd(f.bytesFile(name, bytes), "S3", true, 0);
    f.host->advance(100);

    QVERIFY(!state("FB-207S3").open);
    QCOMPARE(f.recentRms(100), 0.0);
    QVERIFY(f.host->messages.isEmpty());
    QCOMPARE(f.host->monotonicMs(), 100); // a refused waiting play does not wait
}

void TestSoundChannels::speechVoicePlaysBesideChannels()
{
    SoundFixture f;
    PlaySnd(f.toneFile("chime.wav", 2.0), "S3", false, 0);
    const std::vector<float> tone = DemoSounds::tone(1000, 1.0, 0.25, 22050);
    std::vector<qint16> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        pcm[i] = qint16(std::lround(tone[i] * 32767));

    speechVoice().play(pcm, 22050);
    QVERIFY(speechVoice().isPlaying());
    f.host->advance(500);
    QVERIFY(speechVoice().isPlaying());
    f.host->advance(600);
    QVERIFY(!speechVoice().isPlaying());
    QVERIFY(state("FB-207S3").playing); // the channel's sound went on

    speechVoice().play(pcm, 22050);
    speechVoice().stop();
    QVERIFY(!speechVoice().isPlaying());
    f.host->advance(100);
    // Only the chime is left: one half-scale tone.
    QVERIFY2(std::abs(f.recentRms(50) - 0.5 / std::sqrt(2.0)) < 0.01, qPrintable(QString::number(f.recentRms(50))));
}

QTEST_GUILESS_MAIN(TestSoundChannels)
#include "test_sound_channels.moc"
