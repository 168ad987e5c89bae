/*
 * Collects the texts a recording shows about its route from the fare file and its description,
 * falling back to the description alone when reading the route raises an AppError.
 */
#include "record/RideCaption.h"

#include "console/RouteSet.h"
#include "fare/RouteStore.h"
#include "platform/AppError.h"
#include "settings/SettingsStore.h"

RideCaption rideCaption(const SettingsStore &settings, const QString &route, QDate date)
{
    RideCaption caption;
    caption.route = route;
    caption.date = date;
    const RouteStore::Folders folders{fareFolder(settings), folderSetting(settings, Setting::TapeDataDir)};
    // The stop fields are assigned only once the read has returned, so a failed read leaves both
    // names empty and the count at 0.
    try {
        const RouteData data = RouteStore::read(folders, route);
        caption.firstStop = data.stops.front().Chimei;
        caption.lastStop = data.stops.back().Chimei;
        caption.stops = int(data.stops.size());
        caption.description = data.description;
    } catch (const AppError &) {
        // The route set says why the fare file cannot be read; the description may still
        // tell the rest.
        caption.description = RouteStore::readDescription(folders.fare, route);
    }
    caption.operatorName = caption.description.operatorName;
    // Without a headsign the last stop stands in, which is itself empty after a failed read.
    caption.destination = caption.description.headsign.isEmpty() ? caption.lastStop
                                                                 : caption.description.headsign;
    return caption;
}
