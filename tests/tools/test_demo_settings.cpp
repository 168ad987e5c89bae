#include "settings/SettingsRecord.h"
#include "settings/mdlIniIo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestDemoSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesTheDemoFiles();
};

void TestDemoSettings::namesTheDemoFiles()
{
    QTemporaryDir dir;
    // The settings file beside the program in the build tree, the demo in data/demo below it.
    QVERIFY(QFile::link(QStringLiteral(FB207_DEMO_DIR), dir.filePath(QStringLiteral("demo"))));
    const QString out = dir.filePath(QStringLiteral("FB-207.in4"));
    QProcess tool;
    tool.start(QStringLiteral(DEMOSETTINGS_PATH), {out, dir.filePath(QStringLiteral("demo"))});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);

    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const SettingsRecord record = SettingsFile::read(file);

    // Every file the settings name is in the demo folder, named from the settings file's
    // folder, which is where the program counts relative names from.
    const QDir settingsFolder(dir.path());
    const Setting named[] = {Setting::SndKeitoFile, Setting::SndResetFile, Setting::StepSndFile,
                             Setting::PreSndFile,   Setting::SeiriPlgPath};
    for (Setting id : named) {
        const QString path = record.text(id);
        QVERIFY2(path.startsWith(QLatin1String("demo/")) && settingsFolder.exists(path), qPrintable(path));
    }
    QCOMPARE(record.OptionPath.FareDataDir, QStringLiteral("demo"));
    QVERIFY(settingsFolder.exists(QStringLiteral("demo/12.hy3")));
    QCOMPARE(record.OptionPath.TapeDataDir, QStringLiteral("demo"));
    // The rest keeps its start-up value; the console's bars hold the strip's usual pace.
    QCOMPARE(record.OptionPanel.UseAutoSeiriNum, qint16(1));
    QCOMPARE(record.OptionChimei.ChimeiFontMode, qint16(-1));
    // The demo shows its ticket plug-in at work: the preview is on.
    QCOMPARE(record.OptionSeiriken.UseSeiriPrev, qint16(1));
    QCOMPARE(record.CtlInfo.ScrollSpeed, 5);
    QCOMPARE(record.CtlInfo.ScrollInterval, 1500);
    QVERIFY(record.CtlInfo.CtlLeft > 0 && record.CtlInfo.CtlTop > 0);

    // The LED look, as a user would have chosen it in the options dialog; a start without
    // settings keeps the start-up colours.
    QCOMPARE(record.OptionDegit.DegitBackColor, 0x0C0C0C);
    QCOMPARE(record.OptionDegit.DegitBaseColor, 0x141A26);
    QCOMPARE(record.OptionDegit.DegitLitColor, 0x008CFF);
    QCOMPARE(record.OptionChimei.ChimeiBackColor, 0x0A0A0A);
    QCOMPARE(record.OptionChimei.ChimeiForeColor, 0x008CFF);
    const SettingsRecord startup = startupOptionRecord(QDate::currentDate());
    QCOMPARE(startup.OptionDegit.DegitBackColor, 0x808080);
    QCOMPARE(startup.OptionDegit.DegitLitColor, 0x72D2F8);
    QCOMPARE(startup.OptionChimei.ChimeiBackColor, 0x808080);
    // The strip's unlit dots are on, in the side file beside the settings file.
    const QSettings side(dir.filePath(QStringLiteral("FB-207.ext.ini")), QSettings::IniFormat);
    QCOMPARE(side.value(QStringLiteral("strip/unlitDots")).toBool(), true);
}

QTEST_GUILESS_MAIN(TestDemoSettings)
#include "test_demo_settings.moc"
