// demosettings OUT.in4 DEMO-FOLDER
//
// Writes a first settings file for the demo in DEMO-FOLDER (settings/DemoSettings.h), and its
// side file beside it (the strip's unlit dots on), with the board and console in their start-up corners of the primary screen. The program counts
// relative names in its settings from the settings file's folder, so the demo folder is
// named relative to OUT's folder when it lies inside it (the build tree moves as a whole),
// and absolute otherwise.
#include "platform/AppError.h"
#include "settings/DemoSettings.h"
#include "settings/mdlIniIo.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: demosettings OUT.in4 DEMO-FOLDER\n");
        return 2;
    }
    const QDir settingsFolder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteDir();
    const QString named = demoFolderAsNamed(settingsFolder.path(), QString::fromLocal8Bit(argv[2]));

    const QScreen *screen = QGuiApplication::primaryScreen();
    const SettingsRecord record =
        demoSettings(named, QDate::currentDate(), screen ? screen->geometry() : QRect());
    try {
        SettingsFile::save(QString::fromLocal8Bit(argv[1]), record);
    } catch (const AppError &error) {
        std::fprintf(stderr, "demosettings: %s: %s\n", argv[1], qPrintable(error.description()));
        return 1;
    }
    if (!writeDemoSideSettings(settingsFolder.path())) {
        std::fprintf(stderr, "demosettings: the side settings beside %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
