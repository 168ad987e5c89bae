#include "announce/SpeechJapanese.h"
#include "announce/SpeechReading.h"
#include "announce/SpeechSynth.h"
#include "announce/VoiceDialog.h"
#include "platform/SideSettings.h"
#include "sound/PcmVoice.h"

#include "ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <espeak-ng/speak_lib.h>

namespace {

// A voice that keeps what it was handed.
class RecordingVoice final : public PcmVoice
{
public:
    void play(std::vector<qint16> samples, int sampleRate) override
    {
        plays.push_back(std::move(samples));
        rate = sampleRate;
        playing = true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    bool isPlaying() const override { return playing; }

    std::vector<std::vector<qint16>> plays;
    int rate = 0;
    int stops = 0;
    bool playing = false;
};

double rms(const std::vector<qint16> &pcm)
{
    double sum = 0;
    for (qint16 s : pcm)
        sum += double(s) * s;
    return pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
}

const QString kLine = QStringLiteral("次は、市役所前です。");

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void synthesisMakesSpeech();
    void leadingSilence_data();
    void leadingSilence();
    void engineSpeaksTheNewestLine();
    void stopCutsSpeechOff();
    void voiceSettingsKeptInTheirFile();
    void voiceSettingThatCannotBeSavedIsReported();
    void voiceFileThatIsNotPlainIsPassedOver_data();
    void voiceFileThatIsNotPlainIsPassedOver();

private:
    // Lets the PCM of finished syntheses reach the voice.
    static void deliver(JapaneseSpeech &engine)
    {
        engine.waitUntilIdle();
        QCoreApplication::sendPostedEvents();
    }
    QTemporaryDir m_dir;
};

void TestSpeech::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    QTest::newRow("announcement") << kLine << QStringLiteral("ツギワ、シヤクショマエデス。");
    QTest::newRow("long vowels as spoken")
        << QStringLiteral("お忘れ物のないようご注意ください。")
        << QStringLiteral("オワスレモノノナイヨーゴチューイクダサイ。");
    QTest::newRow("unknown word keeps its letters")
        << QStringLiteral("JR東浜駅前") << QStringLiteral("JRトーノハマエキマエ");
}

void TestSpeech::reading()
{
    QFETCH(QString, text);
    QFETCH(QString, kana);
    SpeechReading reading;
    QVERIFY(reading.load());
    QCOMPARE(reading.kana(text), kana);
}

void TestSpeech::synthesisMakesSpeech()
{
    QVERIFY(SpeechSynth::start());
    QCOMPARE(SpeechSynth::sampleRate(), 22050);
    // eSpeak's Japanese voice is the one in force (its language after a priority byte).
    const espeak_VOICE *current = espeak_GetCurrentVoice();
    QVERIFY(current && current->languages);
    QCOMPARE(QByteArray(current->languages + 1), QByteArray("ja"));
    std::vector<qint16> pcm;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"), VoiceSettings{}, pcm));
    const double seconds = double(pcm.size()) / SpeechSynth::sampleRate();
    QVERIFY2(seconds > 1.0 && seconds < 3.0, qPrintable(QString::number(seconds)));
    QVERIFY2(rms(pcm) > 500, qPrintable(QString::number(rms(pcm))));
    // eSpeak's own leading silence is left out: the speech starts with its first sound.
    QVERIFY(pcm.front() != 0);

    // A faster voice says the same in less time.
    std::vector<qint16> fast;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"),
                                    VoiceSettings{350, 50, 100}, fast));
    QVERIFY(fast.size() < pcm.size() * 3 / 4);
}

// Only the zeros before the first sound count as leading silence; quiet samples and
// zeros after the first sound stay.
void TestSpeech::leadingSilence_data()
{
    QTest::addColumn<QList<qint16>>("samples");
    QTest::addColumn<int>("silent");

    QTest::newRow("nothing") << QList<qint16>{} << 0;
    QTest::newRow("all silent") << QList<qint16>{0, 0, 0} << 3;
    QTest::newRow("sound first") << QList<qint16>{-1, 0, 0} << 0;
    QTest::newRow("stops at the first sound") << QList<qint16>{0, 0, 1, 0, 0, 7} << 2;
    QTest::newRow("negative sound") << QList<qint16>{0, -3, 0} << 1;
}

void TestSpeech::leadingSilence()
{
    QFETCH(QList<qint16>, samples);
    QFETCH(int, silent);
    QCOMPARE(SpeechSynth::leadingSilence(samples.constData(), size_t(samples.size())), size_t(silent));
}

void TestSpeech::engineSpeaksTheNewestLine()
{
    RecordingVoice voice;
    JapaneseSpeech engine(voice, m_dir.filePath(QStringLiteral("voice.ini")));
    QVERIFY(engine.start());

    engine.speak(QStringLiteral("次は、終点、奥沢温泉です。お忘れ物のないようご注意ください。"));
    engine.speak(kLine);
    QCOMPARE(engine.state(), int(SpeechEngine::Speaking));
    deliver(engine);

    // Only the newest line reaches the voice, and it is the whole line (eSpeak's length
    // varies by a few samples from run to run).
    QCOMPARE(voice.plays.size(), size_t(1));
    QCOMPARE(voice.rate, 22050);
    std::vector<qint16> expected;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"), VoiceSettings{},
                                    expected));
    const double ratio = double(voice.plays[0].size()) / double(expected.size());
    QVERIFY2(ratio > 0.98 && ratio < 1.02, qPrintable(QString::number(ratio)));
    QVERIFY(voice.isPlaying());
}

void TestSpeech::stopCutsSpeechOff()
{
    RecordingVoice voice;
    JapaneseSpeech engine(voice, m_dir.filePath(QStringLiteral("voice.ini")));
    QVERIFY(engine.start());

    engine.speak(kLine);
    deliver(engine);
    QVERIFY(voice.isPlaying());
    engine.stop();
    QVERIFY(!voice.isPlaying());
    QCOMPARE(engine.state(), int(SpeechEngine::Idle));

    // Stopped before the words were ready: they never play.
    voice.plays.clear();
    engine.speak(kLine);
    engine.stop();
    deliver(engine);
    QVERIFY(voice.plays.empty());
    QVERIFY(!voice.isPlaying());
}

void TestSpeech::voiceSettingsKeptInTheirFile()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.ini"));
    QCOMPARE(loadVoiceSettings(path), VoiceSettings{});

    // The dialog's values are what its test button speaks with and what is saved.
    VoiceSettings tried;
    VoiceDialog withTrial(nullptr, VoiceSettings{220, 70, 150},
                          [&tried](const VoiceSettings &s) { tried = s; });
    withTrial.testVoice();
    QCOMPARE(tried, (VoiceSettings{220, 70, 150}));

    RecordingVoice voice;
    {
        JapaneseSpeech engine(voice, path);
        QVERIFY(engine.start());
        engine.setVoiceSettings(withTrial.settings());
    }
    JapaneseSpeech reopened(voice, path);
    QVERIFY(reopened.start());
    QCOMPARE(reopened.voiceSettings(), (VoiceSettings{220, 70, 150}));

    // Values out of range, edited by hand, are brought into range.
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("Voice/Rate"), 9999);
        file.setValue(QStringLiteral("Voice/Pitch"), QStringLiteral("high"));
    }
    QCOMPARE(loadVoiceSettings(path), (VoiceSettings{VoiceLimits::kRateMax, 50, 150}));
}

QTEST_MAIN(TestSpeech)
// A settings file that cannot be written (a folder stands in its place): the voice is
// used all the same, and the user is told that it will not be kept.
void TestSpeech::voiceSettingThatCannotBeSavedIsReported()
{
    ScriptedHost host;
    const QString path = m_dir.filePath(QStringLiteral("blocked.ini"));
    QVERIFY(QDir().mkpath(path));
    RecordingVoice voice;
    JapaneseSpeech engine(voice, path);
    QVERIFY(engine.start());
    engine.setVoiceSettings(VoiceSettings{220, 70, 150});
    QCOMPARE(engine.voiceSettings(), (VoiceSettings{220, 70, 150}));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text,
             QStringLiteral("音声の設定を保存できません。次に起動したときは元の設定に戻ります。\r\nファイル：") + path);
}

void TestSpeech::voiceFileThatIsNotPlainIsPassedOver_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("too large") << "large";
}

// A FIFO in the voice file's place would block the start for good, a huge file would be
// read whole: neither is opened; the engine starts with the default voice and leaves it be.
void TestSpeech::voiceFileThatIsNotPlainIsPassedOver()
{
    QFETCH(QString, kind);
    ScriptedHost host;
    const QString path = m_dir.filePath(kind + QStringLiteral(".voice.ini"));
    QByteArray large;
    if (kind == u"fifo") {
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
    } else {
        large = "[Voice]\nRate=300\n" + QByteArray(SideSettings::kMaxIniBytes, '#');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(large);
    }

    QCOMPARE(loadVoiceSettings(path), VoiceSettings{});
    QVERIFY(!saveVoiceSettings(path, VoiceSettings{220, 70, 150}));
    const QFileInfo info(path);
    if (kind == u"fifo") {
        QVERIFY(info.exists() && !info.isFile());
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), large);
    }
}

#include "tst_speech.moc"
