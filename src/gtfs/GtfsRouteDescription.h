#pragma once

#include "fare/RouteDescription.h"

#include <QHash>
#include <QString>

class GtfsFeed;

// The route description (fare/RouteDescription.h) of a route imported from a feed: the
// operator from agency.txt, the route's long (or short) name, and of one trip its
// headsign and its time at each stop from stop_times.txt, in the order of its stops.
// What the feed does not hold stays empty; a missing required table is an AppError as
// for the import.
RouteDescription describeGtfsRoute(const GtfsFeed &feed, const QString &routeId, const QString &tripId);

// The descriptions of many trips (trip id → its route's id), keyed by trip id, each as
// describeGtfsRoute gives it, with every table read once for all of them.
QHash<QString, RouteDescription> describeGtfsTrips(const GtfsFeed &feed, const QHash<QString, QString> &routeOfTrip);
