#pragma once

#include "fare/DataIo.h"
#include "fare/RouteDescription.h"
#include "fare/RoutesCsv.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One route as the program knows it: its number, its stops with their fares (the fare
// data file's records: name, ticket number, the fare from each earlier ticket) and its
// description (operator, headsign, vehicle, readings, names in other languages, times,
// credit). Its files — the fare data, the announcements, the route description and its
// row of routes.csv — are all made from this one value (RouteStore writes them), so none
// of them can say something the others do not.
struct RouteData
{
    QString number; // as the files are named ("12")
    std::vector<FareRow> stops;
    RouteDescription description;

    // The stop's kana reading, or "" when it is read as its name.
    QString reading(int stop) const { return description.readings.value(stop); }
    // The row of routes.csv for this route.
    RoutesCsv::Entry entry() const;
    bool operator==(const RouteData &) const = default;
};

// The announcement file of a route (CP932, CR LF): a departure line that names where the
// vehicle goes, then "次は、…です。" for every later stop, which also steps the fare display
// to that stop. Each stop is spoken by its reading where it has one. The departure line
// says "このバスは" or, for a tram or a train, "この電車は", and then the headsign:
// 「…循環です。」 for a loop (a headsign ending in 循環 or 回り, or a route that ends where it
// starts), 「…行きです。」 otherwise (the headsign, or the last stop without one). AppError
// for a text without a CP932 form.
QByteArray routeAnnouncements(const RouteData &route);
