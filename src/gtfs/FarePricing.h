#pragma once

#include "gtfs/GtfsImport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GtfsFeed;

// The fares of a stop pattern from fare_attributes.txt and fare_rules.txt: for every ride
// from stop k to a later stop j, the price the feed's rules give the zones of the two
// stops (and those passed between). Where the rules price one pair of zones more than
// once (a loop that meets the same zones on two visits), each such ride takes the cheapest
// of them that is at least every fare within it and at most every single fare around it,
// or else the nearest.
namespace FarePricing {

struct Tables; // the fare tables as read, shared by the imports of a batch

// The fare tables of the feed, with the rules of `onlyRoute` (and of any route) or of
// every route when it is empty; nullptr when the feed has neither table. `stops`, when
// given, are all the stops that will be priced: a rule from or to a zone none of them is in
// can price no ride of theirs and is not kept. AppError naming the file (and line) for a
// table that is missing alone or does not parse.
std::shared_ptr<const Tables> read(const GtfsFeed &feed, const QString &onlyRoute,
                                   const GtfsImport::StopTable *stops = nullptr);

struct Priced
{
    // fare[j][k]: the fare of ticket k + 1 at stop j (fare[j] has j entries), none where no
    // rule prices it.
    QList<QList<std::optional<qint16>>> fare;
    // Sentences for the user: one line per pair without a fare, and of the rides priced by
    // visit, those where no price of the feed fits (route, ticket and stop named).
    QStringList missing;
    QStringList unfit;
    int byVisit = 0; // rides whose pair of zones the feed prices more than once
};

// The fares of `stops` (in order) on route `routeId`; AppError for a fare id that is not
// in fare_attributes.txt or a fare not in yen, when it is used.
Priced price(const Tables &tables, const QString &routeId, const QList<GtfsImport::Stop> &stops);

} // namespace FarePricing
