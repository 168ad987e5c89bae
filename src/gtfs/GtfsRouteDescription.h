#pragma once

#include "fare/RouteDescription.h"

#include <QString>

class GtfsFeed;

// The route description (fare/RouteDescription.h) of a route imported from a feed: the
// operator from agency.txt, the route's long (or short) name, and of one trip its
// headsign and its time at each stop from stop_times.txt, in the order of its stops.
// What the feed does not hold stays empty; a missing required table is an AppError as
// for the import.
RouteDescription describeGtfsRoute(const GtfsFeed &feed, const QString &routeId, const QString &tripId);
