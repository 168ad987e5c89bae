#pragma once

#include <QList>
#include <QString>

// The files of a route are named after its number: the console looks them up by these
// rules and hy3tool writes them by the same ones.

// The route number of the file names: the decimal form of the numeric value of the
// entry, without leading zeros; "0" for an empty or all-zero entry.
QString routeNumberText(const QString &keitoNo);

// The fare data file of a route: folder (with its trailing separator, or empty) + route
// number + ".hy3".
QString fareFileName(const QString &folder, const QString &routeNumber);

// The announcement file of a route: folder (with its trailing separator, or empty) +
// route number + "tp.csv".
QString tapeFileName(const QString &folder, const QString &routeNumber);

// The announcement file of a route as it is found in `folder`: the name whatever the case
// of its letters ("12Tp.csv", "12TP.CSV"), as on a file system that ignores case. When
// several names match, the exact lower-case one wins. Without a match, tapeFileName().
QString findTapeFile(const QString &folder, const QString &routeNumber);

// The numbers of the routes whose fare data file is in `folder` (files named as
// fareFileName() names them: "12.hy3", not "012.hy3"), in order.
QList<int> fareFileNumbers(const QString &folder);

// The route description (fare/RouteDescription.h) beside the fare data file: folder (with
// its trailing separator, or empty) + route number + "route.txt".
QString routeDescriptionFileName(const QString &folder, const QString &routeNumber);
