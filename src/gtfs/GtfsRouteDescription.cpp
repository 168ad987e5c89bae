/*
 * Builds the description in four forward passes over the feed's tables. The route row gives the
 * name and the agency id, which the agency pass then uses to pick the operator. The headsign and
 * the stop times are found by the trip id alone, so the caller must pass a trip that belongs to
 * the route. The first three passes stop at their first match, and a route or trip that is not
 * found leaves its fields unset without an error.
 */
#include "gtfs/GtfsRouteDescription.h"

#include "gtfs/GtfsFeed.h"

#include <algorithm>
#include <utility>
#include <vector>

RouteDescription describeGtfsRoute(const GtfsFeed &feed, const QString &routeId, const QString &tripId)
{
    RouteDescription description;
    GtfsTable::Row row;

    QString agencyId;
    GtfsTable routes = requiredTable(feed, QStringLiteral("routes.txt"));
    const int routeColumn = routes.requiredColumn(QStringLiteral("route_id"));
    const int agencyColumn = routes.column(QStringLiteral("agency_id"));
    const int longName = routes.column(QStringLiteral("route_long_name"));
    const int shortName = routes.column(QStringLiteral("route_short_name"));
    while (routes.next(row)) {
        if (row.value(routeColumn) != routeId)
            continue;
        agencyId = row.value(agencyColumn);
        description.name = row.value(longName).isEmpty() ? row.value(shortName) : row.value(longName);
        break;
    }

    // A feed of one agency may leave agency_id out.
    if (std::optional<GtfsTable> agencies = optionalTable(feed, QStringLiteral("agency.txt"))) {
        const int id = agencies->column(QStringLiteral("agency_id"));
        const int name = agencies->column(QStringLiteral("agency_name"));
        while (agencies->next(row))
            if (agencyId.isEmpty() || row.value(id) == agencyId) {
                // With no agency id from the route, the first agency row is taken.
                description.operatorName = row.value(name);
                break;
            }
    }

    GtfsTable trips = requiredTable(feed, QStringLiteral("trips.txt"));
    const int tripColumn = trips.requiredColumn(QStringLiteral("trip_id"));
    const int headsign = trips.column(QStringLiteral("trip_headsign"));
    while (trips.next(row))
        if (row.value(tripColumn) == tripId) {
            description.headsign = row.value(headsign);
            break;
        }

    // The trip's stops by their sequence; a stop without a departure time takes its
    // arrival time.
    GtfsTable times = requiredTable(feed, QStringLiteral("stop_times.txt"));
    const int timeTrip = times.requiredColumn(QStringLiteral("trip_id"));
    const int sequence = times.requiredColumn(QStringLiteral("stop_sequence"));
    const int departure = times.column(QStringLiteral("departure_time"));
    const int arrival = times.column(QStringLiteral("arrival_time"));
    std::vector<std::pair<qint64, int>> stops;
    // Only rows of this trip count towards the cap, since other trips' rows are skipped before
    // anything is stored.
    while (times.next(row) && stops.size() < size_t(RouteDescription::kMaxStops)) {
        if (row.value(timeTrip) != tripId)
            continue;
        const QString time = row.value(departure).isEmpty() ? row.value(arrival) : row.value(departure);
        // The sequence number is kept beside the time because rows may come in any order. Text
        // that is not a number reads as 0 and so sorts ahead of stop 1.
        stops.emplace_back(row.value(sequence).toLongLong(), routeTimeSeconds(time));
    }
    // Sequences compare as numbers, so 10 follows 9, and rows with an equal sequence keep their
    // file order.
    std::stable_sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &stop : stops)
        description.stopSeconds << stop.second;
    return description;
}
