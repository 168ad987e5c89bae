#pragma once

#include "fare/RouteData.h"
#include "fare/RouteStore.h"
#include "gtfs/GtfsImport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The work of the import window that runs on its worker thread: no widget, no message box.
namespace ImportWork {

// Where the files go: the fare data folder and the announcement folder.
using Folders = RouteStore::Folders;

// What the user typed over a pattern's stops in the preview, by stop (0-based): names
// and readings ("" for a reading: read the name).
struct StopEdits
{
    QMap<int, QString> names;
    QMap<int, QString> readings;

    bool isEmpty() const { return names.isEmpty() && readings.isEmpty(); }
};

// One stop pattern to import, under a route number.
struct Choice
{
    QString routeId;
    int pattern = 1; // 1-based, as the listing numbers them
    int number = 0;
    StopEdits edits;
};

// A route made from a choice and written, with what the import warned of.
struct Made
{
    int choice = 0; // index into the choices
    QString number;
    QString name;   // the route's name, as routes.csv gives it
    QStringList warnings;
};

// A route made but not written: the feed gives none of its fares, and the user is to be
// asked first.
struct Held
{
    int choice = 0;
    RouteData route;
    QStringList warnings;
};

struct Outcome
{
    QList<Made> made;      // the routes whose files are in place, in the order made
    QList<Held> held;      // routes without any fare, not written
    QStringList refusals;  // one message per route refused, naming file and line
    QStringList notices;   // of the folder: rows of routes.csv kept as they were
    bool cancelled = false;
};

// The stop edits laid over a route: names into its fare rows, readings into its
// description (edits past its last stop are ignored).
void applyEdits(RouteData &route, const StopEdits &edits);

// Imports the choices one after another with the options' keepPlatforms and withoutFares,
// as FeedRoutes::importAll does (a killed run's temporary files removed first, the routes
// written a group at a time, each with its row of routes.csv), only when its import
// succeeded and no cancel came while it was made. With `holdNoFare`, a route the feed has
// no fare for at all is held back instead. `starting` runs (on the calling thread) before
// each route.
Outcome importRoutes(GtfsImport::Batch &batch, const QList<Choice> &choices, const Folders &folders,
                     const GtfsImport::Request &options, bool holdNoFare, const std::atomic_bool &cancel,
                     const std::function<void(int index)> &starting);

// Writes routes held back that the user wants after all, adding them to `outcome`.
void writeHeld(const QList<Held> &routes, const Folders &folders, const std::atomic_bool &cancel,
               Outcome &outcome);

// The stops of a pattern as they would be written (the edits laid over them), with their
// readings, the fare to each from the first stop and the import's warnings.
struct Preview
{
    QStringList names;
    QStringList readings; // "" where the name is read as it stands
    QList<int> fares;     // 0 where the feed has no fare
    QStringList warnings;
    QString error;        // the import's refusal, if it is refused
};

Preview preview(GtfsImport::Batch &batch, const QString &routeId, int pattern, const GtfsImport::Request &options,
                const StopEdits &edits);

} // namespace ImportWork
