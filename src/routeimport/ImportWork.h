#pragma once

#include "fare/RoutesCsv.h"
#include "gtfs/GtfsImport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The work of the import window that runs on its worker thread: no widget, no message box.
namespace ImportWork {

// One stop pattern to import, under a route number.
struct Choice
{
    QString routeId;
    int pattern = 1; // 1-based, as the listing numbers them
    int number = 0;
};

// Where the files go: the fare data folder and the announcement folder.
struct Folders
{
    QString fare;
    QString tape;
};

struct Outcome
{
    QList<RoutesCsv::Entry> made; // the routes whose files are in place
    QStringList refusals;         // one message per route refused, naming file and line
    QStringList warnings;
    bool cancelled = false;
};

// Imports the choices one after another. A route's files (fare data and route description
// in the fare folder, announcements in the announcement folder) are written as one set
// (writeFileSet), and only when its import succeeded and no cancel came before. `starting`
// runs (on the calling thread) before each route. routes.csv of the fare folder lists the
// routes made, beside those it listed before.
Outcome importRoutes(GtfsImport::Batch &batch, const QList<Choice> &choices, const Folders &folders,
                     const std::atomic_bool &cancel,
                     const std::function<void(int index)> &starting);

// The stops of a pattern and the fare to each from the first stop.
struct Preview
{
    QStringList names;
    QList<int> fares; // 0 where the feed has no fare
    QString error;    // the import's refusal, if it is refused
};

Preview preview(GtfsImport::Batch &batch, const QString &routeId, int pattern);

} // namespace ImportWork
