#include "../board/Form1Probe.h"

#include "announce/SpeechEngine.h"
#include "announce/mdlM_Tape.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "console/ConsoleLayout.h"
#include "console/frmCtl.h"
#include "ticket/TicketPreview.h"
#include "controls/ChimeiCtl_B.h"
#include "fare/DataIo.h"
#include "boardmodel/BoardModels.h"
#include "settings/DemoSettings.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include "platform/SettingsFolder.h"

#include "ScriptedHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The first start of an installed program opens on the demo routes, copied into the user's
// folder of routes so that imports can write beside them; a build or a copy of it with the
// demo data beside it opens on the demo itself; a program without demo data starts on its
// start-up values.
class TestFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void installedProgramGetsTheDemo();
    void usersOwnRoutesAreKept();
    void failedCopyKeepsTheDemo();
    void existingSettingsAreKept();
    void buildFolderGetsNothing();
    void buildBesideItsDemoGetsTheDemo();
    void firstLoadShowsTheDemoChoices();
    void demoPreviewShowsTheTicket();
    void optionsOpenedLaterShowTheStart_data();
    void optionsOpenedLaterShowTheStart();
    void demoConsoleInTheCorner();

private:
    QString installedDemo() const;
    // Every file under the installed demo with its bytes.
    QMap<QString, QByteArray> installedDemoFiles() const;

    QTemporaryDir m_home;
    QString m_user;
    QString m_routes;
    QTemporaryDir m_prefix;
};

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SilentSpeech final : public SpeechEngine
{
public:
    bool start() override { return false; }
    void stop() override {}
    void speak(const QString &) override {}
    int state() const override { return Idle; }
    void showSettings(QWidget *, const QString &) override {}
};

// What the options dialog shows, opened: each control's caption, value and state (enabled
// as its rules leave it, hidden, its tool tip), then the console's company list and preview
// size, which the plug-in chosen sets.
QStringList openedOptions(Forms &forms)
{
    frmOption &dialog = forms.option();
    dialog.show();
    QStringList shown;
    for (const QWidget *w : dialog.findChildren<QWidget *>()) {
        QString value;
        if (auto *colour = qobject_cast<const ColourButton *>(w))
            value = QString::number(colour->BackColor(), 16);
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            value = button->text() + (button->isChecked() ? u'*' : u' ');
        else if (auto *label = qobject_cast<const QLabel *>(w))
            value = label->text();
        else if (auto *box = qobject_cast<const QGroupBox *>(w))
            value = box->title();
        else if (auto *edit = qobject_cast<const QLineEdit *>(w))
            value = edit->text();
        else if (auto *list = qobject_cast<const QComboBox *>(w))
            value = QStringLiteral("%1 of %2, %3")
                        .arg(list->currentIndex())
                        .arg(list->count())
                        .arg(list->itemText(0));
        else if (auto *items = qobject_cast<const QListWidget *>(w))
            for (int i = 0; i < items->count(); ++i)
                value += items->item(i)->text() + u'|';
        else if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
            value = text->toPlainText();
        else
            continue;
        shown << QStringLiteral("%1 %2%3%4 %5 [%6]")
                     .arg(QString::fromLatin1(w->metaObject()->className()), value,
                          w->isEnabledTo(w->parentWidget()) ? QStringLiteral(" +") : QStringLiteral(" -"),
                          w->isHidden() ? QStringLiteral(" hidden") : QString(), w->toolTip())
                     .arg(shown.size());
    }
    const QComboBox *companies = forms.ctl().Combo1();
    QStringList names;
    for (int i = 0; i < companies->count(); ++i)
        names << companies->itemText(i);
    shown << QStringLiteral("companies %1, chosen %2")
                 .arg(names.join(u','), QString::number(companies->currentIndex()));
    const QSize preview = forms.ctl().picSeirikenPrev()->size();
    shown << QStringLiteral("preview %1 x %2").arg(preview.width()).arg(preview.height());
    return shown;
}

} // namespace

QString TestFirstStart::installedDemo() const
{
    return QFileInfo(m_prefix.filePath(QStringLiteral("share/fb-207/demo"))).canonicalFilePath();
}

QMap<QString, QByteArray> TestFirstStart::installedDemoFiles() const
{
    QMap<QString, QByteArray> files;
    const QDir demo(installedDemo());
    QDirIterator it(demo.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(demo.relativeFilePath(path), readFile(path));
    }
    return files;
}

void TestFirstStart::initTestCase()
{
    // The test location of the user's folders, in a home of this test's own: other tests
    // running beside it use that location too.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    m_user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    m_routes = SettingsFolder::userRoutes();
    QDir(m_prefix.path()).mkpath(QStringLiteral("bin"));
    QDir(m_prefix.path()).mkpath(QStringLiteral("share/fb-207/demo/sounds"));
    // The installed demo as the install lays it out: routes, a credit, sounds and plug-ins.
    const QDir demo(m_prefix.filePath(QStringLiteral("share/fb-207/demo")));
    writeFile(demo.filePath(QStringLiteral("12.hy3")), "fare data of 12");
    writeFile(demo.filePath(QStringLiteral("310.hy3")), "fare data of 310");
    writeFile(demo.filePath(QStringLiteral("310tp.csv")), "announcements of 310");
    writeFile(demo.filePath(QStringLiteral("310route.txt")), "operator=道南バス\n");
    writeFile(demo.filePath(QStringLiteral("310-ATTRIBUTION.md")), "# credit\n");
    writeFile(demo.filePath(QStringLiteral("seiriken-barcode.4SP")), "plug-in");
    writeFile(demo.filePath(QStringLiteral("sounds/route_set.wav")), "RIFF");
    // Read-only, as a system's installed files are to its users.
    QDirIterator it(demo.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestFirstStart::init()
{
    QDir(m_user).removeRecursively();
    QDir(m_routes).removeRecursively();
    QFile::remove(m_routes);
}

void TestFirstStart::cleanup()
{
    init();
}

void TestFirstStart::installedProgramGetsTheDemo()
{
    const QMap<QString, QByteArray> before = installedDemoFiles();
    ScriptedHost host;
    host.setProgramFolder(m_prefix.filePath(QStringLiteral("bin")));
    Forms forms;
    LoadIni(forms);

    const QString demo = installedDemo();
    QVERIFY(QFileInfo::exists(QDir(m_user).filePath(QStringLiteral("FB-207.in4"))));
    QVERIFY(host.messages.isEmpty());
    // The options dialog shows the user's folder of routes as the data folders, which holds
    // the demo's routes and credit, and the installed demo's sounds and plug-in.
    QCOMPARE(forms.settings().text(Setting::FareDataDir), m_routes);
    QCOMPARE(forms.settings().text(Setting::TapeDataDir), m_routes);
    QCOMPARE(QDir(m_routes).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("12.hy3"), QStringLiteral("310-ATTRIBUTION.md"), QStringLiteral("310.hy3"),
                          QStringLiteral("310route.txt"), QStringLiteral("310tp.csv")}));
    for (const QString &name : QDir(m_routes).entryList(QDir::Files))
        QCOMPARE(readFile(QDir(m_routes).filePath(name)), before.value(name));
    QVERIFY(QFileInfo(QDir(m_routes).filePath(QStringLiteral("12.hy3"))).isWritable());
    QCOMPARE(forms.settings().text(Setting::SndKeitoFile), demo + QStringLiteral("/sounds/route_set.wav"));
    QCOMPARE(forms.settings().text(Setting::SeiriPlgPath), demo + QStringLiteral("/seiriken-barcode.4SP"));
    QCOMPARE(installedDemoFiles(), before);
}

// A folder of routes that is already there (settings removed, routes kept) keeps the
// user's files; only what it lacks is copied.
void TestFirstStart::usersOwnRoutesAreKept()
{
    QVERIFY(QDir().mkpath(m_routes));
    writeFile(QDir(m_routes).filePath(QStringLiteral("12.hy3")), "my own route 12");
    ScriptedHost host;
    host.setProgramFolder(m_prefix.filePath(QStringLiteral("bin")));
    Forms forms;
    LoadIni(forms);

    QCOMPARE(forms.settings().text(Setting::FareDataDir), m_routes);
    QCOMPARE(readFile(QDir(m_routes).filePath(QStringLiteral("12.hy3"))), QByteArray("my own route 12"));
    QCOMPARE(readFile(QDir(m_routes).filePath(QStringLiteral("310.hy3"))), QByteArray("fare data of 310"));
}

// Where the folder of routes cannot be made, the first start says so, naming it, and
// opens on the installed demo as before.
void TestFirstStart::failedCopyKeepsTheDemo()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_routes).absolutePath()));
    writeFile(m_routes, "a file where the folder would be");
    ScriptedHost host;
    host.setProgramFolder(m_prefix.filePath(QStringLiteral("bin")));
    Forms forms;
    LoadIni(forms);

    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Host::Icon::Warning);
    QVERIFY2(host.messages[0].text.contains(QStringLiteral("「%1」に写せませんでした").arg(m_routes)),
             qPrintable(host.messages[0].text));
    QCOMPARE(forms.settings().text(Setting::FareDataDir), installedDemo());
    QCOMPARE(forms.settings().text(Setting::TapeDataDir), installedDemo());
    QCOMPARE(readFile(m_routes), QByteArray("a file where the folder would be"));
}

void TestFirstStart::existingSettingsAreKept()
{
    QDir().mkpath(m_user);
    const QString file = QDir(m_user).filePath(QStringLiteral("FB-207.in4"));
    SettingsRecord mine = demoSettings(QStringLiteral("/home/u/routes"), QDate(2026, 12, 18), QRect());
    SettingsFile::save(file, mine);

    ScriptedHost host;
    host.setProgramFolder(m_prefix.filePath(QStringLiteral("bin")));
    Forms forms;
    LoadIni(forms);
    QCOMPARE(forms.settings().text(Setting::FareDataDir), QStringLiteral("/home/u/routes"));
}

void TestFirstStart::buildFolderGetsNothing()
{
    ScriptedHost host;
    Forms forms;
    LoadIni(forms);
    QCOMPARE(forms.settings().text(Setting::FareDataDir), QString());
    QVERIFY(QDir(host.programFolder()).isEmpty());
    QVERIFY(!QFileInfo::exists(m_user));
}

void TestFirstStart::buildBesideItsDemoGetsTheDemo()
{
    QTemporaryDir build;
    QTemporaryDir elsewhere;
    QVERIFY(QDir(build.path()).mkpath(QStringLiteral("data/demo/sounds")));
    // Started from another folder, as a user does who types the build's path.
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    ScriptedHost host;
    host.setProgramFolder(build.path());
    Forms forms;
    LoadIni(forms);
    QDir::setCurrent(before);

    QVERIFY(QFileInfo::exists(build.filePath(QStringLiteral("FB-207.in4"))));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    // Named from the settings file's folder, so that the build can move as a whole.
    QCOMPARE(forms.settings().text(Setting::FareDataDir), QStringLiteral("data/demo"));
    QCOMPARE(forms.settings().text(Setting::SndKeitoFile), QStringLiteral("data/demo/sounds/route_set.wav"));
    QCOMPARE(SettingsFile::resolve(forms.settings().text(Setting::FareDataDir)),
             build.filePath(QStringLiteral("data/demo")));
    QVERIFY(!QFileInfo::exists(m_routes));
}

// The board's first loading already shows what the demo's side file chooses: the strip's
// unlit dots and the glow look of the scaled board.
void TestFirstStart::firstLoadShowsTheDemoChoices()
{
    QTemporaryDir build;
    QVERIFY(QDir(build.path()).mkpath(QStringLiteral("data/demo/sounds")));
    ScriptedHost host;
    host.setProgramFolder(build.path());
    Forms forms;
    Form1 &board = forms.form1();
    QVERIFY(Form1Probe::ChimeiCtl(board)->UnlitDots() == false && board.ledDrawing() == LedDrawing::Pixels);
    board.Form_Load();

    QVERIFY(QFileInfo::exists(build.filePath(QStringLiteral("FB-207.ext.ini"))));
    QVERIFY(Form1Probe::ChimeiCtl(board)->UnlitDots());
    QCOMPARE(board.ledDrawing(), LedDrawing::Glow);
}

// A newcomer's first route on the demo: 系統 1 2 区間 1 リセット, then ">>" to unfold the
// preview, which shows the ticket of the stop (not an empty picture).
void TestFirstStart::demoPreviewShowsTheTicket()
{
    QTemporaryDir build;
    QVERIFY(QDir(build.path()).mkpath(QStringLiteral("data")));
    QVERIFY(QFile::link(QStringLiteral(FB207_DEMO_DIR), build.filePath(QStringLiteral("data/demo"))));
    ScriptedHost host;
    host.setProgramFolder(build.path());
    Forms forms;
    forms.tape().setSpeechFactory([] { return std::make_unique<SilentSpeech>(); });
    frmCtl &console = forms.ctl();
    console.setSoundPlayer([](const QString &, const QString &, bool, int) {});
    forms.form1().Form_Load();
    QVERIFY(host.messages.isEmpty());

    for (const int key : {10, 1, 2, 11, 1})
        console.CommandButton1(key)->click();
    console.Command1(1)->click();
    QCOMPARE(forms.data().KeitoNo, QStringLiteral("12"));
    console.Check4()->click();
    const QImage shown = console.picSeirikenPrev()->image();
    QImage blank(shown.size(), shown.format());
    blank.fill(shown.pixelColor(0, 0));
    QVERIFY(!shown.isNull());
    QVERIFY(shown != blank);
}

// The options dialog is made when it is first used, not on the way to the windows. Opened
// after the start and what followed it, it shows what a dialog made before the start shows:
// the settings file's values, the board's kind and cells, the plug-in described and taken
// once by the console, and each rule's state as its runs left it (the pictures' frames and
// the preview's frames are left by the last run, not by the values alone).
void TestFirstStart::optionsOpenedLaterShowTheStart_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("the demo's start") << QStringList{};
    QTest::newRow("pictures one by one, then automatic") << QStringList{"PanelEach", "PanelAuto"};
    QTest::newRow("preview off") << QStringList{"preview off"};
    QTest::newRow("ticket numbers off and a route cell on") << QStringList{"numbers off", "route cell on"};
    QTest::newRow("an LCD board") << QStringList{"lcd-white"};
    QTest::newRow("a cell of the large board, then the standard one")
        << QStringList{"large", "cell 80", "standard"};
    QTest::newRow("a settings file read again") << QStringList{"read again"};
}

void TestFirstStart::optionsOpenedLaterShowTheStart()
{
    QFETCH(QStringList, steps);
    // Each start in a build of its own beside the demo, the options made before it or not.
    QTemporaryDir builds[2];
    for (const QTemporaryDir &build : builds) {
        QVERIFY(QDir(build.path()).mkpath(QStringLiteral("data")));
        QVERIFY(QFile::link(QStringLiteral(FB207_DEMO_DIR), build.filePath(QStringLiteral("data/demo"))));
    }
    bool builtUnasked = false;
    const auto run = [&](const QTemporaryDir &build, bool madeFirst) {
        ScriptedHost host;
        host.setProgramFolder(build.path());
        Forms forms;
        forms.tape().setSpeechFactory([] { return std::make_unique<SilentSpeech>(); });
        forms.ctl().setSoundPlayer([](const QString &, const QString &, bool, int) {});
        // Made where the start made it before: once the first start's files are written.
        if (madeFirst) {
            writeFirstStart();
            forms.option().Frame3();
        }
        forms.form1().Form_Load();
        SettingsStore &settings = forms.settings();
        for (const QString &step : steps) {
            if (step == u"PanelEach")
                settings.setNumber(Setting::PanelEach, -1);
            else if (step == u"PanelAuto")
                settings.setNumber(Setting::PanelAuto, -1);
            else if (step == u"preview off")
                settings.setNumber(Setting::UseSeiriPrev, 0);
            else if (step == u"numbers off")
                settings.setNumber(Setting::UseAutoSeiriNum, 0);
            else if (step == u"route cell on")
                settings.setNumber(Setting::InfoKeitoOn, 1);
            else if (step == u"cell 80")
                settings.setNumber(Setting::InfoKeitoCell, 79);
            else if (step == u"read again") {
                SettingsRecord file = forms.record();
                file.OptionSeiriken.UseSeiriPrev = 0;
                file.OptionPanel.PanelAuto = 0;
                file.OptionPanel.PanelEach = -1;
                file.OptionDegit.InfoColumnOn = 1;
                file.OptionDegit.InfoColumnNo = 7;
                const QString path = build.filePath(QStringLiteral("again.in4"));
                SettingsFile::save(path, file);
                LoadIni(forms, path);
            } else {
                forms.form1().setModel(BoardModels::find(step, QString()).value());
            }
        }
        if (!madeFirst)
            builtUnasked = !forms.option().findChildren<QWidget *>().isEmpty();
        QStringList shown = openedOptions(forms);
        for (const ScriptedHost::Message &message : host.messages)
            shown << message.text;
        return shown;
    };
    const QStringList before = run(builds[0], true);
    const QStringList after = run(builds[1], false);
    QVERIFY(!builtUnasked);
    QCOMPARE(after, before);
}

// The demo's console opens folded in the bottom-right corner of the screen, the board in
// the top-left: the settings, below the console, hold its folded size as its layout does.
void TestFirstStart::demoConsoleInTheCorner()
{
    const SettingsRecord demo = demoSettings(QString(), QDate(2026, 12, 18), QRect(0, 0, 1920, 1080));
    QCOMPARE(demo.CtlInfo.CtlLeft, 1920 * 15 - ConsoleLayout::kClosedWidth);
    QCOMPARE(demo.CtlInfo.CtlTop, 1080 * 15 - ConsoleLayout::kHeight);
    QCOMPARE(demo.BoardPos.BoardLeft, 0);
    QCOMPARE(demo.BoardPos.BoardTop, 0);
}

QTEST_MAIN(TestFirstStart)
#include "test_first_start.moc"
