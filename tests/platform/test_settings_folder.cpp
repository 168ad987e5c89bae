#include "platform/CoreHost.h"
#include "platform/SettingsFolder.h"
#include "platform/SideSettings.h"

#include "ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Runs the scope as the unprivileged user "nobody" when the test runs as root (for whom
// every folder is writable), and back as root at its end.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser() : m_wasRoot(getuid() == 0)
    {
        if (m_wasRoot && setresuid(65534, 65534, 0) != 0)
            qFatal("cannot become nobody");
    }
    ~AsOrdinaryUser()
    {
        if (m_wasRoot && setresuid(0, 0, 0) != 0)
            qFatal("cannot become root again");
    }

private:
    bool m_wasRoot;
};

// A host whose program lies in a folder of the test's choosing.
class ProgramIn : public CoreHost
{
public:
    explicit ProgramIn(QString folder) : m_folder(std::move(folder)) { installHost(this); }
    ~ProgramIn() override { installHost(nullptr); }
    QString programFolder() const override { return m_folder; }

private:
    QString m_folder;
};

} // namespace

class TestSettingsFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void choice_data();
    void choice();
    void writableProgramFolder();
    void readOnlyProgramFolder();
    void installedProgram();

private:
    QTemporaryDir m_home;
};

void TestSettingsFolder::initTestCase()
{
    // The user's configuration folder goes to a test location (~/.qttest/config), in a home
    // of this test's own: other tests running beside it use that location too.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettingsFolder::choice_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build or portable copy") << true << false << "/opt/fb/bin";
    QTest::newRow("read-only copy") << false << false << "/home/u/.config/FB-207";
    QTest::newRow("installed in /usr/bin") << false << true << "/home/u/.config/FB-207";
    // Root may write into /usr/bin, a user into ~/.local/bin: an install still keeps out of it.
    QTest::newRow("installed, writable") << true << true << "/home/u/.config/FB-207";
}

void TestSettingsFolder::choice()
{
    QFETCH(bool, writable);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QCOMPARE(SettingsFolder::choose(QStringLiteral("/opt/fb/bin"), {writable, installed},
                                    QStringLiteral("/home/u/.config/FB-207")),
             expected);
}

// A build folder: the settings file and the side files stay beside the program.
void TestSettingsFolder::writableProgramFolder()
{
    ScriptedHost scripted;
    const SettingsFolder::ProgramPlace place = SettingsFolder::inspect(scripted.programFolder());
    QVERIFY(place.writable);
    QVERIFY(!place.installed);
    QCOMPARE(SettingsFolder::current(), scripted.programFolder());
    QCOMPARE(QFileInfo(SideSettings::path()).absolutePath(), scripted.programFolder());
}

// A copy on a folder the user cannot write: the settings go to the user's folder.
void TestSettingsFolder::readOnlyProgramFolder()
{
    QTemporaryDir program;
    QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
    SettingsFolder::ProgramPlace place;
    {
        AsOrdinaryUser nobody;
        place = SettingsFolder::inspect(program.path());
    }
    QVERIFY(!place.writable);
    QVERIFY(!place.installed);
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An installed program (bin/ beside share/fb-207) keeps its settings in the user's folder,
// made on first use, even when its bin/ folder is writable.
void TestSettingsFolder::installedProgram()
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    QDir(prefix.path()).mkpath(QStringLiteral("share/fb-207/demo"));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QCOMPARE(SettingsFolder::installedData(bin),
             QFileInfo(prefix.filePath(QStringLiteral("share/fb-207"))).canonicalFilePath());
    QCOMPARE(SettingsFolder::installedData(prefix.path()), QString());

    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir(user).removeRecursively();
    ProgramIn installed(bin);
    QCOMPARE(SettingsFolder::current(), user);
    QVERIFY(QFileInfo(user).isDir());
    QCOMPARE(QFileInfo(SideSettings::path()).absolutePath(), user);
    QVERIFY(SideSettings::setValue(QStringLiteral("board/scale"), 2));
    QVERIFY(!QFileInfo::exists(QDir(bin).filePath(QStringLiteral("FB-207.ext.ini"))));
    QDir(user).removeRecursively();
}

QTEST_GUILESS_MAIN(TestSettingsFolder)
#include "test_settings_folder.moc"
