/*
 * Runs the announcement speech from text to samples: kana readings, the eSpeak NG and Open JTalk
 * synthesizers, the engine that hands finished sound to a voice, the voice dialog, and the files
 * that keep settings and dictionary. The synthesizers are real, but a recording voice takes the
 * sound, so the tests judge sample counts, loudness and runs of zeros. Finished syntheses reach
 * the voice through posted events, so a test waits for the engine and then drains the event queue
 * before it looks. One temporary directory serves the whole class, so file names must not clash
 * between tests. Open JTalk cases are skipped where the program or a voice is not found.
 */
#include "announce/OpenJTalk.h"
#include "announce/SpeechJapanese.h"
#include "announce/SpeechPcm.h"
#include "announce/SpeechReading.h"
#include "announce/SpeechSynth.h"
#include "announce/VoiceDialog.h"
#include "announce/mdlM_Tape.h"
#include "platform/Cp932.h"
#include "platform/SideSettings.h"
#include "sound/PcmVoice.h"

#include "ScriptedHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <cmath>

#include <espeak-ng/speak_lib.h>

namespace {

// A voice that keeps what it was handed.
class RecordingVoice final : public PcmVoice
{
public:
    // Nothing here ever ends playback by itself: after a call, isPlaying stays true until stop, so
    // a test needs no timing.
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

    // One entry per play call, in order, so the size tells how many lines have reached the voice.
    std::vector<std::vector<qint16>> plays;
    // The rate of the latest play call only; 0 until the first.
    int rate = 0;
    int stops = 0;
    bool playing = false;
};

// InitTape wants a frame to report to; the speech tests look at nothing it is told.
class NoFrame final : public TapeFrame
{
public:
    void setTapeFrameEnabled(bool) override {}
    void setTapeFrameCaption(const QString &) override {}
    void setTapeButtonsEnabled(bool) override {}
};

// Root mean square, the loudness measure of these tests: {3, -4} gives sqrt(25 / 2), about 3.5.
// The sum is a double because one square can reach 2^30, and a few of those would overflow an int.
// Empty input gives 0 instead of a division by zero.
double rms(const std::vector<qint16> &pcm)
{
    double sum = 0;
    for (qint16 s : pcm)
        sum += double(s) * s;
    return pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
}

// The longest run of zero samples, and where it ends.
struct Silence
{
    size_t length = 0;
    // One past the last zero of the run, so begin() + end is the first sample after the pause.
    size_t end = 0;
};
// run counts the zeros that end at sample i. The strict comparison keeps the first of equally long
// runs: {5, 0, 0, 7, 0, 0} gives length 2, end 3. Without any zero both stay 0.
Silence longestSilence(const std::vector<qint16> &pcm)
{
    Silence longest;
    size_t run = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        run = pcm[i] == 0 ? run + 1 : 0;
        if (run > longest.length)
            longest = {run, i + 1};
    }
    return longest;
}

// Its kana, ツギワ、シヤクショマエデス。, is written out again in the tests that synthesize it directly; the two
// must change together.
const QString kLine = QStringLiteral("次は、市役所前です。");

// A WAV file's bytes: `channels`, `bits`, and the data chunk's length as written.
QByteArray wav(const std::vector<qint16> &samples, int rate, int channels = 1, int bits = 16,
               quint32 dataLength = 0)
{
    // The explicit length keeps the four zero bytes of the RIFF size; taken as a plain C string
    // the literal would end after "RIFF". The RIFF size stays 0 in the finished bytes.
    QByteArray out("RIFF\0\0\0\0WAVEfmt ", 16);
    const auto le32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto le16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    // The length of the fmt chunk's body, the six fields that follow. With the 16 bytes above and
    // the data chunk's 8, the header comes to 44 bytes.
    le32(16);
    le16(1);
    le16(quint16(channels));
    le32(quint32(rate));
    // Bytes per second, then bytes per frame: 48000 Hz, mono, 16 bits gives 96000 and 2.
    le32(quint32(rate * channels * bits / 8));
    le16(quint16(channels * bits / 8));
    le16(quint16(bits));
    out += "data";
    // A dataLength of 0 stands for the true length. Samples are written as two bytes each whatever
    // `bits` says, so the 8-bit case differs in its header only.
    le32(dataLength ? dataLength : quint32(samples.size() * 2));
    for (qint16 s : samples)
        le16(quint16(s));
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase, and takes the rows of
// a test from the slot of the same name ending in _data.
class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reading_data();
    void reading();
    void synthesisMakesSpeech();
    void leadingSilence_data();
    void leadingSilence();
    void longWordsAreBroken();
    void engineSpeaksTheNewestLine();
    void stopCutsSpeechOff();
    void stepSpeaksALineMadeAhead_data();
    void stepSpeaksALineMadeAhead();
    void openJTalkSpeaksTheReadings();
    void openJTalkWithoutAVoiceLeavesESpeak();
    void englishFollowsTheJapanese();
    void openJTalkVoicesFound();
    void openJTalkArguments_data();
    void openJTalkArguments();
    void wavFiles_data();
    void wavFiles();
    void pcmTrimmedAndResampled();
    void dialogEditsVoiceAndDictionary();
    void dictionaryKeptAndReadAgain();
    void voiceSettingsKeptInTheirFile();
    void voiceSettingThatCannotBeSavedIsReported();
    void voiceFileThatIsNotPlainIsPassedOver_data();
    void voiceFileThatIsNotPlainIsPassedOver();

private:
    // Lets the PCM of finished syntheses reach the voice.
    static void deliver(JapaneseSpeech &engine)
    {
        // The order matters: the wait lets the background work post its result, and only then is
        // there something to deliver. No event loop runs inside a test, so without the second call
        // the result would stay queued.
        engine.waitUntilIdle();
        QCoreApplication::sendPostedEvents();
    }
    // The settings file of an engine that speaks with `voice`, English after it or not.
    QString settingsFor(JapaneseVoice voice, bool english = false);
    // The folder with an Open JTalk voice, or "" (the test is then skipped).
    QString openJTalkVoices() const;

    // Shared by all the tests and removed with the test object.
    QTemporaryDir m_dir;
    QString m_noVoices; // an empty folder of voices
};

// The folder must stay empty for the whole run, since tests of a missing Open JTalk voice pass it
// as the place to search.
void TestSpeech::initTestCase()
{
    m_noVoices = m_dir.filePath(QStringLiteral("no-voices"));
    QVERIFY(QDir().mkpath(m_noVoices));
}

QString TestSpeech::settingsFor(JapaneseVoice voice, bool english)
{
    // Numbers the files voice1.ini, voice2.ini and so on over all tests, so that no engine starts
    // with what another one saved.
    static int made = 0;
    const QString path = m_dir.filePath(QStringLiteral("voice%1.ini").arg(++made));
    VoiceSettings settings;
    settings.voice = voice;
    settings.english = english;
    saveVoiceSettings(path, settings);
    return path;
}

// Both the program and a voice are needed. The usual voice folder is tried first, then the one
// named at build time; the first that holds a voice wins.
QString TestSpeech::openJTalkVoices() const
{
    if (!OpenJTalk::find())
        return {};
    for (const QString &folder : {OpenJTalk::kVoiceFolder, QStringLiteral(FB207_TEST_VOICE_DIR)})
        if (!OpenJTalk::voicesIn(folder).isEmpty())
            return folder;
    return {};
}

// A macro because QSKIP returns from the function it stands in; inside a helper it would leave
// only the helper. It also declares `folder` in the caller's scope, and as several statements it
// cannot be the body of an if without braces.
#define REQUIRE_OPEN_JTALK(folder)                                                                   \
    const QString folder = openJTalkVoices();                                                       \
    if (folder.isEmpty())                                                                           \
        QSKIP("Open JTalk or a voice for it is not installed here (packages open-jtalk, "           \
              "open-jtalk-mecab-naist-jdic; hts-voice-nitech-jp-atr503-m001 from bookworm contrib, "\
              "which fetch_test_voice.sh could not fetch): the Open JTalk path is not tested");

void TestSpeech::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    QTest::newRow("announcement") << kLine << QStringLiteral("ツギワ、シヤクショマエデス。");
    // Vowels are written as heard: よう becomes ヨー and 注意 becomes チューイ, as the particle は becomes ワ
    // in the row above.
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
    // A failed load ends the row here instead of showing up as a wrong reading.
    QVERIFY(reading.load());
    QCOMPARE(reading.kana(text), kana);
}

void TestSpeech::synthesisMakesSpeech()
{
    // Comes before the sample rate and the current voice are asked for, as both belong to a
    // started eSpeak.
    QVERIFY(SpeechSynth::start());
    QCOMPARE(SpeechSynth::sampleRate(), 22050);
    // eSpeak's Japanese voice is the one in force (its language after a priority byte).
    const espeak_VOICE *current = espeak_GetCurrentVoice();
    QVERIFY(current && current->languages);
    QCOMPARE(QByteArray(current->languages + 1), QByteArray("ja"));
    std::vector<qint16> pcm;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"), VoiceSettings{}, pcm));
    const double seconds = double(pcm.size()) / SpeechSynth::sampleRate();
    // Between 22050 and 66150 samples: wide enough for differences in timing, narrow enough to
    // catch a cut or repeated sentence.
    QVERIFY2(seconds > 1.0 && seconds < 3.0, qPrintable(QString::number(seconds)));
    // 500 is about 1.5 percent of full scale, so silence or a faint hiss fails.
    QVERIFY2(rms(pcm) > 500, qPrintable(QString::number(rms(pcm))));
    // eSpeak's own leading silence is left out: the speech starts with its first sound.
    QVERIFY(pcm.front() != 0);

    // A faster voice says the same in less time.
    VoiceSettings fast;
    fast.rate = 350;
    std::vector<qint16> quick;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"), fast, quick));
    // More than a quarter of the samples must go: a line of 40000 would have to come out below
    // 30000.
    QVERIFY(quick.size() < pcm.size() * 3 / 4);

    // English goes to the English voice, and the Japanese one is in force again for the next line.
    std::vector<qint16> english;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("The next stop is Bokoi."), VoiceSettings{}, english, {},
                                    SpeechSynth::Language::English));
    QVERIFY(rms(english) > 500);
    // Asks eSpeak afresh at each call, since the voice in force changes between the two checks. No
    // voice gives an empty name, which fails both.
    const auto language = [] {
        const espeak_VOICE *voice = espeak_GetCurrentVoice();
        return voice && voice->languages ? QByteArray(voice->languages + 1) : QByteArray();
    };
    QVERIFY2(language().startsWith("en"), language().constData());
    std::vector<qint16> again;
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"), VoiceSettings{}, again));
    QCOMPARE(language(), QByteArray("ja"));
    // Within a tenth of the first length: a rate left over from the fast line, or a voice left
    // over from the English one, would show here.
    QVERIFY(double(again.size()) / double(pcm.size()) > 0.9 && double(again.size()) / double(pcm.size()) < 1.1);
}

// Only the zeros before the first sound count as leading silence; quiet samples and
// zeros after the first sound stay.
void TestSpeech::leadingSilence_data()
{
    QTest::addColumn<QList<qint16>>("samples");
    QTest::addColumn<int>("silent");

    QTest::newRow("nothing") << QList<qint16>{} << 0;
    // Without any sound the count is the full length, so dropping that many samples leaves
    // nothing.
    QTest::newRow("all silent") << QList<qint16>{0, 0, 0} << 3;
    QTest::newRow("sound first") << QList<qint16>{-1, 0, 0} << 0;
    QTest::newRow("stops at the first sound") << QList<qint16>{0, 0, 1, 0, 0, 7} << 2;
    QTest::newRow("negative sound") << QList<qint16>{0, -3, 0} << 1;
}

void TestSpeech::leadingSilence()
{
    QFETCH(QList<qint16>, samples);
    QFETCH(int, silent);
    // The empty row passes length 0, for which no sample may be read.
    QCOMPARE(SpeechSynth::leadingSilence(samples.constData(), size_t(samples.size())), size_t(silent));
}

// A text that took eSpeak NG down (a letter and a dot before 60 kana, found by the fuzz
// target) is spoken; everyday lines reach eSpeak as they are.
void TestSpeech::longWordsAreBroken()
{
    // Kana take three bytes each in UTF-8: the longest stretch between stops here has 17 kana, 51
    // bytes, and must come back unbroken.
    const QString everyday = QStringLiteral("ゴジョーシャアリガトーゴザイマス。コノバスワ、ムロランフェリーターミナルユキデス。");
    QCOMPARE(SpeechSynth::breakLongWords(everyday), everyday);
    // The dot after a letter, a symbol and a replacement character stay inside eSpeak's word.
    for (const QString &deadly : {QStringLiteral("1111.O.") + QString(60, QChar(u'ア')) + QStringLiteral("18030"),
                                  QStringLiteral("1111.O.") + QString(30, QChar(u'イ')) + QStringLiteral("㍼")
                                      + QString(30, QChar(u'ト')) + QChar(0xFFFD) + QString(30, QChar(u'グ'))}) {
        const QString broken = SpeechSynth::breakLongWords(deadly);
        // Split at white space and the Japanese stops only, because the ASCII dot does not end
        // eSpeak's word. The limit is in bytes: 60 kana alone make 180.
        for (const QString &word : broken.split(QRegularExpression(QStringLiteral("[\\s。、]")), Qt::SkipEmptyParts))
            QVERIFY2(word.toUtf8().size() <= SpeechSynth::kMaxWordBytes, qPrintable(word));
        // The test texts hold no spaces of their own, so this proves that breaking only inserts
        // spaces and loses or reorders nothing.
        QCOMPARE(QString(broken).remove(u' '), deadly);
        std::vector<qint16> pcm;
        // Given the unbroken text, so synthesize has to cope with it by itself, without help from
        // its caller.
        QVERIFY(SpeechSynth::synthesize(deadly, VoiceSettings{}, pcm));
        QVERIFY(!pcm.empty());
    }
}

void TestSpeech::engineSpeaksTheNewestLine()
{
    RecordingVoice voice;
    JapaneseSpeech engine(voice, settingsFor(JapaneseVoice::ESpeak));
    QVERIFY(engine.start());

    // No event is processed between the two calls. Even if this line is finished by then, its
    // result is still undelivered and has to be dropped once the newer line is asked for.
    engine.speak(QStringLiteral("次は、終点、奥沢温泉です。お忘れ物のないようご注意ください。"));
    engine.speak(kLine);
    // The state is Speaking from the request on, before any sound has reached the voice.
    QCOMPARE(engine.state(), int(SpeechEngine::Speaking));
    deliver(engine);

    // Only the newest line reaches the voice, and it is the whole line (eSpeak's length
    // varies by a few samples from run to run).
    QCOMPARE(voice.plays.size(), size_t(1));
    QCOMPARE(voice.rate, 22050);
    std::vector<qint16> expected;
    // Synthesized from kana written out here, so the engine's own reading step is checked along
    // with the length.
    QVERIFY(SpeechSynth::synthesize(QStringLiteral("ツギワ、シヤクショマエデス。"), VoiceSettings{},
                                    expected));
    const double ratio = double(voice.plays[0].size()) / double(expected.size());
    QVERIFY2(ratio > 0.98 && ratio < 1.02, qPrintable(QString::number(ratio)));
    QVERIFY(voice.isPlaying());
}

void TestSpeech::stopCutsSpeechOff()
{
    RecordingVoice voice;
    JapaneseSpeech engine(voice, settingsFor(JapaneseVoice::ESpeak));
    QVERIFY(engine.start());

    engine.speak(kLine);
    deliver(engine);
    QVERIFY(voice.isPlaying());
    // Has to reach both sides: the voice falls silent and the engine returns to Idle.
    engine.stop();
    QVERIFY(!voice.isPlaying());
    QCOMPARE(engine.state(), int(SpeechEngine::Idle));

    // Stopped before the words were ready: they never play.
    voice.plays.clear();
    engine.speak(QStringLiteral("次は、県立総合病院前です。"));
    engine.stop();
    // Waits for any synthesis still running and delivers what it posted; only after that does an
    // empty list prove that stop discarded the line.
    deliver(engine);
    QVERIFY(voice.plays.empty());
    QVERIFY(!voice.isPlaying());
}

void TestSpeech::stepSpeaksALineMadeAhead_data()
{
    QTest::addColumn<bool>("openJTalk");
    QTest::newRow("eSpeak NG") << false;
    QTest::newRow("Open JTalk") << true;
}

// After a route set the lines are made in the background; a step hands the line's sound to
// the voice at once, on the step's own thread, without a synthesis.
void TestSpeech::stepSpeaksALineMadeAhead()
{
    QFETCH(bool, openJTalk);
    QString voices = m_noVoices;
    if (openJTalk) {
        // The skip ends only this row; the eSpeak NG row still runs. The macro's variable lives in
        // this block, hence the copy into voices.
        REQUIRE_OPEN_JTALK(found);
        voices = found;
    }
    {
        // The enclosing block closes the file, and so flushes it, before LoadTapeData reads it.
        QFile file(m_dir.filePath(QStringLiteral("12tp.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Tape data is CP932 text. The three lines have different words, which is why three
        // syntheses are expected below.
        file.write(Cp932::encode(QStringLiteral("ご乗車ありがとうございます。,0,0\r\n"
                                                "次は、母恋です。,1,0\r\n"
                                                "次は、終点、室蘭駅です。,1,0\r\n")));
    }
    // Declared before the tape and so destroyed after it: the engine that the tape owns plays into
    // this object.
    RecordingVoice voice;
    JapaneseSpeech *engine = nullptr;
    mdlM_Tape tape({});
    const QString settings = settingsFor(openJTalk ? JapaneseVoice::OpenJTalk : JapaneseVoice::ESpeak);
    tape.setSpeechFactory([&] {
        auto made = std::make_unique<JapaneseSpeech>(voice, settings, QString(), voices);
        // Kept to look into the engine; the tape owns it, so the pointer is good only as long as
        // the tape keeps that engine.
        engine = made.get();
        return made;
    });
    NoFrame frame;
    tape.InitTape(frame);
    QVERIFY(engine);
    // An empty voice file means that eSpeak NG speaks the Japanese.
    QCOMPARE(engine->japaneseVoiceFile().isEmpty(), !openJTalk);
    tape.LoadTapeData(m_dir.path() + u'/', QStringLiteral("12"));
    // Without this wait the count below could be taken while lines are still being made.
    engine->waitUntilPrepared();
    const int made = engine->syntheses();
    QCOMPARE(made, 3);

    for (int line = 1; line <= 3; ++line) {
        tape.TapeNext();
        // Checked with no deliver in between: sound that came by way of the event queue would not
        // be counted yet.
        QCOMPARE(voice.plays.size(), size_t(line));
        QVERIFY(rms(voice.plays.back()) > 300);
        // Lets background work set off by the step finish, so that the count compared after the
        // loop cannot miss a late synthesis.
        engine->waitUntilPrepared();
    }
    QCOMPARE(voice.rate, openJTalk ? 48000 : 22050);
    QCOMPARE(engine->syntheses(), made);

    // Back to a line made before: still no synthesis. A line of new words is made when asked.
    tape.TapeBack();
    QCOMPARE(voice.plays.size(), size_t(4));
    QCOMPARE(engine->syntheses(), made);
    // These words are not in the tape, so this line does go through the background and needs
    // deliver before it is heard.
    engine->speak(QStringLiteral("お忘れ物のないようご注意ください。"));
    deliver(*engine);
    QCOMPARE(voice.plays.size(), size_t(5));
    QCOMPARE(engine->syntheses(), made + 1);
}

void TestSpeech::openJTalkSpeaksTheReadings()
{
    REQUIRE_OPEN_JTALK(voices);
    RecordingVoice voice;
    JapaneseSpeech engine(voice, settingsFor(JapaneseVoice::Automatic), QString(), voices);
    QVERIFY(engine.start());
    // Automatic takes the first voice found, with no voice file named in the settings.
    QCOMPARE(engine.japaneseVoiceFile(), OpenJTalk::voicesIn(voices).first());

    // The route's readings reach Open JTalk in kana; the rest it reads itself.
    RouteWords route;
    // A stop is given as written name, kana reading and English name; the last is left empty here.
    route.stops = {{QStringLiteral("母恋"), QStringLiteral("ぼこい"), QString()}};
    engine.setRoute(route);
    const SpeechLine line{QStringLiteral("次は、母恋です。")};
    // Only the stop's name is replaced, its hiragana turned to katakana. The particle は stays as
    // written, whereas the text for eSpeak is kana throughout.
    QCOMPARE(engine.japaneseOf(line), QStringLiteral("次は、ボコイです。"));

    engine.speakLine(line);
    deliver(engine);
    QCOMPARE(voice.plays.size(), size_t(1));
    QCOMPARE(voice.rate, 48000);
    // Refers into plays: another line played into this voice could move the vector's contents, so
    // the slower version below must not go through the engine.
    const std::vector<qint16> &pcm = voice.plays[0];
    const double seconds = double(pcm.size()) / 48000.0;
    QVERIFY2(seconds > 0.8 && seconds < 3.0, qPrintable(QString::number(seconds)));
    QVERIFY(rms(pcm) > 500);
    // The voice's near-silent third of a second before the words is left out.
    const auto firstLoud = std::find_if(pcm.begin(), pcm.end(), [](qint16 s) { return std::abs(int(s)) > 128; });
    // 2400 samples, a twentieth of a second. If no sample is loud, firstLoud is the end and the
    // check fails too.
    QVERIFY(firstLoud - pcm.begin() < 48000 / 20);

    // Slower, the same words take longer.
    VoiceSettings slow = engine.voiceSettings();
    // Copied from the engine's settings, so that the rate is the only difference between the two
    // versions.
    slow.rate = 100;
    std::vector<qint16> slower;
    int rate = 0;
    QVERIFY(OpenJTalk::synthesize(*OpenJTalk::find(), engine.japaneseVoiceFile(), QStringLiteral("次は、ボコイです。"),
                                  slow, slower, rate));
    // More than a quarter longer: 80000 samples would have to grow beyond 100000.
    QVERIFY(slower.size() > pcm.size() * 5 / 4);
}

// Open JTalk chosen where it has no voice: eSpeak NG speaks, as it always did.
void TestSpeech::openJTalkWithoutAVoiceLeavesESpeak()
{
    RecordingVoice voice;
    JapaneseSpeech engine(voice, settingsFor(JapaneseVoice::OpenJTalk), QString(), m_noVoices);
    QVERIFY(engine.start());
    QVERIFY(engine.japaneseVoiceFile().isEmpty());
    // The whole line in kana, the form made for eSpeak, although the settings still ask for Open
    // JTalk.
    QCOMPARE(engine.japaneseOf(SpeechLine{kLine}), QStringLiteral("ツギワ、シヤクショマエデス。"));
    engine.speak(kLine);
    deliver(engine);
    QCOMPARE(voice.plays.size(), size_t(1));
    QCOMPARE(voice.rate, 22050);
}

void TestSpeech::englishFollowsTheJapanese()
{
    RecordingVoice voice;
    JapaneseSpeech english(voice, settingsFor(JapaneseVoice::ESpeak, true));
    QVERIFY(english.start());
    RouteWords route;
    // 母恋 has no English name, so the English sentences spell its reading ぼこい as Bokoi.
    route.stops = {{QStringLiteral("室蘭駅"), QStringLiteral("むろらんえき"), QStringLiteral("Muroran Station")},
                   {QStringLiteral("母恋"), QStringLiteral("ぼこい"), QString()}};
    english.setRoute(route);
    const SpeechLine next{QStringLiteral("次は、母恋です。")};
    QCOMPARE(english.englishOf(next), QStringLiteral("The next stop is Bokoi."));
    // With its flag set, the line of thanks gets the sentence about the destination, here the last
    // stop of the route.
    QCOMPARE(english.englishOf(SpeechLine{QStringLiteral("ご乗車ありがとうございます。"), true}),
             QStringLiteral("This bus is bound for Bokoi."));
    english.speakLine(next);
    deliver(english);

    RecordingVoice japaneseOnly;
    // The same line and route with English off gives the length to measure against.
    JapaneseSpeech plain(japaneseOnly, settingsFor(JapaneseVoice::ESpeak, false));
    QVERIFY(plain.start());
    plain.setRoute(route);
    QVERIFY(plain.englishOf(next).isEmpty());
    plain.speakLine(next);
    deliver(plain);

    // The English sentence follows the Japanese after a pause: one line, a good second longer.
    QCOMPARE(voice.plays.size(), size_t(1));
    QCOMPARE(japaneseOnly.plays.size(), size_t(1));
    const std::vector<qint16> &both = voice.plays[0];
    const std::vector<qint16> &alone = japaneseOnly.plays[0];
    // Compared as doubles because the sizes are unsigned: if `both` were the shorter, their
    // difference would wrap to a huge number and pass. The bound is 19845 samples.
    QVERIFY2(double(both.size()) - double(alone.size()) > 0.9 * 22050,
             qPrintable(QStringLiteral("%1 / %2").arg(both.size()).arg(alone.size())));
    const Silence pause = longestSilence(both);
    QVERIFY(pause.length >= size_t(0.35 * 22050));
    // The Japanese by itself has no zeros as long as the pause, so the longest silence in `both`
    // has to be the join between the languages.
    QVERIFY(longestSilence(alone).length < size_t(0.35 * 22050));
    // Everything after the pause is the English sentence; it must last over 0.8 seconds, 17640
    // samples, and be loud enough to be speech.
    const std::vector<qint16> sentence(both.begin() + qsizetype(pause.end), both.end());
    QVERIFY(sentence.size() > 22050 * 8 / 10);
    QVERIFY(rms(sentence) > 500);
}

// The voice files under a folder: only plain *.htsvoice files, a few folders deep.
void TestSpeech::openJTalkVoicesFound()
{
    const QString root = m_dir.filePath(QStringLiteral("hts-voice"));
    // Makes the folders on the way, and closes the file on return so that its size is settled
    // before the search.
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QVERIFY(QDir().mkpath(QFileInfo(root + u'/' + name).path()));
        QFile file(root + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Written before a-voice, so the expected order shows that the list is sorted and does not
    // follow creation.
    put(QStringLiteral("b-voice/b.htsvoice"), "HTS");
    put(QStringLiteral("a-voice/a.htsvoice"), "HTS");
    put(QStringLiteral("a-voice/readme.txt"), "text");
    // Has the right suffix but no content, so it must not be listed.
    put(QStringLiteral("empty/empty.htsvoice"), "");
    // Four folders down, deeper than the search goes.
    put(QStringLiteral("1/2/3/4/deep.htsvoice"), "HTS");
    // Has the right suffix but is no regular file; opening a FIFO for reading waits until somebody
    // writes to it.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {root + QStringLiteral("/fifo.htsvoice")}), 0);
    const QStringList voices = OpenJTalk::voicesIn(root);
    QCOMPARE(voices, (QStringList{root + QStringLiteral("/a-voice/a.htsvoice"), root + QStringLiteral("/b-voice/b.htsvoice")}));

    // A chosen voice that is gone gives way to the first one installed.
    QCOMPARE(OpenJTalk::voiceToUse(voices[1], voices), voices[1]);
    QCOMPARE(OpenJTalk::voiceToUse(root + QStringLiteral("/gone.htsvoice"), voices), voices[0]);
    // With nothing installed the answer is empty, even though the chosen path exists.
    QCOMPARE(OpenJTalk::voiceToUse(root + QStringLiteral("/fifo.htsvoice"), {}), QString());
}

// The rate is relative to 175: 450 / 175 gives 2.571 and 80 / 175 gives 0.457. The pitch moves
// 0.12 half tones a step around 50, so 100 gives 6.00 and 0 gives -6.00. Values beyond the range
// count as its nearest end, so 9999 acts as 450 and -5 as 0.
void TestSpeech::openJTalkArguments_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the voice's own") << 175 << 50 << QStringList{"-r", "1.000", "-fm", "0.00"};
    QTest::newRow("fastest, highest") << 450 << 100 << QStringList{"-r", "2.571", "-fm", "6.00"};
    QTest::newRow("slowest, lowest") << 80 << 0 << QStringList{"-r", "0.457", "-fm", "-6.00"};
    QTest::newRow("out of range") << 9999 << -5 << QStringList{"-r", "2.571", "-fm", "-6.00"};
}

void TestSpeech::openJTalkArguments()
{
    QFETCH(int, rate);
    QFETCH(int, pitch);
    QFETCH(QStringList, arguments);
    VoiceSettings voice;
    voice.rate = rate;
    voice.pitch = pitch;
    QCOMPARE(OpenJTalk::voiceArguments(voice), arguments);
}

void TestSpeech::wavFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("samples");
    const std::vector<qint16> four{1, -2, 300, -32768};
    QTest::newRow("mono 16 bits") << wav(four, 48000) << true << 4;
    // The header claims almost 4 GiB while 8 bytes follow; the reader takes the four samples that
    // are there.
    QTest::newRow("data longer than the file") << wav(four, 48000, 1, 16, 0xFFFFFFFFu) << true << 4;
    QTest::newRow("stereo") << wav(four, 48000, 2) << false << 0;
    QTest::newRow("8 bits") << wav(four, 48000, 1, 8) << false << 0;
    QTest::newRow("no rate") << wav(four, 0) << false << 0;
    // 30 of the header's 44 bytes, which ends inside the fmt chunk.
    QTest::newRow("cut in its header") << wav(four, 48000).left(30) << false << 0;
    // Text where sound was expected must be refused, not played as noise.
    QTest::newRow("not a WAV file") << QByteArray("open_jtalk: error\n") << false << 0;
    QTest::newRow("nothing") << QByteArray() << false << 0;
}

void TestSpeech::wavFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(int, samples);
    std::vector<qint16> pcm;
    int rate = 0;
    QCOMPARE(OpenJTalk::readWav(bytes, pcm, rate), read);
    // A refused file leaves no samples behind, which is why those rows expect 0.
    QCOMPARE(int(pcm.size()), samples);
    if (read) {
        QCOMPARE(rate, 48000);
        QCOMPARE(pcm, (std::vector<qint16>{1, -2, 300, -32768}));
    }
}

void TestSpeech::pcmTrimmedAndResampled()
{
    // Loud means above 128 in size, here from index 3 (200) to index 5 (-300). One sample is kept
    // on each side, so indexes 2 to 6 remain; the quiet 5 near the start does not count.
    QCOMPARE(SpeechPcm::trimmed({0, 5, 0, 200, 0, -300, 7, 0, 0}, 128, 1),
             (std::vector<qint16>{0, 200, 0, -300, 7}));
    // A margin of 5 reaches past both ends and stops at them.
    QCOMPARE(SpeechPcm::trimmed({0, 200, 0}, 128, 5), (std::vector<qint16>{0, 200, 0}));
    // Nothing is louder than the threshold, so nothing is left.
    QVERIFY(SpeechPcm::trimmed({1, -2, 3}, 128, 1).empty());

    std::vector<qint16> loud{10000, -20000, 30000};
    // A percentage: 30000 becomes 45000, which is held at 32767 instead of wrapping to a negative
    // sample.
    SpeechPcm::scale(loud, 150);
    QCOMPARE(loud, (std::vector<qint16>{15000, -30000, 32767}));

    // Twice the rate: every sample, and the mean of two between them.
    QCOMPARE(SpeechPcm::resampled({0, 100, -100}, 22050, 44100), (std::vector<qint16>{0, 50, 100, 0, -100, -100}));
    // One second must stay exactly one second, and a constant level must stay constant up to the
    // last sample, where no next sample exists to blend with.
    const std::vector<qint16> second(22050, 1000);
    const std::vector<qint16> up = SpeechPcm::resampled(second, 22050, 48000);
    QCOMPARE(up.size(), size_t(48000));
    QVERIFY(std::all_of(up.begin(), up.end(), [](qint16 s) { return s == 1000; }));
}

// The dialog edits a copy: voice, English and the dictionary's table; 読んでみる reads the
// word with the table as it stands.
void TestSpeech::dialogEditsVoiceAndDictionary()
{
    // Collects the messages meant for the user, so that the test can count them.
    ScriptedHost host;
    VoiceSettings heard;
    std::vector<ReadingEntry> heardWith;
    QString wordRead;
    VoiceDialog::Hooks hooks;
    // The hooks write into the locals above, which therefore have to outlive both dialogs.
    hooks.trial = [&](const VoiceSettings &v, const std::vector<ReadingEntry> &d) {
        heard = v;
        heardWith = d;
    };
    hooks.readAloud = [&](const QString &word, const VoiceSettings &, const std::vector<ReadingEntry> &d) {
        wordRead = word;
        heardWith = d;
        return QStringLiteral("ランボク");
    };
    VoiceSettings start;
    start.rate = 220;
    VoiceDialog::Choices choices;
    // The program is there but the list of voices is empty; both are needed before Open JTalk can
    // be chosen.
    choices.openJTalk = true;
    VoiceDialog withoutVoices(nullptr, start, choices, {{QStringLiteral("母恋"), QStringLiteral("ぼこい")}}, hooks);
    // No voice file: Open JTalk cannot be chosen, and the dialog says why.
    const auto *model = qobject_cast<QStandardItemModel *>(withoutVoices.voiceBox()->model());
    QVERIFY(model && !model->item(1)->isEnabled());
    QCOMPARE(withoutVoices.voiceBox()->currentText(), QStringLiteral("eSpeak NG"));

    withoutVoices.englishBox()->setChecked(true);
    withoutVoices.addWord(QStringLiteral("蘭北"), QStringLiteral("らんぼく"));
    // A reading in kanji is accepted into the table but marked with a tooltip on its cell. It
    // stays in what the hooks and dictionary() receive.
    withoutVoices.addWord(QStringLiteral("香川町"), QStringLiteral("香川"));
    QTableWidget *table = withoutVoices.dictionaryTable();
    QVERIFY(table->item(1, 0)->toolTip().isEmpty());
    QVERIFY(table->item(2, 1)->toolTip().contains(QStringLiteral("ひらがなかカタカナ")));
    // Reading and removing both work on the current row, so this choice still holds for
    // removeCurrentWord further down.
    table->setCurrentCell(1, 0);
    withoutVoices.readCurrentWord();
    QCOMPARE(wordRead, QStringLiteral("蘭北"));
    QCOMPARE(heardWith.size(), size_t(3));
    QCOMPARE(withoutVoices.readingShown(), QStringLiteral("読み：ランボク"));

    // Emptied so that the size checked next can only come from testVoice.
    heardWith.clear();
    withoutVoices.testVoice();
    QCOMPARE(heard.rate, 220);
    QVERIFY(heard.english);
    QCOMPARE(heardWith.size(), size_t(3));
    withoutVoices.removeCurrentWord();
    QCOMPARE(withoutVoices.dictionary(),
             (std::vector<ReadingEntry>{{QStringLiteral("母恋"), QStringLiteral("ぼこい")},
                                        {QStringLiteral("香川町"), QStringLiteral("香川")}}));

    // With voice files Open JTalk is the automatic choice, and a file picked is kept by path.
    const QString picked = m_dir.filePath(QStringLiteral("mine.htsvoice"));
    {
        // Closed by the end of the block, before the dialog is given the file.
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("HTS");
    }
    choices.voices = {QStringLiteral("/usr/share/hts-voice/x/x.htsvoice")};
    VoiceDialog withVoices(nullptr, VoiceSettings{}, choices, {}, hooks);
    QCOMPARE(withVoices.voiceBox()->currentText(), QStringLiteral("Open JTalk"));
    // The box shows what Automatic comes to, but the setting stays Automatic until the user picks
    // something.
    QCOMPARE(withVoices.settings().voice, JapaneseVoice::Automatic);
    withVoices.addVoiceFile(picked);
    QCOMPARE(withVoices.settings().voice, JapaneseVoice::OpenJTalk);
    QCOMPARE(withVoices.settings().htsVoice, picked);
    // Not a voice file: it brings one message, and the file picked before stays chosen.
    withVoices.addVoiceFile(m_dir.filePath(QStringLiteral("12tp.csv")));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(withVoices.settings().htsVoice, picked);
}

// The dictionary the dialog gives is written beside the settings and read at the next
// start; an edit by hand is read at the next route set.
void TestSpeech::dictionaryKeptAndReadAgain()
{
    ScriptedHost host;
    const QString path = m_dir.filePath(QStringLiteral("kept.readings.txt"));
    const QString settings = settingsFor(JapaneseVoice::ESpeak);
    RecordingVoice voice;
    const SpeechLine line{QStringLiteral("次は、祝津町です。")};
    {
        // This engine is gone at the end of the block, so the next one knows only what was written
        // to the files.
        JapaneseSpeech engine(voice, settings, path);
        QVERIFY(engine.start());
        // The built-in reading, before there is any entry for the town.
        QCOMPARE(engine.japaneseOf(line), QStringLiteral("ツギワ、シュクツマチデス。"));
        engine.setDictionary({{QStringLiteral("祝津町"), QStringLiteral("しゅくづちょう")},
                              {QStringLiteral("香川町"), QStringLiteral("香川")}});
        // The new entry works at once, without a restart or a route set.
        QCOMPARE(engine.japaneseOf(line), QStringLiteral("ツギワ、シュクヅチョーデス。"));
    }
    JapaneseSpeech engine(voice, settings, path);
    QVERIFY(engine.start());
    // The entry whose reading is kanji is not among those read back.
    QCOMPARE(engine.dictionary(), (std::vector<ReadingEntry>{{QStringLiteral("祝津町"), QStringLiteral("しゅくづちょう")}}));
    QCOMPARE(engine.japaneseOf(line), QStringLiteral("ツギワ、シュクヅチョーデス。"));

    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("祝津町,しゅくつちょう\n母恋,ぼこい\n");
    }
    // Even an empty route makes the engine read the dictionary file again.
    engine.setRoute(RouteWords{});
    QCOMPARE(engine.japaneseOf(line), QStringLiteral("ツギワ、シュクツチョーデス。"));
    QVERIFY(host.messages.isEmpty());
}

void TestSpeech::voiceSettingsKeptInTheirFile()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.ini"));
    // The file does not exist yet, which gives the defaults.
    QCOMPARE(loadVoiceSettings(path), VoiceSettings{});

    VoiceSettings chosen;
    chosen.rate = 220;
    chosen.pitch = 70;
    chosen.volume = 150;
    chosen.voice = JapaneseVoice::OpenJTalk;
    // A path with Japanese letters has to survive the INI file. It must also be kept as chosen
    // although this engine is given a folder without voices.
    chosen.htsVoice = QStringLiteral("/home/user/声/mei.htsvoice");
    chosen.english = true;
    chosen.nextStop = QStringLiteral("Next: {name}.");
    RecordingVoice voice;
    {
        JapaneseSpeech engine(voice, path, QString(), m_noVoices);
        QVERIFY(engine.start());
        engine.setVoiceSettings(chosen);
    }
    JapaneseSpeech reopened(voice, path, QString(), m_noVoices);
    QVERIFY(reopened.start());
    QCOMPARE(reopened.voiceSettings(), chosen);

    // Values out of range or unknown, edited by hand, are brought into range.
    {
        // QSettings writes its changes out at the latest when it is destroyed, at the end of this
        // block, before the file is loaded again.
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("Voice/Rate"), 9999);
        file.setValue(QStringLiteral("Voice/Pitch"), QStringLiteral("high"));
        file.setValue(QStringLiteral("Voice/Japanese"), QStringLiteral("festival"));
        file.setValue(QStringLiteral("English/NextStop"), QStringLiteral("  \n "));
    }
    // Each bad value is handled on its own: the rate goes to its upper limit, the unreadable pitch
    // to 50, the unknown voice to Automatic and the blank sentence to the default. The rest keeps
    // what was chosen.
    VoiceSettings clamped = chosen;
    clamped.rate = VoiceLimits::kRateMax;
    clamped.pitch = 50;
    clamped.voice = JapaneseVoice::Automatic;
    clamped.nextStop = VoiceSettings::defaultNextStop();
    QCOMPARE(loadVoiceSettings(path), clamped);
}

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
    VoiceSettings chosen;
    chosen.rate = 220;
    engine.setVoiceSettings(chosen);
    QCOMPARE(engine.voiceSettings().rate, 220);
    // One message in all, so neither the start nor a repeated attempt adds another.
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
    // Named after the row, as both rows share the directory.
    const QString path = m_dir.filePath(kind + QStringLiteral(".voice.ini"));
    QByteArray large;
    if (kind == u"fifo") {
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
    } else {
        // Larger than the limit by the 17 bytes of the first two lines. Those are valid, so a file
        // read in spite of its size would show up as rate 300 in the comparison with the defaults.
        large = "[Voice]\nRate=300\n" + QByteArray(SideSettings::kMaxIniBytes, '#');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(large);
    }

    QCOMPARE(loadVoiceSettings(path), VoiceSettings{});
    // Saving must refuse as well, or it would put a fresh file in the place of one that was never
    // read.
    QVERIFY(!saveVoiceSettings(path, VoiceSettings{}));
    const QFileInfo info(path);
    if (kind == u"fifo") {
        // Still there and still not a regular file, so neither call replaced the FIFO.
        QVERIFY(info.exists() && !info.isFile());
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), large);
    }
}

// The dialog test needs the QApplication that this macro sets up. The moc output is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
