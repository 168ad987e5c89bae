#pragma once

#include "fare/RouteData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The files of routes in the fare data folder and the announcement folder, written and
// read as the route model (RouteData) that they hold.
namespace RouteStore {

struct Folders
{
    QString fare; // the .hy3 files, the route descriptions and routes.csv
    QString tape; // the announcement files
};

// Writes every file of `route` — fare data, route description, announcements — and
// routes.csv with the route's row laid over the rows it had, as one set (writeFileSet):
// none is changed unless all could be written, each is whole, old or new, and routes.csv
// is put in place first, so that it names the route whenever any of its files is new.
// AppError (PathFileAccess; BadFileFormat for a text without a CP932 form or a routes.csv
// that does not read) naming the files.
void write(const Folders &folders, const RouteData &route);

// Before a run of imports: removes our own temporary files that a killed run left in the
// folders (nothing else), so that they are neither taken for routes nor left behind.
void removeLeftovers(const Folders &folders);

// What a user should know of the fare folder's routes.csv before a run writes it: one line
// per row that cannot be read, which the run keeps as it is ("routes.csv の系統番号「x」の行は
// 読めません（そのまま残します）。"); none when the file is missing or reads whole.
QStringList keptRowNotices(const QString &fareFolder);

// The route `number` as its files give it: the stops of its fare data file and its route
// description (nothing known without one). AppError when the fare data file is missing
// or cannot be read whole.
RouteData read(const Folders &folders, const QString &number);

// The route description of `number` alone (the title of a recording, the route list):
// nothing known when it is missing or unreadable.
RouteDescription readDescription(const QString &fareFolder, const QString &number);

// A folder that files can be written into, or the message that says why not ("…: 書けません
// （…）。"); the folder is made when it does not exist.
std::optional<QString> unwritableFolder(const QString &folder);

} // namespace RouteStore
