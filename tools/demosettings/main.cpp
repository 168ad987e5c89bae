// demosettings OUT.in4
//
// Writes a first settings file for the demo in build/data/demo (settings/DemoSettings.h), with
// the files named relative to the demo folder, where ./run starts the program, and the board
// and console in their start-up corners of the primary screen.
#include "platform/AppError.h"
#include "settings/DemoSettings.h"
#include "settings/mdlIniIo.h"

#include <QDate>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demosettings OUT.in4\n");
        return 2;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const SettingsRecord record =
        demoSettings(QString(), QDate::currentDate(), screen ? screen->geometry() : QRect());
    try {
        SettingsFile::save(QString::fromLocal8Bit(argv[1]), record);
    } catch (const AppError &error) {
        std::fprintf(stderr, "demosettings: %s: %s\n", argv[1], qPrintable(error.description()));
        return 1;
    }
    return 0;
}
