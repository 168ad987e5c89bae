#include "../board/Form1Probe.h"

#include "announce/SpeechEngine.h"
#include "announce/mdlM_Tape.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/mdl207_000.h"
#include "board/BoardMenu.h"
#include "board/RouteList.h"
#include "boardmodel/BoardModels.h"
#include "console/ConsoleLayout.h"
#include "console/StatusLine.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "dialogs/AboutDialog.h"
#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform_gui/Faces.h"
#include "platform/FolderText.h"
#include "settings/SettingsStore.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "ticket/TicketPreview.h"

#include "ScriptedHost.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kStops = 10;
// A point of both route-entry panels where neither has a control, only background.
constexpr QPoint kPanelBackground(3, 60);
constexpr int kSoundColumn = 150;

// Sound codes in the last column, by row: rows 2..7 hold 0, 4, -1, 2, 1, 3.
qint16 soundCode(int row)
{
    static const qint16 codes[] = {0, 0, 4, -1, 2, 1, 3, 0, 0, 0};
    return codes[row - 1];
}

// Stop r is named 停留所r, has ticket number r and fares Col(k) = 100 * r + k.
std::vector<FareRow> makeStops()
{
    std::vector<FareRow> stops(kStops);
    for (int r = 1; r <= kStops; ++r) {
        FareRow &row = stops[size_t(r - 1)];
        row.Chimei = QStringLiteral("停留所%1").arg(r);
        row.SeiriNum = qint16(r);
        for (int k = 1; k < kSoundColumn; ++k)
            row.Col[size_t(k - 1)] = qint16(100 * r + k);
        row.Col[kSoundColumn - 1] = soundCode(r);
    }
    return stops;
}

int fare(int row, int k)
{
    return 100 * row + k;
}

QString stopName(int row)
{
    return QStringLiteral("停留所%1").arg(row);
}

// A speech engine that starts when told to and keeps quiet.
class QuietSpeech final : public SpeechEngine
{
public:
    explicit QuietSpeech(bool starts) : m_starts(starts) {}
    bool start() override { return m_starts; }
    void stop() override
    {
        if (onStop)
            onStop();
    }
    void speak(const QString &text) override { spoken << text; }
    int state() const override { return Idle; }
    void showSettings(QWidget *, const QString &) override {}

    QStringList spoken;
    std::function<void()> onStop;

private:
    bool m_starts;
};

// The console as the board's start-up creates it, with or without a speech engine (kept in
// `made`).
frmCtl &loadConsole(Forms &forms, bool speech, QuietSpeech *&made)
{
    forms.tape().setSpeechFactory([speech, &made] {
        auto engine = std::make_unique<QuietSpeech>(speech);
        made = engine.get();
        return engine;
    });
    return forms.ctl();
}

// A console on a fresh set of windows, with route 12 in a fare data folder and every
// sound recorded instead of played.
// A preview picture of the same size holding only its background.
QImage blankPreview(const QImage &like)
{
    QImage blank(like.size(), like.format());
    blank.fill(like.pixelColor(0, 0));
    return blank;
}

struct Console
{
    struct Sound
    {
        QString path;
        QString tag;
        bool wait;
        QString stripWhilePlaying; // what the strip showed when the sound started
    };

    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    QuietSpeech *speech = nullptr; // while the console holds it
    frmCtl &ctl;
    Form1 &board = forms.form1();
    QList<Sound> sounds;

    explicit Console(bool speech = false) : ctl(loadConsole(forms, speech, this->speech))
    {
        QFile file(dir.filePath(QStringLiteral("12.hy3")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Hy3File::write(makeStops()));
        file.close();
        SettingsStore &s = forms.settings();
        s.setText(Setting::FareDataDir, dir.path());
        s.setText(Setting::TapeDataDir, dir.path());
        s.setText(Setting::SndKeitoFile, QStringLiteral("keito.wav"));
        s.setText(Setting::SndResetFile, QStringLiteral("reset.wav"));
        s.setText(Setting::StepSndFile, QStringLiteral("step.wav"));
        s.setText(Setting::StepSndFile1, QStringLiteral("step1.wav"));
        s.setText(Setting::StepSndFile2, QStringLiteral("step2.wav"));
        s.setText(Setting::StepSndFile3, QStringLiteral("step3.wav"));
        auto record = [this](const QString &path, const QString &tag, bool wait, int) {
            sounds.append({path, tag, wait, Form1Probe::ChimeiCtl(board)->chimei()});
        };
        ctl.setSoundPlayer(record);
        forms.tape().setSoundPlayer(record);
    }

    void press(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void pressKeys(const QList<int> &keys)
    {
        for (int key : keys)
            press(ctl.CommandButton1(key));
    }
    // 系統 1 2 区間 <section> リセット on the keypad.
    void setRoute(int section)
    {
        pressKeys({10, 1, 2, 11});
        for (QChar digit : QString::number(section))
            pressKeys({digit.digitValue()});
        press(ctl.Command1(1));
        sounds.clear();
    }
    // Route `number` of `stops` stops in the fare folder, stop r with ticket number r and a
    // fare from every earlier ticket, as an imported route has them.
    void writeRoute(int number, int stops)
    {
        std::vector<FareRow> rows(static_cast<size_t>(stops));
        for (int r = 1; r <= stops; ++r) {
            rows[size_t(r - 1)].Chimei = stopName(r);
            rows[size_t(r - 1)].SeiriNum = qint16(r);
            for (int k = 1; k < r && k <= kFareColumns; ++k)
                rows[size_t(r - 1)].Col[size_t(k - 1)] = qint16(10 * (r - k) + 100);
        }
        QFile file(dir.filePath(QStringLiteral("%1.hy3").arg(number)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Hy3File::write(rows));
    }
    // 系統 <number> 区間 1 リセット on the keypad.
    void setRouteNumber(int number)
    {
        pressKeys({10});
        for (QChar digit : QString::number(number))
            pressKeys({digit.digitValue()});
        pressKeys({11, 1});
        press(ctl.Command1(1));
    }
    bool noticeShown() const { return !ctl.statusLine()->isHidden(); }
    QString notice() const { return ctl.statusLine()->notice(); }
    // The board's menu of models, as it opens.
    QAction *modelEntry(const QString &id)
    {
        board.menu()->fillModels();
        for (QAction *entry : board.menu()->modelMenu()->actions())
            if (entry->data().toString() == id)
                return entry;
        return nullptr;
    }
    QStringList soundPaths() const
    {
        QStringList paths;
        for (const Sound &s : sounds)
            paths << s.path;
        return paths;
    }
    QVariant cell(int k) const { return Form1Probe::Degit(board, k)->Value(); }
    QString strip() const { return Form1Probe::ChimeiCtl(board)->chimei(); }
    // The route-entry panel a user sees at a point of the panels.
    QWidget *panelInFront()
    {
        QWidget *w = ctl.childAt(ctl.Frame1(0)->geometry().topLeft() + QPoint(6, 30));
        while (w && w != ctl.Frame1(0) && w != ctl.Frame1(1))
            w = w->parentWidget();
        return w;
    }
};

// The demo's ticket plug-in with a barcode.
QString samplePlugIn()
{
    return qEnvironmentVariable("FB207_TEST_DATA") + QStringLiteral("/../../data/demo/plugins/seiriken-barcode.json");
}

// Types `keys` into the widget with the focus (or the active window), one character a key:
// digits, "/", "*", "\n" Enter, ">" Right, "<" Left, "v" Down, "]" Page Down, "[" Page Up,
// "!" F2; "^" holds Ctrl for the next key.
void typeKeys(const QString &keys)
{
    Qt::KeyboardModifiers modifiers;
    for (QChar ch : keys) {
        const std::pair<char16_t, Qt::Key> named[] = {
            {u'\n', Qt::Key_Return}, {u'>', Qt::Key_Right},    {u'<', Qt::Key_Left},
            {u']', Qt::Key_PageDown}, {u'[', Qt::Key_PageUp}, {u'/', Qt::Key_Slash},
            {u'*', Qt::Key_Asterisk}, {u'v', Qt::Key_Down},   {u'!', Qt::Key_F2}};
        if (ch == u'^') {
            modifiers = Qt::ControlModifier;
            continue;
        }
        Qt::Key key = Qt::Key(Qt::Key_0 + ch.digitValue());
        for (const auto &[c16, k] : named)
            if (ch == c16)
                key = k;
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(to, key, modifiers);
        modifiers = {};
    }
}

} // namespace

class TestFrmCtl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startState_data();
    void startState();
    void keyShape();
    void keypad_data();
    void keypad();
    void routeSetFromKeypad();
    void routeSetFromLists();
    void routeSetRefused();
    void routeSetFromTheSettingsFolder_data();
    void routeSetFromTheSettingsFolder();
    void listFocusChoosesNothing();
    void labelDoubleClickKeepsThePanel_data();
    void labelDoubleClickKeepsThePanel();
    void unfoldingStaysOnScreen();
    void nothingCutAtTheRightEdge();
    void boardFitNotice_data();
    void boardFitNotice();
    void boardFitNoticeOncePerRouteSet();
    void boardFitNoticeFollowsTheModel();
    void boardFitNoticeStaysOnScreen();
    void keyboard_data();
    void keyboard();
    void listPanelKeys_data();
    void listPanelKeys();
    void listKeysCue_data();
    void listKeysCue();
    void focusIsShown();
    void toolTips_data();
    void toolTips();
    void accessibleNames();
    void restoredConsoleComesOnScreen();
    void stepping_data();
    void stepping();
    void stepBeforeAnyRoute();
    void stepSound_data();
    void stepSound();
    void dispDataUsesConsoleState();
    void previewDrawnWhenTurnedOn_data();
    void previewDrawnWhenTurnedOn();
    void displayClear_data();
    void displayClear();
    void displayClearHolds_data();
    void displayClearHolds();
    void refusedRouteKeepsTheAnnouncements();
    void stepDuringRefreshShowsOneStop();
    void stepBurstIsNotNested_data();
    void stepBurstIsNotNested();
    void routeSetBurstIsNotNested_data();
    void routeSetBurstIsNotNested();
    void announcementStepsFares_data();
    void announcementStepsFares();
    void scrollBars_data();
    void scrollBars();
    void panelSwitchSurvivesSettings();
    void settingsRefuseOutOfRangeScroll();
    void options();
    void versionBox();
    void close_data();
    void close();
};

void TestFrmCtl::startState_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("back") << "Command2(0)" << "データ戻し" << QRect(139, 3, 86, 37) << false;
    QTest::newRow("forward") << "Command2(1)" << "データ送り" << QRect(229, 3, 95, 37) << false;
    QTest::newRow("clear") << "Check1" << "表示消去" << QRect(141, 44, 84, 17) << false;
    QTest::newRow("options") << "Command4" << "設定..." << QRect(139, 63, 39, 19) << true;
    QTest::newRow("version") << "Command8" << "ﾊﾞｰｼﾞｮﾝ" << QRect(179, 63, 46, 19) << true;
    QTest::newRow("late night") << "Check2" << "深夜料金" << QRect(6, 69, 112, 15) << true;
    QTest::newRow("tape frame without speech")
        << "grpM_Tape" << "音合使用不可" << QRect(139, 84, 86, 85) << false;
    QTest::newRow("tape frame with speech")
        << "grpM_Tape speech" << "音合使用可" << QRect(139, 84, 86, 85) << true;
    QTest::newRow("tape back") << "cmdTapeBack" << "戻し" << QRect(5, 15, 39, 46) << false;
    QTest::newRow("tape next") << "cmdTapeNext" << "送り" << QRect(44, 15, 38, 46) << false;
    QTest::newRow("tape stop") << "cmdTapeStop" << "■" << QRect(5, 62, 39, 20) << false;
    QTest::newRow("tape set") << "cmdTapeSet" << "調整" << QRect(44, 62, 38, 20) << false;
    QTest::newRow("preview") << "Check4" << ">>" << QRect(329, 3, 22, 20) << true;
    QTest::newRow("OFF") << "Option4(0)" << "OFF" << QRect(6, 16, 37, 21) << true;
    QTest::newRow("ON2") << "Option4(2)" << "ON2" << QRect(82, 16, 37, 21) << true;
    QTest::newRow("route reset") << "Command1(1)" << "リセット" << QRect(6, 143, 119, 21) << true;
    QTest::newRow("key 7") << "CommandButton1(7)" << "7" << QRect(20, 36, 30, 26) << true;
    QTest::newRow("key 区間") << "CommandButton1(11)" << "区間" << QRect(80, 114, 30, 26) << true;
    // The bars' numbers show the pace the strip runs at.
    QTest::newRow("speed") << "Label1(0)" << "5" << QRect(72, 13, 46, 14) << true;
    QTest::newRow("interval") << "Label1(1)" << "1500" << QRect(72, 41, 46, 14) << true;
}

void TestFrmCtl::startState()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);

    Console c(control.endsWith(QLatin1String(" speech")));
    control.remove(QStringLiteral(" speech"));
    frmCtl &ctl = c.ctl;
    const QHash<QString, QWidget *> controls{
        {"Command2(0)", ctl.Command2(0)}, {"Command2(1)", ctl.Command2(1)},
        {"Check1", ctl.Check1()}, {"Command4", ctl.Command4()}, {"Command8", ctl.Command8()},
        {"Check2", ctl.Check2()}, {"grpM_Tape", ctl.grpM_Tape()},
        {"cmdTapeBack", ctl.cmdTapeBack()}, {"cmdTapeNext", ctl.cmdTapeNext()},
        {"cmdTapeStop", ctl.cmdTapeStop()}, {"cmdTapeSet", ctl.cmdTapeSet()},
        {"Check4", ctl.Check4()}, {"Option4(0)", ctl.Option4(0)}, {"Option4(2)", ctl.Option4(2)},
        {"Command1(1)", ctl.Command1(1)}, {"CommandButton1(7)", ctl.CommandButton1(7)},
        {"CommandButton1(11)", ctl.CommandButton1(11)}, {"Label1(0)", ctl.Label1(0)},
        {"Label1(1)", ctl.Label1(1)}};
    QWidget *w = controls.value(control);
    QVERIFY(w);

    QString shown;
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        shown = button->text();
    else if (auto *label = qobject_cast<QLabel *>(w))
        shown = label->text();
    else if (auto *frame = qobject_cast<QGroupBox *>(w))
        shown = frame->title();
    QCOMPARE(shown, caption);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->isEnabled(), enabled);

    QCOMPARE(ctl.windowTitle(), QStringLiteral("集中操作盤"));
    QCOMPARE(ctl.size(), QSize(359, 176));
    // A fixed size, and no maximise button to suggest otherwise.
    QVERIFY(!(ctl.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(ctl.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(c.board.windowTitle(), QStringLiteral("ファレボード - 型番:FB-207"));
    // The backlight starts at OFF.
    QVERIFY(ctl.Option4(0)->isChecked());
    QVERIFY(!ctl.Option4(1)->isChecked() && !ctl.Option4(2)->isChecked());
    QVERIFY(!ctl.InputKeito());
}

void TestFrmCtl::keyShape()
{
    Console c;
    c.ctl.show();
    for (int i = 0; i < 12; ++i) {
        QPushButton *key = c.ctl.CommandButton1(i);
        QWidget *panel = key->parentWidget();
        const QPoint at = key->geometry().topLeft();
        QCOMPARE(key->mask().boundingRect(), QRect(2, 2, 26, 23));
        QCOMPARE(key->palette().color(QPalette::Button),
                 i <= 9 ? QColor(224, 224, 224) : QColor(255, 255, 0));
        // Only the rounded inside takes the mouse; the frame around it and the corner
        // pixels belong to the panel.
        QCOMPARE(panel->childAt(at + QPoint(3, 3)), key);
        QCOMPARE(panel->childAt(at + QPoint(27, 24) - QPoint(1, 1)), key);
        QVERIFY(panel->childAt(at + QPoint(1, 1)) != key);
        QVERIFY(panel->childAt(at + QPoint(2, 2)) != key);
        QVERIFY(panel->childAt(at + QPoint(27, 24)) != key);
        QVERIFY(panel->childAt(at + QPoint(28, 12)) != key);
    }
}

void TestFrmCtl::keypad_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("inputKeito");

    QTest::newRow("digits first go to the section") << QList<int>{1, 2} << "" << "12" << false;
    QTest::newRow("route then section") << QList<int>{10, 1, 2, 11, 5} << "12" << "5" << false;
    QTest::newRow("sixth route digit refused")
        << QList<int>{10, 1, 2, 3, 4, 5, 6} << "12345" << "" << true;
    QTest::newRow("fourth section digit refused")
        << QList<int>{11, 9, 9, 9, 8} << "" << "999" << false;
    QTest::newRow("系統 clears only the route")
        << QList<int>{10, 1, 11, 2, 10} << "" << "2" << true;
    QTest::newRow("区間 clears only the section")
        << QList<int>{10, 1, 11, 2, 11} << "1" << "" << false;
    QTest::newRow("leading zeros kept") << QList<int>{10, 0, 0, 1, 2} << "0012" << "" << true;
}

void TestFrmCtl::keypad()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(bool, inputKeito);

    Console c;
    c.pressKeys(keys);
    QCOMPARE(c.ctl.Label2(0)->text(), route);
    QCOMPARE(c.ctl.Label2(1)->text(), QStringLiteral("-"));
    QCOMPARE(c.ctl.Label2(2)->text(), section);
    QCOMPARE(c.ctl.InputKeito(), inputKeito);
    QCOMPARE(Faces::faceName(c.ctl.Label2(0)), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(c.ctl.Label2(0)->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    // Every press sounds, a refused digit too.
    QCOMPARE(c.soundPaths(), QStringList(keys.size(), QStringLiteral("reset.wav")));
    for (const Console::Sound &s : c.sounds) {
        QCOMPARE(s.tag, QStringLiteral("S1"));
        QVERIFY(!s.wait);
    }
}

void TestFrmCtl::routeSetFromKeypad()
{
    Console c;
    QVariant litDuringLampTest;
    QString stripDuringLampTest;
    c.host.onDoEvents = [&] {
        if (!litDuringLampTest.isValid()) {
            litDuringLampTest = c.cell(60);
            stripDuringLampTest = c.strip();
        }
    };
    c.pressKeys({10, 1, 2, 11, 5});
    c.sounds.clear();
    c.press(c.ctl.Command1(1));

    // The route-set sound, then the lamp test painted before the 3 s block.
    QCOMPARE(c.soundPaths(), QStringList{QStringLiteral("keito.wav")});
    QCOMPARE(litDuringLampTest.toString(), QStringLiteral("8888"));
    QCOMPARE(stripDuringLampTest, QStringLiteral("系統選別中"));
    QCOMPARE(c.host.sleeps, QList<int>{3000});

    // Row 5 on the board: fares from cell 5 on, zeros below.
    QCOMPARE(c.strip(), stopName(5));
    QCOMPARE(c.cell(4).toInt(), 0);
    QCOMPARE(c.cell(5).toInt(), fare(5, 5));
    QCOMPARE(c.cell(60).toInt(), fare(5, 60));
    QVERIFY(c.ctl.Command2(0)->isEnabled());
    QVERIFY(c.ctl.Command2(1)->isEnabled());
    QVERIFY(c.ctl.Check1()->isEnabled());
    QCOMPARE(c.ctl.KeitoSetDate(), QStringLiteral("12-18-2026"));
    QVERIFY(c.host.messages.isEmpty());
}

void TestFrmCtl::routeSetFromLists()
{
    Console c;
    const int route[] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        c.ctl.List2(i)->setCurrentRow(route[i]);
    // Section lists: hundreds and tens left empty, units 3.
    c.ctl.List3(2)->setCurrentRow(3);
    QCOMPARE(c.soundPaths(), QStringList(5, QStringLiteral("reset.wav")) << QStringLiteral("keito.wav"));

    c.press(c.ctl.Command1(0));
    QCOMPARE(c.strip(), stopName(3));
    QCOMPARE(c.cell(3).toInt(), fare(3, 3));
    QCOMPARE(c.forms.data().KeitoNo, QStringLiteral("00012"));
}

void TestFrmCtl::routeSetFromTheSettingsFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("relative folder") << "fares";
    QTest::newRow("empty folder: bare names") << "";
}

void TestFrmCtl::routeSetFromTheSettingsFolder()
{
    QFETCH(QString, folder);
    Console c;
    // The fare file lies in (or below) the settings file's folder; the program was started
    // from another folder.
    const QDir settingsFolder(QFileInfo(SettingsFile::path()).absolutePath());
    QVERIFY(settingsFolder.mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
    QVERIFY(QFile::copy(c.dir.filePath(QStringLiteral("12.hy3")),
                        settingsFolder.filePath(withTrailingSeparator(folder) + QStringLiteral("12.hy3"))));
    c.forms.settings().setText(Setting::FareDataDir, folder);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(c.dir.path()));
    QVERIFY(QFile::remove(QStringLiteral("12.hy3"))); // none where the program was started

    c.setRoute(2);
    QDir::setCurrent(before);
    QVERIFY(c.host.messages.isEmpty());
    QCOMPARE(c.strip(), stopName(2));
}

void TestFrmCtl::listFocusChoosesNothing()
{
    Console c;
    c.ctl.Frame1_DblClick(1); // the lists in front
    c.ctl.show();
    c.ctl.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c.ctl));

    // Route 12 chosen by clicks in the hundreds and tens lists; the units list stays empty.
    const auto click = [&](QListWidget *list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    click(c.ctl.List2(2), 1);
    click(c.ctl.List2(3), 2);
    QCOMPARE(c.soundPaths(), QStringList(2, QStringLiteral("reset.wav")));
    // A click on the digit already chosen sounds again.
    click(c.ctl.List2(3), 2);
    QCOMPARE(c.sounds.size(), 3);

    // The last list gains the keyboard focus: nothing sounds, no row becomes current.
    c.sounds.clear();
    c.ctl.List2(4)->setFocus(Qt::TabFocusReason);
    QVERIFY(c.ctl.List2(4)->hasFocus());
    QCOMPARE(c.ctl.List2(4)->currentRow(), -1);
    QVERIFY(c.sounds.isEmpty());
    // An arrow key chooses a digit as a click does.
    c.ctl.List3(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c.ctl.List3(2), Qt::Key_Down);
    QCOMPARE(c.soundPaths(), QStringList{QStringLiteral("keito.wav")});

    // The route is read from what is chosen: 12, not 120.
    c.press(c.ctl.Command1(0));
    QVERIFY(c.host.messages.isEmpty());
    QCOMPARE(c.forms.data().KeitoNo, QStringLiteral("12"));
    QCOMPARE(c.strip(), stopName(1));
}

void TestFrmCtl::labelDoubleClickKeepsThePanel_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("label");
    QTest::newRow("route display") << 1 << "系統表示";
    QTest::newRow("separator") << 1 << "-";
    QTest::newRow("list caption") << 0 << "系　統";
}

void TestFrmCtl::labelDoubleClickKeepsThePanel()
{
    QFETCH(int, panel);
    QFETCH(QString, label);

    Console c;
    c.ctl.show();
    if (panel == 0)
        c.ctl.Frame1_DblClick(1);
    QLabel *target = label == u"系統表示" ? c.ctl.Label2(0) : nullptr;
    for (QLabel *l : c.ctl.Frame1(panel)->findChildren<QLabel *>())
        if (!target && l->text() == label)
            target = l;
    QVERIFY(target);
    QWidget *front = c.panelInFront();
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
    QCOMPARE(c.panelInFront(), front);
    QCOMPARE(c.ctl.PanelIndex(), qint16(panel == 0 ? 1 : 0));
}

void TestFrmCtl::keyboard_data()
{
    QTest::addColumn<QString>("keys"); // typed into the console, one character a key
    QTest::addColumn<bool>("routeSet");  // a route is set before typing
    QTest::addColumn<bool>("lists");     // the list panel is in front
    QTest::addColumn<QString>("focus");  // the control that has the focus
    QTest::addColumn<QString>("shown");  // route display - section display : strip

    QTest::newRow("digits go to the section") << "42" << false << false << "" << "-42:";
    QTest::newRow("/ is 系統, * is 区間") << "/12*3" << false << false << "" << "12-3:";
    QTest::newRow("Enter sets the route") << "/12*2\n" << false << false << "" << "12-2:停留所2";
    QTest::newRow("Right steps forward") << ">>" << true << false << "" << "12-1:停留所3";
    QTest::newRow("Page Down steps forward") << "]" << true << false << "" << "12-1:停留所2";
    QTest::newRow("Left and Page Up step back") << ">>><[" << true << false << "" << "12-1:停留所2";
    QTest::newRow("stepping is off before a route") << ">" << false << false << "" << "-:";
    QTest::newRow("keys from a list") << "/12*4\n" << false << false << "List2(0)" << "12-4:停留所4";
    QTest::newRow("the covered keypad takes no digit") << "/12" << false << true << "" << "-:";
    QTest::newRow("a scroll bar keeps its arrows") << ">" << true << false << "HScroll1(0)" << "12-1:停留所1";
    QTest::newRow("Ctrl+digit is not a key") << "^1" << false << false << "" << "-:";
}

void TestFrmCtl::keyboard()
{
    QFETCH(QString, keys);
    QFETCH(bool, routeSet);
    QFETCH(bool, lists);
    QFETCH(QString, focus);
    QFETCH(QString, shown);

    Console c;
    c.ctl.show();
    c.ctl.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c.ctl));
    if (routeSet) {
        c.setRoute(1);
        c.ctl.Label2(0)->setText(QStringLiteral("12"));
        c.ctl.Label2(2)->setText(QStringLiteral("1"));
    }
    if (lists)
        c.ctl.Frame1_DblClick(1);
    QWidget *target = focus == u"List2(0)" ? static_cast<QWidget *>(c.ctl.List2(0))
        : focus == u"HScroll1(0)"          ? static_cast<QWidget *>(c.ctl.HScroll1(0))
                                           : static_cast<QWidget *>(c.ctl.Command4());
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    const int speed = c.ctl.HScroll1(0)->value();

    typeKeys(keys);
    QCOMPARE(c.ctl.Label2(0)->text() + u'-' + c.ctl.Label2(2)->text() + u':' + c.strip(), shown);
    if (focus == u"HScroll1(0)")
        QCOMPARE(c.ctl.HScroll1(0)->value(), speed + 1);
}

void TestFrmCtl::listPanelKeys_data()
{
    QTest::addColumn<QString>("keys");   // typed into the console, one character a key (typeKeys)
    QTest::addColumn<bool>("lists");     // the list panel is in front before typing
    QTest::addColumn<QString>("chosen"); // the route lists' digits / the section's ("-": none) : strip

    QTest::newRow("digits fill the lists in turn") << "00012001\n" << true << "00012/001:停留所1";
    QTest::newRow("/ and * go to their lists") << "*003/00012\n" << true << "00012/003:停留所3";
    QTest::newRow("Left and Right go from list to list") << "0>2<<1" << true << "012--/---:";
    QTest::newRow("Down moves in a list") << "/vv" << true << "1----/---:";
    QTest::newRow("a digit chosen again stays") << "7<7" << true << "7----/---:";
    QTest::newRow("F2 brings the lists") << "!00012002\n" << false << "00012/002:停留所2";
    QTest::newRow("F2 brings the keypad back") << "!/12*2\n" << true << "-----/---:停留所2";
}

void TestFrmCtl::listPanelKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, lists);
    QFETCH(QString, chosen);
    Console c;
    // As at a start that brings a saved list panel back: nothing has the focus yet.
    if (lists)
        c.ctl.Frame1_DblClick(1);
    c.ctl.show();
    c.ctl.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c.ctl));
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    typeKeys(keys);

    auto digits = [](const auto &listsOf) {
        QString text;
        for (const QListWidget *list : listsOf)
            text += list->selectedItems().isEmpty() ? QStringLiteral("-") : list->selectedItems().at(0)->text();
        return text;
    };
    const QList<QListWidget *> route{c.ctl.List2(0), c.ctl.List2(1), c.ctl.List2(2), c.ctl.List2(3), c.ctl.List2(4)};
    const QList<QListWidget *> section{c.ctl.List3(0), c.ctl.List3(1), c.ctl.List3(2)};
    QCOMPARE(digits(route) + u'/' + digits(section) + u':' + c.strip(), chosen);
}

void TestFrmCtl::listKeysCue_data()
{
    QTest::addColumn<QString>("keys");  // typed after the route set (typeKeys)
    QTest::addColumn<QString>("focus"); // put on this control first, "" for none
    QTest::addColumn<bool>("cue");      // the cue shows at the end
    QTest::addColumn<int>("stop");      // the stop on the board at the end

    QTest::newRow("F2: the lists have the arrows, and say so") << "!>>" << "" << true << 1;
    QTest::newRow("Page Down still steps") << "!]" << "" << true << 2;
    QTest::newRow("F2 again: the keypad, and the arrows step") << "!!>>" << "" << false << 3;
    QTest::newRow("the list panel's リセット has the focus") << ">" << "Command1(0)" << false << 2;
}

// After F2 the arrow keys go from list to list: a line under the controls says so, and
// how to step and get the keypad back; it goes when the arrows step again.
void TestFrmCtl::listKeysCue()
{
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(bool, cue);
    QFETCH(int, stop);

    Console c;
    c.ctl.show();
    c.ctl.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c.ctl));
    c.setRoute(1);
    const int height = c.ctl.height();
    if (!focus.isEmpty()) {
        c.ctl.Frame1_DblClick(1);
        c.ctl.Command1(0)->setFocus(Qt::TabFocusReason);
    } else {
        c.ctl.Command4()->setFocus(Qt::TabFocusReason);
    }
    typeKeys(keys);

    QCOMPARE(c.strip(), stopName(stop));
    QCOMPARE(c.ctl.keysCue()->isVisible(), cue);
    if (cue) {
        QCOMPARE(c.ctl.keysCue()->text(), ConsoleTexts::kListKeysCue);
        // Under every control, the console grown by it.
        QCOMPARE(c.ctl.keysCue()->y(), ConsoleLayout::twips(QRect(0, ConsoleLayout::kHeight, 0, 0)).y());
        QCOMPARE(c.ctl.height(), height + c.ctl.keysCue()->height());
        QVERIFY(c.ctl.keysCue()->height() >= c.ctl.keysCue()->heightForWidth(c.ctl.width()));
    } else {
        QCOMPARE(c.ctl.height(), height);
    }
}

void TestFrmCtl::focusIsShown()
{
    Console c;
    c.setRoute(1); // every control enabled
    c.ctl.show();
    c.ctl.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c.ctl));
    QSet<QWidget *> checked;
    for (int lists = 0; lists < 2; ++lists) {
        if (lists)
            c.ctl.Frame1_DblClick(1);
        for (QWidget *w : c.ctl.findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
                continue;
            // The control and a few pixels around it, drawn without and with the focus.
            const QRect around(w->mapTo(&c.ctl, QPoint(-4, -4)), w->size() + QSize(8, 8));
            QWidget *other = w == c.ctl.Command4() ? c.ctl.Command8() : c.ctl.Command4();
            other->setFocus(Qt::TabFocusReason);
            const QImage without = c.ctl.grab(around).toImage();
            w->setFocus(Qt::TabFocusReason);
            QVERIFY(w->hasFocus());
            const QImage with = c.ctl.grab(around).toImage();
            QVERIFY2(with != without, w->metaObject()->className());
            checked << w;
        }
    }
    const QList<QWidget *> kinds{c.ctl.CommandButton1(5), c.ctl.CommandButton1(10), c.ctl.Command1(1),
                                 c.ctl.List2(0),          c.ctl.List3(2),           c.ctl.Command1(0),
                                 c.ctl.Command2(1),       c.ctl.Check1(),           c.ctl.HScroll1(1),
                                 c.ctl.Check2(),          c.ctl.Option4(0),         c.ctl.Check4()};
    // (The backlight group takes the focus on its chosen button, as every exclusive group does.)
    for (QWidget *w : kinds)
        QVERIFY2(checked.contains(w), qPrintable(w->property("text").toString()));
    // The company list takes the focus only while the preview is unfolded.
    QCOMPARE(c.ctl.Combo1()->focusPolicy(), Qt::NoFocus);
    c.press(c.ctl.Check4());
    QVERIFY(c.ctl.Combo1()->focusPolicy() & Qt::TabFocus);
}

void TestFrmCtl::toolTips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("says"); // a part of the tip

    QTest::newRow("keypad panel") << "Frame1(1)" << "ダブルクリックすると数字リスト";
    QTest::newRow("list panel") << "Frame1(0)" << "ダブルクリックするとテンキー";
    QTest::newRow("route display") << "Label2(0)" << "「系統」を押してから";
    QTest::newRow("section display") << "Label2(2)" << "「区間」を押してから";
    QTest::newRow(">>") << "Check4" << "整理券プレビューを開きます";
    QTest::newRow("announcement back") << "cmdTapeBack" << "前の放送";
    QTest::newRow("announcement next") << "cmdTapeNext" << "次の放送";
    QTest::newRow("announcement stop") << "cmdTapeStop" << "止めます";
    QTest::newRow("announcement voice") << "cmdTapeSet" << "音声合成";
    QTest::newRow("backlight OFF") << "Option4(0)" << "消します";
    QTest::newRow("backlight ON2") << "Option4(2)" << "ON2";
    QTest::newRow("board") << "board" << "ドラッグで移動";
    QTest::newRow("fare cell") << "Degit(7)" << "ダブルクリックで数字の表示形式";
}

void TestFrmCtl::toolTips()
{
    QFETCH(QString, control);
    QFETCH(QString, says);
    Console c;
    frmCtl &ctl = c.ctl;
    const QHash<QString, QWidget *> controls{
        {"Frame1(1)", ctl.Frame1(1)},     {"Frame1(0)", ctl.Frame1(0)},
        {"Label2(0)", ctl.Label2(0)},     {"Label2(2)", ctl.Label2(2)},
        {"Check4", ctl.Check4()},         {"cmdTapeBack", ctl.cmdTapeBack()},
        {"cmdTapeNext", ctl.cmdTapeNext()}, {"cmdTapeStop", ctl.cmdTapeStop()},
        {"cmdTapeSet", ctl.cmdTapeSet()}, {"Option4(0)", ctl.Option4(0)},
        {"Option4(2)", ctl.Option4(2)},   {"board", &c.board},
        {"Degit(7)", Form1Probe::Degit(c.board, 7)}};
    QWidget *w = controls.value(control);
    QVERIFY(w);
    QVERIFY2(w->toolTip().contains(says), qPrintable(w->toolTip()));
}

void TestFrmCtl::accessibleNames()
{
    Console c;
    InitPanel(c.forms); // the ticket numbers
    c.ctl.show();
    c.pressKeys({10, 1, 2, 11, 5});
    c.press(c.ctl.Command1(1));
    const auto name = [](QObject *o) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(o);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };

    // Every control of the console has a name: its caption, or what it shows.
    for (QWidget *w : c.ctl.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QListWidget *>(w)
            || qobject_cast<QScrollBar *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QGroupBox *>(w) || qobject_cast<QLabel *>(w)
            || qobject_cast<TicketPreview *>(w);
        // Not the parts Qt builds into a control (a list's own scroll bars).
        const bool part = w->parentWidget()->objectName().startsWith(QLatin1String("qt_"));
        if (control && !part)
            QVERIFY2(!name(w).isEmpty(), w->metaObject()->className());
    }
    QCOMPARE(name(c.ctl.Label2(0)), QStringLiteral("系統 12"));
    QCOMPARE(name(c.ctl.Label2(2)), QStringLiteral("区間 5"));
    QCOMPARE(name(c.ctl.List2(4)), QStringLiteral("系統 一の位"));
    QCOMPARE(name(c.ctl.HScroll1(1)), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    QCOMPARE(name(c.ctl.CommandButton1(10)), QStringLiteral("系統"));
    QCOMPARE(name(c.ctl.Check4()), QStringLiteral("整理券プレビューを開きます"));

    // The board reads as it is shown: a cell's ticket number and fare (nothing where the cell
    // shows nothing), the strip's stop.
    QCOMPARE(name(Form1Probe::Degit(c.board, 7)), QStringLiteral("整理券 %1 運賃 %2").arg(Form1Probe::lblSeiriNum(c.board, 7)->text()).arg(fare(5, 7)));
    QCOMPARE(name(Form1Probe::Degit(c.board, 3)), QStringLiteral("整理券 %1 運賃 表示なし").arg(Form1Probe::lblSeiriNum(c.board, 3)->text()));
    QCOMPARE(name(Form1Probe::ChimeiCtl(c.board)), QStringLiteral("停名 ") + stopName(5));
    c.press(c.ctl.Command2(1));
    QCOMPARE(name(Form1Probe::Degit(c.board, 7)), QStringLiteral("整理券 %1 運賃 %2").arg(Form1Probe::lblSeiriNum(c.board, 7)->text()).arg(fare(6, 7)));
    QCOMPARE(name(Form1Probe::ChimeiCtl(c.board)), QStringLiteral("停名 ") + stopName(6));
}

void TestFrmCtl::unfoldingStaysOnScreen()
{
    Console c;
    c.ctl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.ctl));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    c.ctl.placeInCorner(area);
    const QPoint corner = c.ctl.pos();

    c.press(c.ctl.Check4());
    QCOMPARE(c.ctl.width(), 600);
    QVERIFY2(area.contains(c.ctl.frameGeometry()), "the unfolded console leaves the screen");
    QCOMPARE(c.ctl.frameGeometry().right(), area.right());
    c.press(c.ctl.Check4());
    QCOMPARE(c.ctl.pos(), corner);

    // Moved by the user while unfolded, it stays where the user put it.
    c.press(c.ctl.Check4());
    c.ctl.move(10, 20);
    c.press(c.ctl.Check4());
    QCOMPARE(c.ctl.pos(), QPoint(10, 20));
}

// A route whose tickets run past the board's cells is told of on the status line under the
// console's controls, with the models that show every ticket and the board's menu of
// models one click away; a route the board shows whole leaves the console as it is.
// Folded in or out, a control the console shows lies wholly inside it: none shows a sliver
// at the window's right edge.
void TestFrmCtl::nothingCutAtTheRightEdge()
{
    Console c;
    c.ctl.show();
    for (const bool open : {false, true, false}) {
        c.ctl.Check4()->setChecked(open);
        for (QWidget *w : c.ctl.findChildren<QWidget *>()) {
            if (!w->isVisibleTo(&c.ctl) || w->isWindow())
                continue;
            const QRect at(w->mapTo(&c.ctl, QPoint(0, 0)), w->size());
            QVERIFY2(at.right() < c.ctl.width() || at.left() >= c.ctl.width(),
                     qPrintable(QStringLiteral("%1 %2 at %3-%4 of %5").arg(w->metaObject()->className(),
                         w->objectName().isEmpty() && qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text() : w->objectName())
                         .arg(at.left()).arg(at.right()).arg(c.ctl.width())));
        }
    }
}

void TestFrmCtl::boardFitNotice_data()
{
    QTest::addColumn<int>("tickets");
    QTest::addColumn<QStringList>("models"); // the models named as showing every ticket

    const QString paged = BoardModels::builtIn()[1].name;
    const QString large = BoardModels::builtIn()[2].name;
    QTest::newRow("60 on 60 cells") << 60 << QStringList();
    QTest::newRow("61") << 61 << QStringList{paged, large};
    QTest::newRow("90") << 90 << QStringList{paged, large};
    QTest::newRow("91") << 91 << QStringList{paged};
    QTest::newRow("151") << 151 << QStringList();
}

void TestFrmCtl::boardFitNotice()
{
    QFETCH(int, tickets);
    QFETCH(QStringList, models);
    Console c;
    c.ctl.show();
    c.writeRoute(70, tickets);
    c.setRouteNumber(70);
    QCOMPARE(c.cell(1).toInt(), 0); // the route is set

    const int consoleHeight = fromTwips(ConsoleLayout::kHeight);
    if (tickets <= 60) {
        QVERIFY(!c.noticeShown());
        QCOMPARE(c.ctl.height(), consoleHeight);
        return;
    }
    QVERIFY(c.noticeShown());
    QVERIFY2(c.notice().startsWith(QStringLiteral("系統 70 の整理券は %1 番まであり、いまの盤の型では 60 番までしか表示されません。")
                                       .arg(tickets)),
             qPrintable(c.notice()));
    for (const BoardModel &model : BoardModels::builtIn())
        QCOMPARE(c.notice().contains(model.name), models.contains(model.name));
    if (models.isEmpty())
        QVERIFY(c.notice().endsWith(QStringLiteral("全部を表示できる盤の型はありません。")));
    // The line lies under every control of the console, which grows by it.
    StatusLine *line = c.ctl.statusLine();
    QCOMPARE(line->geometry().top(), consoleHeight);
    QCOMPARE(c.ctl.height(), consoleHeight + line->height());
    QVERIFY(line->textLabel()->isVisible() && line->textLabel()->height() >= line->textLabel()->heightForWidth(line->textLabel()->width()));
    QCOMPARE(line->menuButton()->text(), QStringLiteral("盤の型"));
    QVERIFY(line->menuButton()->isVisible());
    QCOMPARE(line->menuButton()->menu(), c.board.menu()->modelMenu());
    QCOMPARE(line->menuButton()->popupMode(), QToolButton::InstantPopup);
    QVERIFY(c.host.messages.isEmpty());
}

void TestFrmCtl::boardFitNoticeOncePerRouteSet()
{
    Console c;
    c.ctl.show();
    c.writeRoute(70, 70);
    c.setRouteNumber(70);
    QVERIFY(c.noticeShown());
    c.press(c.ctl.statusLine()->closeButton());
    QVERIFY(!c.noticeShown());
    QCOMPARE(c.ctl.height(), fromTwips(ConsoleLayout::kHeight));
    // Stepping through the route says nothing again; the next route set does.
    c.press(c.ctl.Command2(1));
    QCOMPARE(c.strip(), stopName(2));
    QVERIFY(!c.noticeShown());
    c.setRouteNumber(70);
    QVERIFY(c.noticeShown());
    // A route the board shows whole takes the line away.
    c.setRoute(1);
    QVERIFY(!c.noticeShown());
    QCOMPARE(c.ctl.height(), fromTwips(ConsoleLayout::kHeight));
}

// The notice follows a model chosen from the board's menu: it says how far the new one
// shows, and goes once the board shows every ticket.
void TestFrmCtl::boardFitNoticeFollowsTheModel()
{
    Console c;
    c.ctl.show();
    c.writeRoute(70, 100);
    c.setRouteNumber(70);
    QVERIFY(c.notice().contains(QStringLiteral("60 番までしか")));

    c.modelEntry(QStringLiteral("large"))->trigger();
    QCOMPARE(c.board.cellCount(), 90);
    QVERIFY(c.noticeShown());
    QVERIFY2(c.notice().contains(QStringLiteral("いまの盤の型では 90 番までしか")), qPrintable(c.notice()));

    c.modelEntry(QStringLiteral("paged"))->trigger();
    QVERIFY(!c.noticeShown());
    QCOMPARE(c.ctl.height(), fromTwips(ConsoleLayout::kHeight));
    // A closed notice stays closed when the model changes.
    c.modelEntry(QStringLiteral("standard"))->trigger();
    QVERIFY(!c.noticeShown());
}

// In the screen's corner, the console grows upwards by the line, and goes back when the
// line goes.
void TestFrmCtl::boardFitNoticeStaysOnScreen()
{
    Console c;
    c.writeRoute(70, 70);
    c.ctl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.ctl));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    c.ctl.placeInCorner(area);
    const QPoint corner = c.ctl.pos();
    const int insideTop = c.ctl.geometry().top();

    c.setRouteNumber(70);
    QVERIFY(c.noticeShown());
    QVERIFY2(area.contains(c.ctl.frameGeometry()), "the console with its status line leaves the screen");
    QCOMPARE(c.ctl.frameGeometry().bottom(), area.bottom());
    // Saved where it goes without the line, which the next start does not show.
    c.ctl.GetCtrlDataInfo();
    QCOMPARE(c.forms.record().CtlInfo.CtlTop, insideTop * 15);
    c.press(c.ctl.statusLine()->closeButton());
    QCOMPARE(c.ctl.pos(), corner);
}

void TestFrmCtl::restoredConsoleComesOnScreen()
{
    Console c;
    c.ctl.show();
    // Saved on a monitor left of this one.
    CtlInfoSection &info = c.forms.record().CtlInfo;
    info.ScrollSpeed = 5;
    info.CtlLeft = -2000 * 15;
    info.CtlTop = 100 * 15;
    c.ctl.SetCtrlDataInfo();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(c.ctl.frameGeometry().topLeft(), QPoint(area.left(), c.ctl.frameGeometry().top()));
    QCOMPARE(c.ctl.geometry().top(), 100);

    // Saved in the corner by its inside alone: once framed, the whole frame fits there.
    info.CtlLeft = (area.right() + 1 - c.ctl.width()) * 15;
    info.CtlTop = (area.bottom() + 1 - c.ctl.height()) * 15;
    c.ctl.SetCtrlDataInfo();
    QVERIFY(!area.contains(c.ctl.frameGeometry()));
    c.ctl.update(); // its next drawing (the first, after the window manager framed it)
    QTRY_COMPARE_WITH_TIMEOUT(c.ctl.frameGeometry().bottomRight(), area.bottomRight(), 2000);
}

void TestFrmCtl::routeSetRefused()
{
    Console c;
    c.pressKeys({10, 1, 3, 11, 1});
    c.press(c.ctl.Command1(1));
    QCOMPARE(c.host.messages.size(), 1);
    // The refusal's own text, then the file that was looked for.
    QCOMPARE(c.host.messages.at(0).text,
             QStringLiteral("指定した系統のデータがありません...\r\n  ファイル：") + c.dir.filePath(QStringLiteral("13.hy3")));
    QVERIFY(!c.ctl.Command2(1)->isEnabled());
    QVERIFY(!c.ctl.Check1()->isEnabled());
    QVERIFY(c.strip().isEmpty());
}

void TestFrmCtl::stepping_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QList<int>>("steps"); // 1 forward, 0 back
    QTest::addColumn<int>("shownRow");     // 0: no refresh after the route set
    QTest::addColumn<int>("stepSounds");

    QTest::newRow("forward") << 1 << QList<int>{1} << 2 << 1;
    QTest::newRow("forward twice, back once") << 1 << QList<int>{1, 1, 0} << 2 << 3;
    QTest::newRow("back at the first stop") << 1 << QList<int>{0} << 0 << 0;
    QTest::newRow("forward at the last stop") << 9 << QList<int>{1, 1} << 10 << 1;
    QTest::newRow("back from the start section") << 5 << QList<int>{0} << 4 << 1;
}

void TestFrmCtl::stepping()
{
    QFETCH(int, section);
    QFETCH(QList<int>, steps);
    QFETCH(int, shownRow);
    QFETCH(int, stepSounds);

    Console c;
    c.setRoute(section);
    // Marks the board so that a refresh shows.
    Form1Probe::ChimeiCtl(c.board)->SetChimei(QStringLiteral("印"));
    Form1Probe::Degit(c.board, 60)->setValue(-5);
    for (int step : steps)
        c.press(c.ctl.Command2(step));

    QCOMPARE(c.sounds.size(), stepSounds);
    if (shownRow == 0) {
        QCOMPARE(c.strip(), QStringLiteral("印"));
        QCOMPARE(c.cell(60).toInt(), -5);
        return;
    }
    QCOMPARE(c.strip(), stopName(shownRow));
    QCOMPARE(c.cell(section).toInt(), fare(shownRow, section));
    QCOMPARE(c.cell(60).toInt(), fare(shownRow, 60));
    QCOMPARE(c.forms.data().CurIndex, qint16(shownRow - 1));
}

void TestFrmCtl::stepBeforeAnyRoute()
{
    // The announcement buttons can step the fares even when no route has been loaded.
    Console c;
    c.ctl.Command2_Click(1);
    c.ctl.Command2_Click(0);
    QCOMPARE(c.forms.data().CurIndex, qint16(0));
    QVERIFY(c.sounds.isEmpty());
    QVERIFY(c.strip().isEmpty());
}

void TestFrmCtl::stepSound_data()
{
    QTest::addColumn<bool>("byColumn");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("sound"); // empty: none

    QTest::newRow("always, async") << false << false << 3 << 1 << "step.wav";
    QTest::newRow("always, waiting") << false << true << 3 << 0 << "step.wav";
    QTest::newRow("column 0 is silent") << true << false << 1 << 1 << "";
    QTest::newRow("column 4 is silent") << true << false << 2 << 1 << "";
    QTest::newRow("column -1 is silent") << true << false << 3 << 1 << "";
    QTest::newRow("column 2 plays the second") << true << false << 4 << 1 << "step2.wav";
    QTest::newRow("chosen after moving back") << true << true << 6 << 0 << "step2.wav";
    QTest::newRow("column 1") << true << false << 5 << 1 << "step1.wav";
    QTest::newRow("column 3") << true << true << 6 << 1 << "step3.wav";
}

void TestFrmCtl::stepSound()
{
    QFETCH(bool, byColumn);
    QFETCH(bool, sync);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(QString, sound);

    Console c;
    SettingsStore &s = c.forms.settings();
    s.setNumber(Setting::StepSndAlways, byColumn ? 0 : -1);
    s.setNumber(Setting::StepSndByColumn, byColumn ? -1 : 0);
    s.setNumber(Setting::StepSndColumn, kSoundColumn - 1);
    s.setNumber(Setting::StepSndSync, sync ? -1 : 0);
    s.setNumber(Setting::StepSndAsync, sync ? 0 : -1);
    c.setRoute(from);
    c.press(c.ctl.Command2(step));

    const int to = step == 1 ? from + 1 : from - 1;
    QCOMPARE(c.strip(), stopName(to));
    if (sound.isEmpty()) {
        QVERIFY(c.sounds.isEmpty());
        return;
    }
    QCOMPARE(c.sounds.size(), 1);
    const Console::Sound &played = c.sounds.at(0);
    QCOMPARE(played.path, sound);
    QCOMPARE(played.tag, QStringLiteral("S2"));
    QCOMPARE(played.wait, sync);
    // The fares change after the sound was started (and, waiting, after it ended).
    QCOMPARE(played.stripWhilePlaying, stopName(from));
}

void TestFrmCtl::dispDataUsesConsoleState()
{
    Console c;
    c.setRoute(1);
    c.ctl.Check2()->setChecked(true);
    // Nothing changes until the next refresh.
    QCOMPARE(c.cell(1).toInt(), fare(1, 1));

    // With the preview on, the sample plug-in draws the ticket of the new stop.
    SettingsStore &s = c.forms.settings();
    s.setNumber(Setting::UseSeiriPrev, 1);
    s.setText(Setting::SeiriPlgPath,
              samplePlugIn());
    c.press(c.ctl.Command2(1));

    QCOMPARE(c.cell(1).toInt(), 2 * fare(2, 1));
    QCOMPARE(c.cell(60).toInt(), 2 * fare(2, 60));
    const QImage drawn = c.ctl.picSeirikenPrev()->image();
    QCOMPARE(drawn.size(), QSize(220, 93));
    QVERIFY(drawn != blankPreview(drawn));

    // With it off, the next refresh only clears the picture.
    s.setNumber(Setting::UseSeiriPrev, 0);
    c.press(c.ctl.Command2(1));
    const QImage cleared = c.ctl.picSeirikenPrev()->image();
    QCOMPARE(cleared, blankPreview(cleared));
}

void TestFrmCtl::previewDrawnWhenTurnedOn_data()
{
    QTest::addColumn<bool>("routeSet");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("mid-route") << true << true;
    QTest::newRow("no route yet") << false << false;
}

void TestFrmCtl::previewDrawnWhenTurnedOn()
{
    QFETCH(bool, routeSet);
    QFETCH(bool, drawn);
    Console c;
    if (routeSet)
        c.setRoute(2);
    SettingsStore &s = c.forms.settings();
    s.setText(Setting::SeiriPlgPath,
              samplePlugIn());
    // The user ticks 「整理券プレビュー機能を使用する」 in the options and closes them.
    c.ctl.setOptionsDialog([&](QWidget *) { s.setNumber(Setting::UseSeiriPrev, 1); });
    c.press(c.ctl.Command4());
    const QImage shown = c.ctl.picSeirikenPrev()->image();
    QCOMPARE(shown != blankPreview(shown), drawn);

    // Turned off, the picture keeps its ticket until the next refresh.
    c.ctl.setOptionsDialog([&](QWidget *) { s.setNumber(Setting::UseSeiriPrev, 0); });
    c.press(c.ctl.Command4());
    QCOMPARE(c.ctl.picSeirikenPrev()->image(), shown);
}

void TestFrmCtl::displayClear_data()
{
    QTest::addColumn<bool>("clockShown");
    QTest::addColumn<bool>("speech");
    QTest::newRow("board with a clock, speech") << true << true;
    QTest::newRow("board without a clock, no speech") << false << false;
}

void TestFrmCtl::displayClear()
{
    QFETCH(bool, clockShown);
    QFETCH(bool, speech);

    Console c(speech);
    Form1Probe::TimeDegit(c.board, 0)->setVisible(clockShown);
    c.setRoute(4);
    Form1Probe::Timer1(c.board)->start();
    Form1Probe::TimeDegit(c.board, 0)->setValue(9);

    c.ctl.Check1()->setChecked(true);
    QVERIFY(c.strip().isEmpty());
    for (int k : {1, 4, 60})
        QCOMPARE(c.cell(k).toString(), QString());
    QVERIFY(!Form1Probe::Timer1(c.board)->isActive());
    QCOMPARE(Form1Probe::TimeDegit(c.board, 0)->Value().toString(), QString());
    QCOMPARE(Form1Probe::TimeDegit(c.board, 1)->Value().toString(), QString());
    const QList<QWidget *> entry{c.ctl.Frame1(0), c.ctl.Frame1(1), c.ctl.Command2(0),
                                 c.ctl.Command2(1), c.ctl.grpM_Tape(), c.ctl.Frame6()};
    for (QWidget *w : entry)
        QVERIFY(!w->isEnabled());
    // Backlight, options, version and the switch itself stay available.
    const QList<QWidget *> available{c.ctl.fraBacklight(), c.ctl.Command4(), c.ctl.Command8(),
                                     c.ctl.Check1()};
    for (QWidget *w : available)
        QVERIFY(w->isEnabled());

    c.ctl.Check1()->setChecked(false);
    QCOMPARE(c.strip(), stopName(4));
    QCOMPARE(c.cell(4).toInt(), fare(4, 4));
    QCOMPARE(c.cell(60).toInt(), fare(4, 60));
    // Cells below the start section stay blank instead of showing 0.
    QCOMPARE(c.cell(3).toString(), QString());
    QCOMPARE(Form1Probe::Timer1(c.board)->isActive(), clockShown);
    for (QWidget *w : entry.mid(0, 4))
        QVERIFY(w->isEnabled());
    QVERIFY(c.ctl.Frame6()->isEnabled());
    // Announcements come back only with a speech engine.
    QCOMPARE(c.ctl.grpM_Tape()->isEnabled(), speech);
}

void TestFrmCtl::displayClearHolds_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("設定... and OK") << "options";
    QTest::newRow("系統一覧's この系統にする") << "route list";
    QTest::newRow("another board model") << "model";
    QTest::newRow("twice the size") << "scale";
    QTest::newRow("backlight ON1") << "backlight";
}

// A board the operator cleared stays clear whatever else redraws the strip or the cells.
void TestFrmCtl::displayClearHolds()
{
    QFETCH(QString, path);

    Console c;
    c.setRoute(3);
    c.ctl.Check1()->setChecked(true);
    QVERIFY(c.strip().isEmpty());

    if (path == QStringLiteral("options")) {
        c.ctl.setOptionsDialog([&c](QWidget *) { c.forms.option().Command4_Click(); });
        c.press(c.ctl.Command4());
    } else if (path == QStringLiteral("route list")) {
        RouteList list(c.forms);
        list.choose(QStringLiteral("12"));
    } else if (path == QStringLiteral("model")) {
        c.board.setModel(BoardModels::builtIn().back());
    } else if (path == QStringLiteral("scale")) {
        c.board.setScale(2);
    } else {
        c.press(c.ctl.Option4(1));
    }

    QVERIFY(c.ctl.Check1()->isChecked());
    QCOMPARE(c.strip(), QString());
    for (int k = 1; k <= c.board.cellCount(); ++k)
        QCOMPARE(c.cell(k).toString(), QString());
    QCOMPARE(Form1Probe::TimeDegit(c.board, 0)->Value().toString(), QString());
    QVERIFY(!Form1Probe::Timer1(c.board)->isActive());
    QCOMPARE(c.forms.data().Kukan, qint16(3));

    // Turned off, the stop comes back as it was.
    c.ctl.Check1()->setChecked(false);
    QCOMPARE(c.strip(), stopName(3));
    QCOMPARE(c.cell(3).toInt(), fare(3, 3));
}

void TestFrmCtl::announcementStepsFares_data()
{
    QTest::addColumn<QList<int>>("presses"); // 1 送り, 0 戻し
    QTest::addColumn<int>("shownRow");

    QTest::newRow("line without the fare flag") << QList<int>{1} << 1;
    QTest::newRow("line with the fare flag") << QList<int>{1, 1} << 2;
    QTest::newRow("at the last line the fares still step") << QList<int>{1, 1, 1, 1} << 4;
    QTest::newRow("back onto a flagged line") << QList<int>{1, 1, 1, 0} << 2;
}

void TestFrmCtl::announcementStepsFares()
{
    QFETCH(QList<int>, presses);
    QFETCH(int, shownRow);

    Console c(true);
    QFile file(c.dir.filePath(QStringLiteral("12tp.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Cp932::encode(QStringLiteral(
        "停留所1です,0,0\r\n次は停留所2です,1,0\r\n次は停留所3です,1,0\r\n")));
    file.close();
    c.setRoute(1);
    QVERIFY(c.ctl.cmdTapeNext()->isEnabled());

    for (int press : presses)
        c.press(press == 1 ? c.ctl.cmdTapeNext() : c.ctl.cmdTapeBack());
    QCOMPARE(c.strip(), stopName(shownRow));
    QCOMPARE(c.cell(1).toInt(), fare(shownRow, 1));
}

// A route set refused for its fare data leaves the announcements of the route in force:
// the announcement buttons go on stepping that route with its own table.
void TestFrmCtl::refusedRouteKeepsTheAnnouncements()
{
    Console c(true);
    auto writeTape = [&c](const QString &name, const QString &text) {
        QFile file(c.dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Cp932::encode(text));
    };
    writeTape(QStringLiteral("12tp.csv"), QStringLiteral("停留所1です,0,0\r\n次は停留所2です,1,0\r\n次は停留所3です,1,0\r\n"));
    writeTape(QStringLiteral("7tp.csv"), QStringLiteral("別の系統です,0,0\r\n"));
    c.setRoute(1);
    // Route 7 has announcements but no fare data.
    c.pressKeys({10, 7, 11, 1});
    c.press(c.ctl.Command1(1));
    QCOMPARE(c.host.messages.size(), 1);

    QCOMPARE(c.forms.tape().GetTapeCount(), 3);
    QVERIFY(c.ctl.cmdTapeNext()->isEnabled());
    c.press(c.ctl.cmdTapeNext());
    c.press(c.ctl.cmdTapeNext());
    QCOMPARE(c.forms.tape().row(c.forms.tape().GetTapePos())->text, QStringLiteral("次は停留所2です"));
    QCOMPARE(c.strip(), stopName(2));
}

// A second データ送り that runs while the first refresh lets events run (a fast double
// click): the strip, the cells and the ticket all end on the later stop.
void TestFrmCtl::stepDuringRefreshShowsOneStop()
{
    Console c;
    c.setRoute(1);
    SettingsStore &s = c.forms.settings();
    s.setNumber(Setting::UseSeiriPrev, 1);
    s.setText(Setting::SeiriPlgPath,
              samplePlugIn());
    int clicks = 0;
    c.host.onDoEvents = [&] {
        if (clicks++ == 0)
            c.press(c.ctl.Command2(1));
    };
    c.press(c.ctl.Command2(1));
    c.host.onDoEvents = {};

    QCOMPARE(c.forms.data().CurIndex, qint16(2));
    QCOMPARE(c.strip(), stopName(3));
    QCOMPARE(c.cell(1).toInt(), fare(3, 1));
    const QImage shown = c.ctl.picSeirikenPrev()->image();
    c.ctl.DispData(3);
    QCOMPARE(c.ctl.picSeirikenPrev()->image(), shown);
}

void TestFrmCtl::stepBurstIsNotNested_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("pattern"); // '>' a Right key, '<' a Left key
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("endRow");

    QTest::newRow("forward") << 1 << ">" << 3000 << kStops;
    QTest::newRow("back") << 8 << "<" << 3000 << 1;
    QTest::newRow("to and fro") << 5 << ">><" << 1500 << kStops - 1;
    QTest::newRow("back where it began") << 5 << ">><<" << 1000 << 5;
}

// A burst of step keys (a macro pad, a stuck key): each key arrives while the refresh of the
// one before lets events run. The refreshes are not nested, and the board ends on the stop
// the keys lead to, as it would after pressing them slowly.
void TestFrmCtl::stepBurstIsNotNested()
{
    QFETCH(int, section);
    QFETCH(QString, pattern);
    QFETCH(int, repeats);
    QFETCH(int, endRow);

    Console c;
    SettingsStore &s = c.forms.settings();
    s.setNumber(Setting::UseSeiriPrev, 1);
    s.setText(Setting::SeiriPlgPath,
              qEnvironmentVariable("FB207_TEST_DATA") + QStringLiteral("/../../data/demo/plugins/seiriken-barcode.json"));
    c.setRoute(section);
    const QString keys = pattern.repeated(repeats);
    qsizetype next = 0;
    int depth = 0;
    int deepest = 0;
    // Each time events run, the next few keys of the burst have arrived.
    auto sendKeys = [&](int count) {
        for (; count > 0 && next < keys.size(); --count)
            QTest::keyClick(c.ctl.Command4(), keys.at(next++) == u'>' ? Qt::Key_Right : Qt::Key_Left);
    };
    c.host.onDoEvents = [&] {
        deepest = qMax(deepest, ++depth);
        sendKeys(3);
        --depth;
    };
    // What arrives while no refresh runs is taken by the event loop, one key at a time.
    while (next < keys.size())
        sendKeys(1);
    c.host.onDoEvents = {};

    QCOMPARE(next, keys.size());
    QCOMPARE(deepest, 1);
    QCOMPARE(c.forms.data().CurIndex, qint16(endRow - 1));
    QCOMPARE(c.strip(), stopName(endRow));
    QCOMPARE(c.cell(kStops).toInt(), fare(endRow, kStops));
    QCOMPARE(c.cell(60).toInt(), fare(endRow, 60));
    const QImage shown = c.ctl.picSeirikenPrev()->image();
    c.ctl.DispData(endRow);
    QCOMPARE(c.ctl.picSeirikenPrev()->image(), shown);
}

void TestFrmCtl::routeSetBurstIsNotNested_data()
{
    // When the keys arrive: "lit" in the passes of events while the lamps are lit, "out" in
    // the pass of the refresh after them, "any" in every pass.
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("keys"); // digits, "/" 系統, "*" 区間, "\n" Enter
    QTest::addColumn<int>("perPass");
    QTest::addColumn<int>("routeSets"); // how many route sets run; 0 as many as the burst makes
    QTest::addColumn<int>("section");   // of route 12, on the board at the end

    QTest::newRow("while the lamps are lit: dropped")
        << "lit" << QString(u'\n').repeated(3000) << 1500 << 1 << 1;
    QTest::newRow("after the lamp test: the latest route asked for is set next")
        << "out" << "/7*2\n/12*4\n" << 11 << 2 << 4;
    QTest::newRow("a held-down Enter") << "any" << QString(u'\n').repeated(3000) << 3 << 0 << 1;
}

// A burst of リセット presses (a stuck Enter key): each press arrives while the route set of
// one before lets events run. Route sets are not nested; the console answers afterwards.
void TestFrmCtl::routeSetBurstIsNotNested()
{
    QFETCH(QString, when);
    QFETCH(QString, keys);
    QFETCH(int, perPass);
    QFETCH(int, routeSets);
    QFETCH(int, section);

    Console c;
    c.writeRoute(7, 5);
    auto send = [&c](QChar ch) {
        const Qt::Key key = ch == u'\n' ? Qt::Key_Return
            : ch == u'/'                 ? Qt::Key_Slash
            : ch == u'*'                 ? Qt::Key_Asterisk
            : ch == u'>'                 ? Qt::Key_Right
                                         : Qt::Key(Qt::Key_0 + ch.digitValue());
        QTest::keyClick(c.ctl.Command4(), key);
    };
    for (QChar ch : QStringLiteral("/12*1"))
        send(ch);
    qsizetype next = 0;
    int depth = 0;
    int deepest = 0;
    c.host.onDoEvents = [&] {
        deepest = qMax(deepest, ++depth);
        const bool lit = c.cell(1).toString() == QStringLiteral("8888");
        if (when == QStringLiteral("any") || lit == (when == QStringLiteral("lit")))
            for (int n = 0; n < perPass && next < keys.size(); ++n)
                send(keys.at(next++));
        --depth;
    };
    send(u'\n');
    c.host.onDoEvents = {};

    QCOMPARE(next, keys.size());
    QCOMPARE(deepest, 1);
    if (routeSets > 0)
        QCOMPARE(c.host.sleeps.size(), routeSets);
    QCOMPARE(c.forms.data().KeitoNo, QStringLiteral("12"));
    QCOMPARE(c.forms.data().Kukan, qint16(section));
    QCOMPARE(c.strip(), stopName(section));
    QCOMPARE(c.cell(60).toInt(), fare(section, 60));

    // The console answers: a step moves the board, and one more Enter sets the route once.
    send(u'>');
    QCOMPARE(c.strip(), stopName(section + 1));
    const qsizetype lampTests = c.host.sleeps.size();
    send(u'\n');
    QCOMPARE(c.host.sleeps.size(), lampTests + 1);
    QCOMPARE(c.strip(), stopName(section));
}

void TestFrmCtl::scrollBars_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("wait");

    // The other property keeps the strip's start-up pace (5, 1500), which its bar shows.
    QTest::newRow("speed") << 0 << 2000 << 2000 << 1500;
    QTest::newRow("interval") << 1 << 700 << 5 << 700;
}

void TestFrmCtl::scrollBars()
{
    QFETCH(int, bar);
    QFETCH(int, value);
    QFETCH(int, speed);
    QFETCH(int, wait);

    Console c;
    c.ctl.HScroll1(bar)->setValue(value);
    QCOMPARE(c.ctl.Label1(bar)->text(), QString::number(value));
    // Either bar sets both properties of the strip.
    QCOMPARE(int(Form1Probe::ChimeiCtl(c.board)->Speed()), speed);
    QCOMPARE(int(Form1Probe::ChimeiCtl(c.board)->ScrollStartWait()), wait);
}

void TestFrmCtl::panelSwitchSurvivesSettings()
{
    SettingsRecord saved;
    QPoint inside; // the top-left corner of the console's inside, below its frame
    {
        Console c;
        c.ctl.show();
        QCOMPARE(c.panelInFront(), c.ctl.Frame1(1));
        // A double-click on the keypad panel's background shows the lists.
        QTest::mouseDClick(c.ctl.Frame1(1), Qt::LeftButton, {}, kPanelBackground);
        QCOMPARE(c.panelInFront(), c.ctl.Frame1(0));
        QCOMPARE(c.ctl.PanelIndex(), qint16(1));
        QTest::mouseDClick(c.ctl.Frame1(0), Qt::LeftButton, {}, kPanelBackground);
        QCOMPARE(c.panelInFront(), c.ctl.Frame1(1));
        QTest::mouseDClick(c.ctl.Frame1(1), Qt::LeftButton, {}, kPanelBackground);

        c.ctl.HScroll1(0)->setValue(250);
        c.ctl.HScroll1(1)->setValue(1200);
        c.ctl.Check2()->setChecked(true);
        c.ctl.Check4()->setChecked(true);
        c.ctl.move(100, 80);
        inside = c.ctl.geometry().topLeft();
        c.ctl.GetCtrlDataInfo();
        saved = c.forms.record();
        const CtlInfoSection &info = saved.CtlInfo;
        QCOMPARE(info.PanelIndex, qint16(1));
        QCOMPARE(info.ScrollSpeed, 250);
        QCOMPARE(info.ScrollInterval, 1200);
        QCOMPARE(info.LateNight, qint16(1));
        QCOMPARE(info.PreviewOpen, qint16(1));
        // The inside's place is saved, as it is restored.
        QCOMPARE(info.CtlLeft, inside.x() * 15);
        QCOMPARE(info.CtlTop, inside.y() * 15);
    }

    Console c;
    c.ctl.show();
    c.forms.record() = saved;
    c.ctl.SetCtrlDataInfo();
    QCOMPARE(c.panelInFront(), c.ctl.Frame1(0));
    QCOMPARE(c.ctl.geometry().topLeft(), inside);
    QCOMPARE(c.ctl.pos(), QPoint(100, 80));
    QCOMPARE(c.ctl.Label1(0)->text(), QStringLiteral("250"));
    QCOMPARE(c.ctl.Label1(1)->text(), QStringLiteral("1200"));
    QCOMPARE(int(Form1Probe::ChimeiCtl(c.board)->Speed()), 250);
    QCOMPARE(int(Form1Probe::ChimeiCtl(c.board)->ScrollStartWait()), 1200);
    QVERIFY(c.ctl.Check2()->isChecked());
    // The open preview widens the console.
    QCOMPARE(c.ctl.width(), 600);
    QCOMPARE(c.ctl.Check4()->text(), QStringLiteral("<<"));
    QCOMPARE(c.ctl.Check4()->toolTip(), QStringLiteral("整理券プレビューを隠します"));
}

void TestFrmCtl::settingsRefuseOutOfRangeScroll()
{
    Console c;
    c.forms.record().CtlInfo.ScrollSpeed = 0; // below the bar's 1
    c.forms.record().CtlInfo.ScrollInterval = 10;
    QVERIFY_THROWS_EXCEPTION(AppError, c.ctl.SetCtrlDataInfo());
    QCOMPARE(c.ctl.HScroll1(0)->value(), 5);
    QCOMPARE(c.ctl.Label1(0)->text(), QStringLiteral("5"));
}

void TestFrmCtl::options()
{
    Console c;
    c.setRoute(2);
    bool boardEnabled = true, consoleEnabled = true;
    c.ctl.setOptionsDialog([&](QWidget *) {
        boardEnabled = c.board.isEnabled();
        consoleEnabled = c.ctl.isEnabled();
        Form1Probe::ChimeiCtl(c.board)->SetChimei(QStringLiteral("印"));
    });
    c.press(c.ctl.Command4());
    QVERIFY(!boardEnabled);
    QVERIFY(!consoleEnabled);
    QVERIFY(c.board.isEnabled());
    QVERIFY(c.ctl.isEnabled());
    // The strip starts over with the stop's name.
    QCOMPARE(c.strip(), stopName(2));
}

void TestFrmCtl::versionBox()
{
    Console c;
    c.press(c.ctl.Command8());
    QCOMPARE(c.host.aboutTexts.size(), 1);
    const QString text = c.host.aboutTexts.at(0);
    QVERIFY2(text.startsWith(QStringLiteral("型番：FB-207\r\nバージョン：%1\r\n\r\n")
                                 .arg(QStringLiteral(FB207_VERSION))),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(text.count(QStringLiteral("\r\n")), 3 + int(ConsoleLayout::kCredits.size()));
    QVERIFY(c.board.isEnabled());

    // The box shows the lines one under the other.
    const AboutDialog box(text);
    QVERIFY(box.shownText().startsWith(QStringLiteral("型番：FB-207\nバージョン：")));
    QVERIFY(box.shownText().endsWith(ConsoleLayout::kCredits.back()));
    // The licence the program is given under.
    QVERIFY(box.shownText().contains(QStringLiteral("GPL-3.0-or-later")));
}

void TestFrmCtl::close_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("fromBoard");
    QTest::newRow("No keeps everything running") << false << false;
    QTest::newRow("Yes shuts down") << true << false;
    QTest::newRow("the board's close, No") << false << true;
    QTest::newRow("the board's close, Yes") << true << true;
}

void TestFrmCtl::close()
{
    QFETCH(bool, yes);
    QFETCH(bool, fromBoard);

    Console c(true);
    c.board.show();
    c.ctl.show();
    c.setRoute(3);
    c.ctl.HScroll1(0)->setValue(42);
    c.host.answers.enqueue(yes ? Host::Answer::Yes : Host::Answer::No);
    const QPoint place = c.ctl.geometry().topLeft();
    // The windows are gone before the speech engine is released and the settings written.
    bool shownAtRelease = false;
    c.speech->onStop = [&c, &shownAtRelease] { shownAtRelease = c.ctl.isVisible() || c.board.isVisible(); };

    // A close request on the board (Alt+F4) is the console's: the board never closes alone.
    QCOMPARE(fromBoard ? c.board.close() : c.ctl.close(), yes && !fromBoard);
    QCOMPARE(c.host.messages.size(), 1);
    const ScriptedHost::Message &question = c.host.messages.at(0);
    QCOMPARE(question.text, QStringLiteral("ファレボードを終了しますか？"));
    QCOMPARE(question.title, QStringLiteral("ファレボードの終了確認"));
    QCOMPARE(question.icon, Host::Icon::Question);
    QCOMPARE(question.buttons, Host::Buttons::YesNo);

    QCOMPARE(c.ctl.isVisible(), !yes);
    QCOMPARE(c.board.isVisible(), !yes);
    QCOMPARE(c.strip(), yes ? QString() : stopName(3));
    QCOMPARE(c.ctl.CommandButton1(0)->mask().isEmpty(), yes);
    // The console state went to the settings record on the way out, its place too.
    QCOMPARE(c.forms.record().CtlInfo.ScrollSpeed, yes ? 42 : 0);
    QVERIFY(!shownAtRelease);
    if (yes)
        QCOMPARE(QPoint(c.forms.record().CtlInfo.CtlLeft, c.forms.record().CtlInfo.CtlTop), place * 15);
}

QTEST_MAIN(TestFrmCtl)
#include "test_frmctl.moc"
