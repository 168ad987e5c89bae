#pragma once

#include "fare/RouteData.h"
#include "fare/RouteStore.h"
#include "gtfs/GtfsImport.h"

#include <QList>
#include <QSet>
#include <QString>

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

// What importAll says of each pattern it is given, as soon as it is done with it.
struct Made
{
    PatternRef pattern;
    int number = 0;            // 0: no number was left for it, and nothing was written
    GtfsImport::Result result; // what was written, when `error` is empty
    QString error;             // why nothing was written for it
    bool written() const { return number != 0 && error.isEmpty(); }
};

// Makes `chosen[i]` under `numbers[i]` and writes its files (RouteStore::write: routes.csv
// names each route as soon as any of its files may be new), one after another, after
// removing the temporary files a killed run left (RouteStore::removeLeftovers). So a run
// stopped anywhere and started again over the same folders takes the routes it finished
// for its own and gives the same numbers and files as a run never stopped. A pattern that
// cannot be imported or written is reported and passed over; any other exception ends
// the run. Returns how many were not written.
int importAll(GtfsImport::Batch &batch, const QList<PatternRef> &chosen, const QList<int> &numbers,
              const RouteStore::Folders &folders, const GtfsImport::Request &options,
              const std::function<void(const Made &)> &report);

} // namespace FeedRoutes
