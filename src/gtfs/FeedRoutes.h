#pragma once

#include "fare/RouteData.h"
#include "fare/RouteStore.h"
#include "fare/RoutesCsv.h"
#include "gtfs/GtfsImport.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Routes of one feed imported in one go (hy3tool gtfs --all, the import window): which
// stop patterns to make, the route of each under its number, and the numbers they may take
// in a folder. RouteStore writes what is made.
namespace FeedRoutes {

// The route of pattern `pattern` (1-based; 0: the one a single import picks) of feed route
// `routeId` under `number`, with the import's warnings; `options` gives strict,
// keepPlatforms and withoutFares (its route and pattern are not read). AppError as
// GtfsImport::import.
GtfsImport::Result make(GtfsImport::Batch &batch, const QString &routeId, int pattern, int number,
                        const GtfsImport::Request &options = {});

// A pattern of the listing: indexes into Listing::routes and Route::patterns.
struct PatternRef
{
    int route = 0;
    int pattern = 0; // 0-based
    bool operator==(const PatternRef &) const = default;
};

// The patterns to import: every pattern of every route with trips, or with `mainOnly`
// the most used pattern of each direction of each route; in listing order.
QList<PatternRef> chosenPatterns(const GtfsImport::Listing &listing, bool mainOnly);

// The numbers a new route may not take in `folder`: those of its fare data files, less the
// ones its routes.csv lists when `ownRoutes` (an earlier import of ours, to be redone).
QSet<int> takenNumbers(const QString &folder, bool ownRoutes);

// The number of each of `chosen`, in order, as RouteNumbers::propose gives them: a route
// whose short name is a free number gives it to the first of its patterns chosen (the
// most used, as the listing ranks them), the others take the lowest free numbers, or
// those from `first` on; 0 where none is left.
QList<int> proposedNumbers(const GtfsImport::Listing &listing, const QList<PatternRef> &chosen,
                           const QSet<int> &taken, int first = 0);

// A pattern to import: pattern `pattern` (1-based) of feed route `routeId`, under `number`
// (0: no number was left for it).
struct Job
{
    QString routeId;
    int pattern = 1;
    int number = 0;
};

// The jobs of `chosen` under `numbers` (proposedNumbers), in order.
QList<Job> jobsOf(const GtfsImport::Listing &listing, const QList<PatternRef> &chosen, const QList<int> &numbers);

// What importAll says of a job once its files are in place or it is passed over.
struct Made
{
    int job = 0;               // index into the jobs
    int number = 0;            // 0: no number was left for it, and nothing was written
    RoutesCsv::Entry entry;    // its row of routes.csv, when written
    int stops = 0;
    QStringList warnings;      // the import's
    bool hasNoFare = false;    // no pair of its stops has a fare
    QString error;             // why nothing was written for it
    bool written() const { return number != 0 && error.isEmpty(); }
};

// What a caller of importAll adds to the run; all may be left empty.
struct Hooks
{
    // Set (from any thread) to stop: no job is started after it, and the route being made
    // when it comes is not written; those made before it are.
    const std::atomic_bool *cancel = nullptr;
    std::function<void(int job)> starting; // before each job is made
    // Each route made, before its files are written: may change it, or take it for the
    // caller and return false, and then it is neither written nor reported.
    std::function<bool(int job, GtfsImport::Result &made)> take;
    // Each job in order, once its group is in place or it is passed over.
    std::function<void(const Made &)> report;
    qsizetype groupBytes = RouteStore::Writer::kGroupBytes;
};

// Makes the routes of `jobs` one after another and writes their files (RouteStore::Writer:
// a group of routes as one set, routes.csv put in place first naming them all), after
// removing the temporary files a killed run left (RouteStore::removeLeftovers). So a run
// stopped anywhere and started again over the same folders takes the routes it finished
// for its own and gives the same numbers and files as a run never stopped. A job that
// cannot be imported or written is reported and passed over; any other exception ends
// the run. Returns how many were neither written nor taken.
int importAll(GtfsImport::Batch &batch, const QList<Job> &jobs, const RouteStore::Folders &folders,
              const GtfsImport::Request &options, const Hooks &hooks);

} // namespace FeedRoutes
