#include "gtfs/GtfsRouteDescription.h"

#include "gtfs/GtfsFeed.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

RouteDescription describeGtfsRoute(const GtfsFeed &feed, const QString &routeId, const QString &tripId)
{
    return describeGtfsTrips(feed, {{tripId, routeId}}).value(tripId);
}

QHash<QString, RouteDescription> describeGtfsTrips(const GtfsFeed &feed, const QHash<QString, QString> &routeOfTrip)
{
    GtfsTable::Row row;

    struct RouteNames
    {
        QString agencyId;
        QString name;
    };
    QHash<QString, RouteNames> routeNames;
    for (const QString &routeId : routeOfTrip)
        routeNames.insert(routeId, {});
    GtfsTable routes = requiredTable(feed, QStringLiteral("routes.txt"));
    const int routeColumn = routes.requiredColumn(QStringLiteral("route_id"));
    const int agencyColumn = routes.column(QStringLiteral("agency_id"));
    const int longName = routes.column(QStringLiteral("route_long_name"));
    const int shortName = routes.column(QStringLiteral("route_short_name"));
    QSet<QString> routesSeen;
    while (routes.next(row)) {
        const QString id = row.value(routeColumn);
        // The first row of a route id counts.
        if (!routeNames.contains(id) || routesSeen.contains(id))
            continue;
        routesSeen.insert(id);
        routeNames[id] = {row.value(agencyColumn),
                          row.value(longName).isEmpty() ? row.value(shortName) : row.value(longName)};
    }

    // A feed of one agency may leave agency_id out: a route without one is run by the first.
    QSet<QString> agencyIds;
    for (const RouteNames &names : std::as_const(routeNames))
        agencyIds.insert(names.agencyId);
    QHash<QString, QString> operators; // agency id ("" = the first agency) → its name
    if (std::optional<GtfsTable> agencies = optionalTable(feed, QStringLiteral("agency.txt"))) {
        const int id = agencies->column(QStringLiteral("agency_id"));
        const int name = agencies->column(QStringLiteral("agency_name"));
        bool first = true;
        while (agencies->next(row)) {
            if (first && agencyIds.contains(QString()))
                operators.insert(QString(), row.value(name));
            first = false;
            const QString agencyId = row.value(id);
            if (!agencyId.isEmpty() && agencyIds.contains(agencyId) && !operators.contains(agencyId))
                operators.insert(agencyId, row.value(name));
        }
    }

    QHash<QString, RouteDescription> descriptions;
    for (auto trip = routeOfTrip.cbegin(); trip != routeOfTrip.cend(); ++trip) {
        const RouteNames &names = routeNames[trip.value()];
        RouteDescription &description = descriptions[trip.key()];
        description.operatorName = operators.value(names.agencyId);
        description.name = names.name;
    }

    GtfsTable trips = requiredTable(feed, QStringLiteral("trips.txt"));
    const int tripColumn = trips.requiredColumn(QStringLiteral("trip_id"));
    const int headsign = trips.column(QStringLiteral("trip_headsign"));
    QSet<QString> tripsSeen;
    while (trips.next(row)) {
        const QString id = row.value(tripColumn);
        if (!descriptions.contains(id) || tripsSeen.contains(id))
            continue;
        tripsSeen.insert(id);
        descriptions[id].headsign = row.value(headsign);
    }

    // Each trip's stops by their sequence; a stop without a departure time takes its
    // arrival time.
    GtfsTable times = requiredTable(feed, QStringLiteral("stop_times.txt"));
    const int timeTrip = times.requiredColumn(QStringLiteral("trip_id"));
    const int sequence = times.requiredColumn(QStringLiteral("stop_sequence"));
    const int departure = times.column(QStringLiteral("departure_time"));
    const int arrival = times.column(QStringLiteral("arrival_time"));
    QHash<QString, std::vector<std::pair<qint64, int>>> stops;
    while (times.next(row)) {
        const QString id = row.value(timeTrip);
        if (!descriptions.contains(id))
            continue;
        std::vector<std::pair<qint64, int>> &tripStops = stops[id];
        if (tripStops.size() >= size_t(RouteDescription::kMaxStops))
            continue;
        const QString time = row.value(departure).isEmpty() ? row.value(arrival) : row.value(departure);
        tripStops.emplace_back(row.value(sequence).toLongLong(), routeTimeSeconds(time));
    }
    for (auto trip = stops.begin(); trip != stops.end(); ++trip) {
        std::stable_sort(trip->begin(), trip->end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &stop : *trip)
            descriptions[trip.key()].stopSeconds << stop.second;
    }
    return descriptions;
}
