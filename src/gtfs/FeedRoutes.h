#pragma once

#include "fare/RouteData.h"
#include "gtfs/GtfsImport.h"

#include <QList>
#include <QSet>
#include <QString>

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

} // namespace FeedRoutes
