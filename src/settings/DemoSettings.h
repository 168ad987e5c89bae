#pragma once

#include "settings/SettingsRecord.h"

#include <QDate>
#include <QRect>
#include <QString>

// The demo's first settings: the start-up value of every setting, with the generated demo
// sounds and the sample ticket plug-in chosen, the colours of an LED board (orange digits and
// dots on near-black), the strip's usual scroll speed and pause on
// the console's bars, and the board and console in their start-up corners of `screen`
// (pixels; an empty rectangle leaves them where the start-up values put them).
// The files are named inside `demoFolder`, which is also made the fare and announcement data
// folder. A relative `demoFolder` counts from the settings file's folder, as every relative
// name in the settings does; an empty one names the files bare and leaves the data folders
// empty, which is the settings file's folder itself.
SettingsRecord demoSettings(const QString &demoFolder, const QDate &today, const QRect &screen);

// The demo's settings of ours, in the side file beside the settings file in `settingsFolder`:
// the strip shows its unlit dots. False when the file could not be written.
bool writeDemoSideSettings(const QString &settingsFolder);

// The first start of an installed program: when there is no settings file at `settingsFile`
// and the program has installed demo data, writes the demo settings there, naming the
// installed demo folder. Does nothing otherwise; a file that cannot be written is left
// unwritten (the program then starts on its start-up values, and saving at the end reports
// the folder's fault).
void writeInstalledDemoSettings(const QString &settingsFile, const QRect &screen);
