/*
 * Drives the announcement module that Forms owns, with fakes in place of its frame, speech engine
 * and sound player. Before each test init() builds a new host, Forms and folder holding a table
 * for route 12; start() then calls InitTape() and LoadTapeData(), in that order. The fakes write
 * into m_frame, m_speech and m_sounds, and the tests step through the table and compare what was
 * collected there. Rows count from 1, and position 0 is the place before the first row.
 */
#include "ScriptedHost.h"

#include "announce/SpeechEngine.h"
#include "announce/SpeechEnglish.h"
#include "announce/mdlM_Tape.h"
#include "board/Forms.h"
#include "fare/DataIo.h"
#include "fare/RouteStore.h"
#include "platform/Cp932.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps just the last value of each setting, so a test sees the resulting state and not how often
// it was set.
class FakeFrame final : public TapeFrame
{
public:
    void setTapeFrameEnabled(bool enabled) override { frameEnabled = enabled; }
    void setTapeFrameCaption(const QString &text) override { caption = text; }
    void setTapeButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }

    // Both start as false, so a true seen later was set by the module during the test.
    bool frameEnabled = false;
    bool buttonsEnabled = false;
    QString caption;
};

// Records what the announcements ask the engine; `log` is shared so that it outlives
// the engine, which the module owns.
struct SpeechLog
{
    QStringList calls; // "stop", "speak:<text>", "settings:<title>"
    // A healthy engine by default; a test that wants the failure path sets Failed before the line
    // is spoken.
    int state = SpeechEngine::Speaking;
    bool starts = true;
    // Empty until setRoute() is called, which tells a route never set from one with no words.
    std::optional<RouteWords> route;  // the route set last
    QStringList ahead;                 // the lines asked for ahead last ("*" before an opening line)
    QList<bool> openings;              // of each line spoken

    // Gives the spoken texts in order and leaves out stops and dialogs. The prefix "speak:" is six
    // characters long, so mid(6) leaves the bare text.
    QStringList spoken() const
    {
        QStringList out;
        for (const QString &c : calls) {
            if (c.startsWith(u"speak:"))
                out << c.mid(6);
        }
        return out;
    }
};

class FakeSpeech final : public SpeechEngine
{
public:
    explicit FakeSpeech(SpeechLog &log) : m_log(log) {}
    bool start() override { return m_log.starts; }
    void stop() override { m_log.calls << QStringLiteral("stop"); }
    void speak(const QString &text) override { m_log.calls << QStringLiteral("speak:") + text; }
    // Goes through speak() so that the log entry is the same by either way. Only this way adds to
    // `openings`, one entry for each line.
    void speakLine(const SpeechLine &line) override
    {
        speak(line.text);
        m_log.openings << line.opening;
    }
    void setRoute(const RouteWords &route) override { m_log.route = route; }
    void prepare(const std::vector<SpeechLine> &lines) override
    {
        // Each request replaces the one before, while `calls` and `openings` keep growing.
        m_log.ahead.clear();
        for (const SpeechLine &line : lines)
            m_log.ahead << (line.opening ? QStringLiteral("*") : QString()) + line.text;
    }
    int state() const override { return m_log.state; }
    void showSettings(QWidget *, const QString &title) override
    {
        m_log.calls << QStringLiteral("settings:") + title;
    }

private:
    SpeechLog &m_log;
};

struct PlayedSound
{
    QString path;
    QString tag;
    bool wait;
};

// Each row is the text, the fare flag and the sound flag: row 2 has fare flag 1 and sound flag 2.
// The sound flags of rows 1 to 3 are 1, 2 and 0, which the sound tests rely on.
const QString kRows = QStringLiteral("次は、本町です。,0,1\r\n"
                                     "次は、港です。,1,2\r\n"
                                     "次は、終点、奥沢温泉です。,1,0\r\n");

} // namespace

class TestTape : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test runs a slot ending in _data first, then the slot it is named after once for each row
    // added there.
    void initShowsWhetherSpeechIsUsable_data();
    void initShowsWhetherSpeechIsUsable();
    void loadEnablesFrameAndButtons();
    void failedLoadDisablesFrameAndKeepsWhatWasRead();
    void fileNameIgnoresCase();
    void backRightAfterLoadSpeaksNothing();
    void nextStopsAtLastRow();
    void preAnnouncementSounds_data();
    void preAnnouncementSounds();
    void failedSpeechIsStoppedAgain();
    void settingsDialogHasItsTitle();
    void linesAheadFollowThePosition();
    void routeInForceReachesTheSpeech();

private:
    void writeFile(const QString &route, const QString &text);
    void start(bool speechStarts = true);
    // The module belongs to m_forms, so the reference is good only between init() and cleanup().
    mdlM_Tape &tape() { return m_forms->tape(); }

    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<Forms> m_forms;
    std::unique_ptr<QTemporaryDir> m_dir;
    // InitTape() is given this frame and later loads still change it, so it has to outlive the
    // module.
    FakeFrame m_frame;
    SpeechLog m_speech;
    QList<PlayedSound> m_sounds;
};

void TestTape::init()
{
    m_host = std::make_unique<ScriptedHost>();
    m_forms = std::make_unique<Forms>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_frame = FakeFrame{};
    // Assigned in place: the fakes hold a reference to this one object, so it must not move.
    m_speech = SpeechLog{};
    m_sounds.clear();
    // Has to be set before InitTape(), after which the module already reports whether speech is
    // available.
    tape().setSpeechFactory([this] { return std::make_unique<FakeSpeech>(m_speech); });
    // The last argument, an int, is dropped; no test looks at it.
    tape().setSoundPlayer([this](const QString &path, const QString &tag, bool wait, int) {
        m_sounds.append({path, tag, wait});
    });
    writeFile(QStringLiteral("12"), kRows);
}

// Forms goes first, while the host and the fakes still exist. The folder stays until the next
// init() replaces it.
void TestTape::cleanup()
{
    m_forms.reset();
    m_host.reset();
}

// Writes the table under the lower-case name, "12tp.csv" for route "12", in code page 932.
void TestTape::writeFile(const QString &route, const QString &text)
{
    QFile file(m_dir->filePath(route + QStringLiteral("tp.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Cp932::encode(text));
}

// Brings the module to position 0 of route 12. The engine's answer is set first because InitTape()
// already depends on it.
void TestTape::start(bool speechStarts)
{
    m_speech.starts = speechStarts;
    tape().InitTape(m_frame);
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("12"));
    // Drops only the calls. The route, the lines ahead and the openings stay, and some tests read
    // what the load put there.
    m_speech.calls.clear();
}

void TestTape::initShowsWhetherSpeechIsUsable_data()
{
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("caption");
    QTest::newRow("engine up") << true << QStringLiteral("音合使用可");
    QTest::newRow("engine missing") << false << QStringLiteral("音合使用不可");
}

void TestTape::initShowsWhetherSpeechIsUsable()
{
    QFETCH(bool, starts);
    QFETCH(QString, caption);
    m_speech.starts = starts;
    tape().InitTape(m_frame);
    QCOMPARE(m_frame.caption, caption);
    QCOMPARE(m_frame.frameEnabled, starts);
    QCOMPARE(tape().speechAvailable(), starts);
    // An engine alone does not bring up the buttons; a table has to be loaded too.
    QVERIFY(!m_frame.buttonsEnabled);

    // The table is read either way, but the buttons come up only with an engine.
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("12"));
    QCOMPARE(tape().GetTapeCount(), 3);
    QCOMPARE(m_frame.buttonsEnabled, starts);
    QCOMPARE(m_frame.frameEnabled, starts);
}

void TestTape::loadEnablesFrameAndButtons()
{
    start();
    QVERIFY(m_frame.frameEnabled);
    QVERIFY(m_frame.buttonsEnabled);
    QCOMPARE(tape().GetTapeCount(), 3);
    QCOMPARE(tape().GetTapePos(), 0);
    QCOMPARE(tape().GetTapeFareFlag(2), qint16(1));
    QCOMPARE(tape().GetTapeSndFlag(2), qint16(2));
    // Rows 0 and 4 lie outside the table of three and read as flag 0, so a caller may ask at
    // position 0.
    QCOMPARE(tape().GetTapeFareFlag(0), qint16(0));
    QCOMPARE(tape().GetTapeSndFlag(4), qint16(0));
}

void TestTape::failedLoadDisablesFrameAndKeepsWhatWasRead()
{
    start();
    // Moves to row 1, so that a position wrongly reset to 0 by the failed load would show below.
    tape().TapeNext();

    // No file for route 7: the frame goes off, the old table and position stay.
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("7"));
    QVERIFY(!m_frame.frameEnabled);
    QCOMPARE(tape().GetTapeCount(), 3);
    QCOMPARE(tape().GetTapePos(), 1);
    QCOMPARE(tape().row(3)->text, QStringLiteral("次は、終点、奥沢温泉です。"));

    // A malformed file replaces the table with what was read before the fault.
    writeFile(QStringLiteral("8"), QStringLiteral("次は、港です。,1,2\r\n次は、本町です。,?,0\r\n"));
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("8"));
    QVERIFY(!m_frame.frameEnabled);
    // The row with the fault counts too: its text was read before the "?" that is no number ended
    // the load.
    QCOMPARE(tape().GetTapeCount(), 2);
    // Unlike the missing file, a file that was opened takes the position back from 1 to 0.
    QCOMPARE(tape().GetTapePos(), 0);
    QCOMPARE(tape().row(2)->text, QStringLiteral("次は、本町です。"));

    // A later good load brings the frame back.
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("12"));
    QVERIFY(m_frame.frameEnabled);
    // The failed loads show only in the disabled frame; no message reaches the host.
    QVERIFY(m_host->messages.isEmpty());
}

// The options name the file 「*****Tp.csv」: any case of the name is found, and of two
// that match, the lower-case name.
void TestTape::fileNameIgnoresCase()
{
    // Takes the whole file name, since writeFile() always uses the lower-case ending.
    auto write = [this](const QString &name, const QString &text) {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Cp932::encode(text));
    };
    write(QStringLiteral("88Tp.csv"), QStringLiteral("次は、港です。,1,0\r\n"));
    // InitTape() has not run in this test, so the load also has to work with no frame and no
    // engine.
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("88"));
    QCOMPARE(tape().GetTapeCount(), 1);
    QCOMPARE(tape().row(1)->text, QStringLiteral("次は、港です。"));

    write(QStringLiteral("89TP.CSV"), QStringLiteral("大文字,0,0\r\n"));
    // Two rows against one, so the count alone tells which file was read. The two names need a
    // file system that tells case apart; elsewhere the second would overwrite the first.
    write(QStringLiteral("89tp.csv"), QStringLiteral("小文字,0,0\r\n小文字,0,0\r\n"));
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("89"));
    QCOMPARE(tape().GetTapeCount(), 2);
    QCOMPARE(tape().row(1)->text, QStringLiteral("小文字"));
}

void TestTape::backRightAfterLoadSpeaksNothing()
{
    start();
    // From position 0 a step back goes forward to row 1, and does so in silence.
    tape().TapeBack();
    QCOMPARE(tape().GetTapePos(), 1);
    QVERIFY(m_speech.spoken().isEmpty());
    QVERIFY(m_sounds.isEmpty());

    tape().TapeNext();
    QCOMPARE(tape().GetTapePos(), 2);
    // Row 2 is the first line heard, as row 1 was reached without speech.
    QCOMPARE(m_speech.spoken(), QStringList{QStringLiteral("次は、港です。")});
    // A new line first stops the one before it.
    QCOMPARE(m_speech.calls.first(), QStringLiteral("stop"));

    tape().TapeBack();
    QCOMPARE(tape().GetTapePos(), 1);
    QCOMPARE(m_speech.spoken().last(), QStringLiteral("次は、本町です。"));
}

void TestTape::nextStopsAtLastRow()
{
    start();
    for (int i = 0; i < 3; ++i)
        tape().TapeNext();
    QCOMPARE(m_speech.spoken().size(), 3);
    m_speech.calls.clear();
    m_sounds.clear();

    // A fourth step at row 3 changes nothing: no stop, no speech, no sound.
    tape().TapeNext();
    QCOMPARE(tape().GetTapePos(), 3);
    QVERIFY(m_speech.calls.isEmpty());
    QVERIFY(m_sounds.isEmpty());
    // The console still steps the fares by the last row's flag.
    QCOMPARE(tape().GetTapeFareFlag(tape().GetTapePos()), qint16(1));
}

void TestTape::preAnnouncementSounds_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("forward"); // the sounds of 送り over rows 1, 2, 3
    QTest::addColumn<QString>("back");    // the sounds of 戻し from row 3 to rows 2, 1

    // "Always" governs only the steps forward, tagged S3. Steps back, tagged S2, go by the row's
    // flag in both modes.
    QTest::newRow("always, waiting") << true << true << "S3:always,S3:always,S3:always"
                                     << "S2:flag2,S2:flag1";
    // Three steps forward give two sounds, because row 3 has sound flag 0.
    QTest::newRow("by flag, not waiting") << false << false << "S3:flag1,S3:flag2"
                                          << "S2:flag2,S2:flag1";
}

void TestTape::preAnnouncementSounds()
{
    QFETCH(bool, always);
    QFETCH(bool, sync);
    QFETCH(QString, forward);
    QFETCH(QString, back);

    SettingsStore &settings = m_forms->settings();
    // Each choice is a pair of settings, -1 for the one selected and 0 for the other, so both
    // halves are written.
    settings.setNumber(Setting::PreSndAlways, always ? -1 : 0);
    settings.setNumber(Setting::PreSndByFlag, always ? 0 : -1);
    settings.setNumber(Setting::PreSndSync, sync ? -1 : 0);
    settings.setNumber(Setting::PreSndAsync, sync ? 0 : -1);
    settings.setText(Setting::PreSndFile, QStringLiteral("always"));
    settings.setText(Setting::PreSndFile1, QStringLiteral("flag1"));
    settings.setText(Setting::PreSndFile2, QStringLiteral("flag2"));
    // No row has sound flag 3, so this name turning up would mean a wrong choice of file.
    settings.setText(Setting::PreSndFile3, QStringLiteral("flag3"));
    start();

    // Lists the sounds since the last call as "tag:path" and empties the list, so forward and back
    // are compared apart. A wrong wait adds an item of its own, which makes the comparison fail
    // and says why.
    const auto played = [this] {
        QStringList out;
        for (const PlayedSound &s : std::as_const(m_sounds)) {
            out << s.tag + u':' + s.path;
            if (s.wait != m_forms->settings().isSelected(Setting::PreSndSync))
                out << QStringLiteral("wrong wait");
        }
        m_sounds.clear();
        return out.join(u',');
    };
    for (int i = 0; i < 3; ++i)
        tape().TapeNext();
    QCOMPARE(played(), forward);
    tape().TapeBack();
    tape().TapeBack();
    QCOMPARE(played(), back);
}

void TestTape::failedSpeechIsStoppedAgain()
{
    start();
    // Set after start(), so the engine counts as usable and fails only when it is given the line.
    m_speech.state = SpeechEngine::Failed;
    tape().TapeNext();
    // The first stop is the usual one before a new line; the second answers the failure.
    QCOMPARE(m_speech.calls, (QStringList{QStringLiteral("stop"),
                                          QStringLiteral("speak:次は、本町です。"),
                                          QStringLiteral("stop")}));
}

void TestTape::settingsDialogHasItsTitle()
{
    start();
    tape().ShowTapeDlg(nullptr);
    // The whole log is compared, so opening the dialog must neither stop nor speak.
    QCOMPARE(m_speech.calls, QStringList{QStringLiteral("settings:音声の調節")});
}

// The engine is asked for the lines after the position (and the one before it) after each
// load and step; the first line is the opening one.
void TestTape::linesAheadFollowThePosition()
{
    start();
    const QString one = QStringLiteral("次は、本町です。"), two = QStringLiteral("次は、港です。"),
                  three = QStringLiteral("次は、終点、奥沢温泉です。");
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("12"));
    QCOMPARE(m_speech.ahead, (QStringList{u'*' + one, two, three}));
    tape().TapeNext();
    // At row 1 there is no line before, so only rows 2 and 3 are asked for.
    QCOMPARE(m_speech.ahead, (QStringList{two, three}));
    tape().TapeNext();
    // Row 3 lies ahead and row 1 behind; row 1 keeps its opening mark when it is wanted for a step
    // back.
    QCOMPARE(m_speech.ahead, (QStringList{three, u'*' + one}));
    tape().TapeNext();
    // Nothing follows the last row, which leaves only row 2, the one before.
    QCOMPARE(m_speech.ahead, (QStringList{two}));
    tape().TapeBack();
    tape().TapeBack();
    // Rows 1, 2, 3, 2, 1 were spoken, and only row 1 is the opening line, whichever way it is
    // reached.
    QCOMPARE(m_speech.openings, (QList<bool>{true, false, false, false, true}));
    tape().setTapePos(2);
    QCOMPARE(m_speech.ahead, (QStringList{three, u'*' + one}));
}

// The route set's stops, with the readings and English names of the route's description
// beside its fare data, reach the speech when the announcements are adopted.
void TestTape::routeInForceReachesTheSpeech()
{
    RouteData route;
    route.number = QStringLiteral("12");
    for (const char *name : {"室蘭駅", "母恋"}) {
        FareRow stop;
        stop.Chimei = QString::fromUtf8(name);
        route.stops.push_back(stop);
    }
    // Readings and names go by the stop's place in the list. The second stop has an empty English
    // name to hold its place.
    route.description.readings = {QStringLiteral("むろらんえき"), QStringLiteral("ぼこい")};
    route.description.names.insert(QStringLiteral("en"), {QStringLiteral("Muroran Station"), QString()});
    route.description.headsign = QStringLiteral("母恋");
    const QString fares = m_dir->filePath(QStringLiteral("fares"));
    QVERIFY(QDir().mkpath(fares));
    RouteStore::write({fares, m_dir->path()}, route);
    m_forms->settings().setText(Setting::FareDataDir, fares);
    DataIo &data = m_forms->data();
    // The leading zero is deliberate: "012" must find the description stored for route "12".
    data.KeitoNo = QStringLiteral("012");
    data.DataCount = qint16(route.stops.size());
    // The rows of DataIo count from 1, so stops[0] goes to row 1.
    for (size_t i = 0; i < route.stops.size(); ++i)
        data.setRow(int(i) + 1, route.stops[i]);

    start();
    // Checked first, because reading an empty optional is undefined.
    QVERIFY(m_speech.route);
    QCOMPARE(*m_speech.route, RouteWords::of(route));
    QCOMPARE(m_speech.route->stops[1].reading, QStringLiteral("ぼこい"));

    // A route without a description is read by its stops' names.
    data.KeitoNo = QStringLiteral("13");
    writeFile(QStringLiteral("13"), kRows);
    tape().LoadTapeData(m_dir->path() + u'/', QStringLiteral("13"));
    // The two stops still come from DataIo, whose rows were not changed; only the readings and the
    // headsign are gone.
    QCOMPARE(m_speech.route->stops.size(), size_t(2));
    QVERIFY(m_speech.route->stops[1].reading.isEmpty());
    QVERIFY(m_speech.route->headsign.isEmpty());
}

// The class is defined in a .cpp, so its moc output has to be included here, after the definition.
QTEST_MAIN(TestTape)
#include "tst_tape.moc"
