#pragma once

#include <QStringList>

// "hy3tool gtfs FEED …": lists the routes of a GTFS-JP feed, or writes one route's fare
// data and announcement file. Returns the exit status; failures are AppErrors.
namespace GtfsCommand {

int run(const QStringList &args);

} // namespace GtfsCommand
