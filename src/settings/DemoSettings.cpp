/*
 * Builds and writes the settings that a first start begins with, so that the program opens with
 * demo routes, sounds and colours in place. writeFirstStartDemoSettings drives the rest: it finds
 * the demo folder, decides how the file will name it, copies the routes to the user's folder for
 * an installed program, then saves the record from demoSettings and after it the two side
 * settings. An existing settings file or a missing demo folder ends the work before anything is
 * written. A failed copy is told in a message box, and a failed save is dropped.
 */
#include "settings/DemoSettings.h"

#include "controls/LedDrawing.h"
#include "platform/AppError.h"
#include "platform/BoundedFile.h"
#include "platform/FileSet.h"
#include "platform/Host.h"
#include "platform/SettingsFolder.h"
#include "platform/SideSettings.h"
#include "platform/Twips.h"
#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The console's window as it opens, folded, in twips: that of console/ConsoleLayout.h, which
// stands above the settings (tests/settings holds the two equal).
constexpr int kConsoleWidth = 5385;
constexpr int kConsoleHeight = 2640;

} // namespace

SettingsRecord demoSettings(const QString &demoFolder, const QDate &today, const QRect &screen,
                            const QString &routeFolder)
{
    const QDir demo(demoFolder);
    // With "data/demo" as the folder, "sounds/step.wav" becomes "data/demo/sounds/step.wav".
    // Nothing here checks that the file exists.
    const auto file = [&](const char *name) {
        const QString bare = QString::fromLatin1(name);
        return demoFolder.isEmpty() ? bare : demo.filePath(bare);
    };

    SettingsRecord record = startupOptionRecord(today);
    const QString routes = routeFolder.isEmpty() ? demoFolder : routeFolder;
    record.OptionPath.FareDataDir = routes;
    record.OptionPath.TapeDataDir = routes;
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
    // The demo's ticket preview draws its ticket: a newcomer who unfolds ">>" sees one.
    record.OptionSeiriken.UseSeiriPrev = 1;

    // The look of a lit LED board: near-black cells and strip, dim unlit segments, orange
    // digits and dots.
    OptionDegitSection &digits = record.OptionDegit;
    // Colours keep red in the lowest byte, the reverse of the usual web order: 0x141A26 splits
    // into blue 0x14 = 20, green 0x1A = 26 and red 0x26 = 38.
    digits.DegitBackColor = 0x0C0C0C;   // RGB(12, 12, 12)
    digits.DegitBaseColor = 0x141A26;   // RGB(38, 26, 20)
    digits.DegitLitColor = 0x008CFF;    // RGB(255, 140, 0)
    record.OptionChimei.ChimeiBackColor = 0x0A0A0A; // RGB(10, 10, 10)
    record.OptionChimei.ChimeiForeColor = 0x008CFF;

    record.CtlInfo.ScrollSpeed = 5;
    record.CtlInfo.ScrollInterval = 1500;
    if (!screen.isEmpty()) {
        // QRect::right() is the last pixel inside the rectangle, so one is added to reach the
        // edge: a screen 1920 pixels wide from 0 has right() 1919 and its edge at 1920. Taking off
        // the console's width in twips then puts its right side on that edge. The next line does
        // the same for the bottom.
        record.CtlInfo.CtlLeft = (screen.right() + 1) * kTwipsPerPixel - kConsoleWidth;
        record.CtlInfo.CtlTop = (screen.bottom() + 1) * kTwipsPerPixel - kConsoleHeight;
    }
    return record;
}

bool writeDemoSideSettings(const QString &settingsFolder)
{
    // The second value is tried only when the first was written, so false can also mean that the
    // unlit dots were stored and the drawing look was not.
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
    // A path that is not a directory gives an empty string, which is what
    // writeFirstStartDemoSettings tests for.
    return folder.isDir() ? QDir::cleanPath(folder.absoluteFilePath()) : QString();
}

QString demoFolderAsNamed(const QString &settingsFolder, const QString &demo)
{
    const QString absolute = QFileInfo(demo).absoluteFilePath();
    const QString relative = QDir(settingsFolder).relativeFilePath(absolute);
    // relativeFilePath climbs with ".." when the demo lies outside the folder, and gives an
    // absolute path when no relative one exists, as between two Windows drives. From /opt/app,
    // /opt/app/data/demo is named "data/demo", while /srv/demo would start with ".." and so stays
    // absolute.
    return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative) ? absolute
                                                                                      : relative;
}

void copyDemoRoutes(const QString &demo, const QString &routes)
{
    // Far above any route's files; the demo's are a few kilobytes.
    constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // QDir matches name filters without regard to case unless told otherwise, so "*tp.csv" also
    // takes names ending in "Tp.csv". A new kind of route file has to be added here to be copied.
    const QStringList routeFiles{QStringLiteral("*.hy3"), QStringLiteral("*tp.csv"),
                                 QStringLiteral("*route.txt"), QStringLiteral("routes.csv"),
                                 QStringLiteral("*-ATTRIBUTION.md")};
    const QDir from(demo);
    const QDir to(routes);
    QList<FileOutput> outputs;
    for (const QString &name : from.entryList(routeFiles, QDir::Files, QDir::Name)) {
        const QString target = to.filePath(name);
        // exists() follows links and is false for a link whose target is gone, so the link itself
        // is tested too. Otherwise such a link of the user's would count as a free name.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        const QString source = from.filePath(name);
        BoundedFile file = readBoundedFile(source, kMaxFileBytes);
        if (file.status != BoundedFile::Status::Ok) {
            // The reason falls into three cases: over the size limit, failed without a system
            // message (not an ordinary file), or the system's own message.
            const QString why = file.status == BoundedFile::Status::TooLarge ? QStringLiteral("大きすぎます")
                                : file.errorString.isEmpty() ? QStringLiteral("ファイルではありません")
                                                             : file.errorString;
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("%1: 読めません（%2）。").arg(source, why));
        }
        // The contents are only collected here. Writing starts after the loop, so a source that
        // cannot be read throws before the target folder is even made.
        outputs.append({target, std::move(file.bytes)});
    }
    if (!QDir().mkpath(routes) || !QFileInfo(routes).isDir())
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: フォルダーを作れません。").arg(routes));
    writeFileSet(outputs);
}

void writeFirstStartDemoSettings(const QString &settingsFile, const QRect &screen)
{
    // A link counts as a settings file even when it points nowhere, so it is left alone.
    if (QFileInfo::exists(settingsFile) || QFileInfo(settingsFile).isSymLink())
        return;
    const QString program = host().programFolder();
    const QString demo = programDemoFolder(program);
    if (demo.isEmpty())
        return;
    const QString settingsFolder = QFileInfo(settingsFile).absolutePath();
    const QString named = demoFolderAsNamed(settingsFolder, demo);
    // Stays empty unless the copy succeeds, and demoSettings then uses the demo folder itself for
    // the route data.
    QString routes;
    if (!SettingsFolder::installedData(program).isEmpty()) {
        // Imports write into the fare folder; the installed demo is read-only.
        const QString own = SettingsFolder::userRoutes();
        try {
            copyDemoRoutes(demo, own);
            routes = own;
        } catch (const AppError &error) {
            host().messageBox(nullptr,
                              QStringLiteral("デモの系統を「%1」に写せませんでした。\n%2\n\n"
                                             "運賃データと放送のフォルダーは、インストールされたデモ「%3」"
                                             "のままです。ここには系統を取り込めません。"
                                             "取り込むときは、設定で書けるフォルダーを選んでください。")
                                  .arg(own, error.description(), demo),
                              Host::Buttons::Ok, Host::Icon::Warning);
        }
    }
    try {
        // The main file goes first: if saving it throws, the side settings are not written either.
        // The result of the side write is ignored, since the demo also runs without those two
        // looks.
        SettingsFile::save(settingsFile, demoSettings(named, host().now().date(), screen, routes));
        writeDemoSideSettings(settingsFolder);
    } catch (const AppError &) {
    }
}
