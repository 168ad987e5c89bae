#include "board/Form1.h"
#include "board/Forms.h"
#include "controls/ChimeiCtl_B.h"
#include "settings/DemoSettings.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include "ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The first start of an installed program opens on the installed demo route, and so does a
// build or a copy of it with the demo data beside it; a program without demo data starts on
// its start-up values.
class TestFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void installedProgramGetsTheDemo();
    void existingSettingsAreKept();
    void buildFolderGetsNothing();
    void buildBesideItsDemoGetsTheDemo();
    void firstLoadShowsTheDemoChoices();

private:
    QTemporaryDir m_home;
    QString m_user;
    QTemporaryDir m_prefix;
};

void TestFirstStart::initTestCase()
{
    // The test location of the user's folders, in a home of this test's own: other tests
    // running beside it use that location too.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    m_user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir(m_prefix.path()).mkpath(QStringLiteral("bin"));
    QDir(m_prefix.path()).mkpath(QStringLiteral("share/fb-207/demo/sounds"));
}

void TestFirstStart::init()
{
    QDir(m_user).removeRecursively();
}

void TestFirstStart::cleanup()
{
    QDir(m_user).removeRecursively();
}

void TestFirstStart::installedProgramGetsTheDemo()
{
    ScriptedHost host;
    host.setProgramFolder(m_prefix.filePath(QStringLiteral("bin")));
    Forms forms;
    LoadIni(forms);

    const QString demo =
        QFileInfo(m_prefix.filePath(QStringLiteral("share/fb-207/demo"))).canonicalFilePath();
    QVERIFY(QFileInfo::exists(QDir(m_user).filePath(QStringLiteral("FB-207.in4"))));
    QVERIFY(host.messages.isEmpty());
    // The options dialog shows the installed demo as the data folders, and its files.
    QCOMPARE(forms.settings().text(Setting::FareDataDir), demo);
    QCOMPARE(forms.settings().text(Setting::TapeDataDir), demo);
    QCOMPARE(forms.settings().text(Setting::SndKeitoFile), demo + QStringLiteral("/sounds/route_set.wav"));
    QCOMPARE(forms.settings().text(Setting::SeiriPlgPath), demo + QStringLiteral("/seiriken-barcode.4SP"));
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
    QVERIFY(board.ChimeiCtl()->UnlitDots() == false && board.ledDrawing() == LedDrawing::Pixels);
    board.Form_Load();

    QVERIFY(QFileInfo::exists(build.filePath(QStringLiteral("FB-207.ext.ini"))));
    QVERIFY(board.ChimeiCtl()->UnlitDots());
    QCOMPARE(board.ledDrawing(), LedDrawing::Glow);
}

QTEST_MAIN(TestFirstStart)
#include "test_first_start.moc"
