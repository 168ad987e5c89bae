/*
 * Collects a ride's texts from two files found by the same folder and route number: the fare
 * file's first and last rows name the end stops, and the route description gives the operator and
 * the headsign.
 */
#include "record/RideCaption.h"

#include "console/RouteSet.h"
#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The stops of a fare file, or none when it cannot be read whole: the route set says why.
std::vector<FareRow> stopsOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    try {
        const int count = Hy3File::readCount(file, path);
        // A count of zero or one above kFareRows is not read further, so the caller gets the same
        // empty list as for an unreadable file.
        if (count > 0 && count <= kFareRows)
            return Hy3File::readRecords(file, count, path);
    } catch (const AppError &) {
    }
    return {};
}

} // namespace

RideCaption rideCaption(const SettingsStore &settings, const QString &route, QDate date)
{
    RideCaption caption;
    caption.route = route;
    caption.date = date;
    const QString folder = fareFolder(settings);
    const QString number = routeNumberText(route);
    const std::vector<FareRow> stops = stopsOf(fareFileName(folder, number));
    // front() and back() need at least one row; without any, destination can still come from the
    // headsign.
    if (!stops.empty()) {
        caption.firstStop = stops.front().Chimei;
        caption.lastStop = stops.back().Chimei;
        caption.stops = int(stops.size());
    }
    caption.description = readRouteDescription(routeDescriptionFileName(folder, number));
    caption.operatorName = caption.description.operatorName;
    caption.destination = caption.description.headsign.isEmpty() ? caption.lastStop
                                                                 : caption.description.headsign;
    return caption;
}
