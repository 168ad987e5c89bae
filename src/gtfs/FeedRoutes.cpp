#include "gtfs/FeedRoutes.h"

#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"

namespace FeedRoutes {

RouteOutput make(GtfsImport::Batch &batch, const QString &routeId, int pattern, int number, bool strict)
{
    GtfsImport::Request request;
    request.routeId = routeId;
    request.pattern = pattern;
    request.strict = strict;
    RouteOutput files;
    files.result = batch.import(request);
    files.number = QString::number(number);
    files.fareData = Hy3File::write(files.result.stops);
    QString name;
    for (const GtfsImport::Route &route : batch.listing().routes)
        if (route.id == routeId)
            name = GtfsImport::routeName(route);
    files.entry = {files.number, routeId, name, files.result.stops.front().Chimei,
                   files.result.stops.back().Chimei};
    files.description = routeDescriptionText(batch.describe(routeId, files.result.tripId));
    return files;
}

QSet<int> takenNumbers(const QString &folder, bool ownRoutes)
{
    const QList<int> files = fareFileNumbers(folder);
    QSet<int> taken(files.begin(), files.end());
    if (ownRoutes)
        for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(folder))
            taken.remove(entry.number.toInt());
    return taken;
}

} // namespace FeedRoutes
