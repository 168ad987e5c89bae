#include "settings/DemoSettings.h"

#include "console/ConsoleLayout.h"
#include "controls/LedDrawing.h"
#include "platform/AppError.h"
#include "platform/Host.h"
#include "platform/SettingsFolder.h"
#include "platform/SideSettings.h"
#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFileInfo>

SettingsRecord demoSettings(const QString &demoFolder, const QDate &today, const QRect &screen)
{
    const QDir demo(demoFolder);
    const auto file = [&](const char *name) {
        const QString bare = QString::fromLatin1(name);
        return demoFolder.isEmpty() ? bare : demo.filePath(bare);
    };

    SettingsRecord record = startupOptionRecord(today);
    record.OptionPath.FareDataDir = demoFolder;
    record.OptionPath.TapeDataDir = demoFolder;
    OptionSoundSection &sound = record.OptionSound;
    sound.SndKeitoFile = file("sounds/route_set.wav");
    sound.SndResetFile = file("sounds/key_click.wav");
    sound.StepSndFile = file("sounds/step.wav");
    sound.StepSndFile1 = file("sounds/step.wav");
    sound.StepSndFile2 = file("sounds/step_melody.mid");
    sound.StepSndFile3 = file("sounds/pre_announce.mp3");
    sound.PreSndFile = file("sounds/pre_announce.mp3");
    sound.PreSndFile1 = file("sounds/pre_announce.mp3");
    sound.PreSndFile2 = file("sounds/step_melody.mid");
    sound.PreSndFile3 = file("sounds/step.wav");
    record.OptionSeiriken.SeiriPlgPath = file("seiriken-barcode.4SP");

    // The look of a lit LED board: near-black cells and strip, dim unlit segments, orange
    // digits and dots.
    OptionDegitSection &digits = record.OptionDegit;
    digits.DegitBackColor = 0x0C0C0C;   // RGB(12, 12, 12)
    digits.DegitBaseColor = 0x141A26;   // RGB(38, 26, 20)
    digits.DegitLitColor = 0x008CFF;    // RGB(255, 140, 0)
    record.OptionChimei.ChimeiBackColor = 0x0A0A0A; // RGB(10, 10, 10)
    record.OptionChimei.ChimeiForeColor = 0x008CFF;

    record.CtlInfo.ScrollSpeed = 5;
    record.CtlInfo.ScrollInterval = 1500;
    if (!screen.isEmpty()) {
        using namespace ConsoleLayout;
        record.CtlInfo.CtlLeft = (screen.right() + 1) * kTwipsPerPixel - kClosedWidth;
        record.CtlInfo.CtlTop = (screen.bottom() + 1) * kTwipsPerPixel - kHeight;
    }
    return record;
}

bool writeDemoSideSettings(const QString &settingsFolder)
{
    return SideSettings::setValueIn(settingsFolder, QLatin1String(SideSettings::kUnlitDots), true)
        && SideSettings::setValueIn(settingsFolder, QLatin1String(SideSettings::kLedDrawing),
                                    LedLook::key(LedDrawing::Glow));
}

QString programDemoFolder(const QString &programFolder)
{
    const QString data = SettingsFolder::installedData(programFolder);
    const QString demo = data.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("data/demo"))
                                        : QDir(data).filePath(QStringLiteral("demo"));
    const QFileInfo folder(demo);
    return folder.isDir() ? QDir::cleanPath(folder.absoluteFilePath()) : QString();
}

QString demoFolderAsNamed(const QString &settingsFolder, const QString &demo)
{
    const QString absolute = QFileInfo(demo).absoluteFilePath();
    const QString relative = QDir(settingsFolder).relativeFilePath(absolute);
    return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative) ? absolute
                                                                                      : relative;
}

void writeFirstStartDemoSettings(const QString &settingsFile, const QRect &screen)
{
    if (QFileInfo::exists(settingsFile) || QFileInfo(settingsFile).isSymLink())
        return;
    const QString demo = programDemoFolder(host().programFolder());
    if (demo.isEmpty())
        return;
    const QString settingsFolder = QFileInfo(settingsFile).absolutePath();
    const QString named = demoFolderAsNamed(settingsFolder, demo);
    try {
        SettingsFile::save(settingsFile, demoSettings(named, host().now().date(), screen));
        writeDemoSideSettings(settingsFolder);
    } catch (const AppError &) {
    }
}
