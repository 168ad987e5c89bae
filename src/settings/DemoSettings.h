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
// folder unless `routeFolder` names another. A relative `demoFolder` counts from the
// settings file's folder, as every relative name in the settings does; an empty one names
// the files bare and leaves the data folders empty, which is the settings file's folder
// itself.
SettingsRecord demoSettings(const QString &demoFolder, const QDate &today, const QRect &screen,
                            const QString &routeFolder = {});

// The demo's settings of ours, in the side file beside the settings file in `settingsFolder`:
// the strip shows its unlit dots, and the scaled board its lights in the glow look. False
// when the file could not be written.
bool writeDemoSideSettings(const QString &settingsFolder);

// The demo data of the program in `programFolder`: the installed demo (share/fb-207/demo)
// of an installed program, else the build's data/demo beside the program; empty when
// there is neither.
QString programDemoFolder(const QString &programFolder);

// How the settings file in `settingsFolder` names `demo`: relative to that folder when the
// demo lies inside it (a build or a copy of it moves as a whole), else absolute.
QString demoFolderAsNamed(const QString &settingsFolder, const QString &demo);

// Copies the demo's routes — fare data, announcements, route descriptions, routes.csv and
// the credits of their data, not the sounds or plug-ins — from `demo` into `routes`, made
// when missing. A file that `routes` already holds is kept: it may be the user's own.
// AppError (PathFileAccess) naming what could not be read or written; nothing is copied then.
void copyDemoRoutes(const QString &demo, const QString &routes);

// The first start: when there is no settings file at `settingsFile` and the program has
// demo data (programDemoFolder), writes the demo settings there, naming that folder. An
// installed program's demo cannot be written, so its routes are copied into the user's
// folder of routes (SettingsFolder::userRoutes), which becomes the fare and announcement
// folder; when that fails, a message says why and the demo stays the data folder. Does
// nothing otherwise; a file that cannot be written is left unwritten (the program then
// starts on its start-up values, and saving at the end reports the folder's fault).
void writeFirstStartDemoSettings(const QString &settingsFile, const QRect &screen);
