#pragma once

#include "fare/RoutesCsv.h"
#include "gtfs/GtfsImport.h"

#include <QByteArray>
#include <QSet>

// Many routes of one feed imported in one go (hy3tool gtfs --all, the import window): the
// files of each route, and the numbers they may take in a folder.
namespace FeedRoutes {

// One route's files, complete, and its row of routes.csv. The fare data and the route
// description go into the fare data folder, the announcements into the announcement folder.
struct RouteOutput
{
    QString number;
    QByteArray fareData;       // the .hy3 file
    RoutesCsv::Entry entry;
    GtfsImport::Result result; // its announcement file (…tp.csv) and warnings
    QByteArray description;    // its route description (…route.txt)
};

// The files of the chosen pattern of a route (0: the one a single import picks) under
// `number`; AppError as GtfsImport::import.
RouteOutput make(GtfsImport::Batch &batch, const QString &routeId, int pattern, int number,
                 bool strict = false);

// The numbers a new route may not take in `folder`: those of its fare data files, less the
// ones its routes.csv lists when `ownRoutes` (an earlier import of ours, to be redone).
QSet<int> takenNumbers(const QString &folder, bool ownRoutes);

} // namespace FeedRoutes
