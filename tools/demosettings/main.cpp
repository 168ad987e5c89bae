// demosettings OUT.in4
//
// Writes a first settings file for the demo in build/data/demo: the start-up values of every
// setting, with the generated demo sounds and the sample ticket plug-in chosen (paths relative
// to the demo folder, where ./run starts the program), the strip's usual scroll speed and
// pause on the console's bars, and the board and console in their start-up corners of the
// primary screen.
#include "console/ConsoleLayout.h"
#include "settings/SettingsRecord.h"
#include "settings/mdlIniIo.h"

#include <QDate>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demosettings OUT.in4\n");
        return 2;
    }

    SettingsRecord record = startupOptionRecord(QDate::currentDate());
    OptionSoundSection &sound = record.OptionSound;
    sound.SndKeitoFile = QStringLiteral("sounds/route_set.wav");
    sound.SndResetFile = QStringLiteral("sounds/key_click.wav");
    sound.StepSndFile = QStringLiteral("sounds/step.wav");
    sound.StepSndFile1 = QStringLiteral("sounds/step.wav");
    sound.StepSndFile2 = QStringLiteral("sounds/step_melody.mid");
    sound.StepSndFile3 = QStringLiteral("sounds/pre_announce.mp3");
    sound.PreSndFile = QStringLiteral("sounds/pre_announce.mp3");
    sound.PreSndFile1 = QStringLiteral("sounds/pre_announce.mp3");
    sound.PreSndFile2 = QStringLiteral("sounds/step_melody.mid");
    sound.PreSndFile3 = QStringLiteral("sounds/step.wav");
    record.OptionSeiriken.SeiriPlgPath = QStringLiteral("seiriken-barcode.4SP");

    record.CtlInfo.ScrollSpeed = 5;
    record.CtlInfo.ScrollInterval = 1500;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect whole = screen->geometry();
        using namespace ConsoleLayout;
        record.CtlInfo.CtlLeft = (whole.right() + 1) * kTwipsPerPixel - kClosedWidth;
        record.CtlInfo.CtlTop = (whole.bottom() + 1) * kTwipsPerPixel - kHeight;
    }

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(SettingsFile::write(record)) < 0
        || !file.commit()) {
        std::fprintf(stderr, "demosettings: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
