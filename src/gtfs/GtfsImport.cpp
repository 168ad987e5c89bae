#include "gtfs/GtfsImport.h"

#include "boardmodel/BoardModels.h"
#include "gtfs/FarePricing.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRouteDescription.h"
#include "gtfs/ServiceCalendar.h"
#include "gtfs/StopNames.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace GtfsImport {

namespace {

constexpr int kMissingFaresListed = 20; // pairs named one by one in the warnings

// The built-in board models that show tickets 1..tickets, named for the warning of a long
// route ("全部の整理券が出る盤の型: paged（…）、large（…）"); empty when none does.
QString modelsShowing(int tickets)
{
    const QString names = BoardModels::builtInShowing(tickets);
    return names.isEmpty() ? QString() : QStringLiteral("全部の整理券が出る盤の型: ") + names;
}

[[noreturn]] void fail(const QString &text)
{
    throw AppError(AppError::BadFileFormat, text);
}

// Column indexes here count from 0, and the + 1 makes the reported column count from 1. The row
// must still be the one last read, as its line number goes into the message.
[[noreturn]] void failAt(const GtfsTable &table, const GtfsTable::Row &row, int column,
                         const QString &text)
{
    fail(csvPosition(table.displayName(), row.line, column + 1) + text);
}

// Ids and names repeat on many rows: equal texts share one string.
class SharedTexts
{
public:
    QString operator()(const QString &text) { return *m_texts.insert(text); }

private:
    QSet<QString> m_texts;
};

// ---- routes, trips, stop times -----------------------------------------------------

struct RouteRow
{
    QString id, shortName, longName, agencyId, colour;
    int type = 3;
};

// route_color as "RRGGBB", or "" for anything else.
QString routeColour(const QString &text)
{
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    const QString colour = text.toUpper();
    if (colour.size() != 6 || !std::all_of(colour.begin(), colour.end(), [](QChar c) { return digits.contains(c); }))
        return {};
    return colour;
}

QList<RouteRow> readRoutes(const GtfsFeed &feed)
{
    GtfsTable table = requiredTable(feed, QStringLiteral("routes.txt"));
    const int id = table.requiredColumn(QStringLiteral("route_id"));
    const int shortName = table.column(QStringLiteral("route_short_name"));
    const int longName = table.column(QStringLiteral("route_long_name"));
    const int agency = table.column(QStringLiteral("agency_id"));
    const int type = table.column(QStringLiteral("route_type"));
    const int colour = table.column(QStringLiteral("route_color"));
    QList<RouteRow> routes;
    GtfsTable::Row row;
    while (table.next(row)) {
        bool ok = false;
        const int routeType = row.value(type).toInt(&ok);
        routes.append({row.value(id), row.value(shortName), row.value(longName), row.value(agency),
                       routeColour(row.value(colour)), ok && routeType >= 0 ? routeType : 3});
    }
    return routes;
}

struct Trip
{
    QString route, service, direction, headsign;
};

// trips.txt by trip id (the first row of an id counts), and the ids in file order.
struct Trips
{
    QHash<QString, Trip> byId;
    QStringList order;
};

Trips readTrips(const GtfsFeed &feed)
{
    GtfsTable table = requiredTable(feed, QStringLiteral("trips.txt"));
    const int route = table.requiredColumn(QStringLiteral("route_id"));
    const int id = table.requiredColumn(QStringLiteral("trip_id"));
    const int service = table.column(QStringLiteral("service_id"));
    const int direction = table.column(QStringLiteral("direction_id"));
    const int headsign = table.column(QStringLiteral("trip_headsign"));
    Trips trips;
    SharedTexts shared;
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString trip = row.value(id);
        if (trip.isEmpty() || trips.byId.contains(trip))
            continue;
        trips.byId.insert(trip, {shared(row.value(route)), shared(row.value(service)), shared(row.value(direction)),
                                 shared(oneLineText(row.value(headsign)))});
        trips.order << trip;
    }
    return trips;
}

// One kept row of stop_times.txt, reduced to numbers. The table can hold millions of rows, so the
// stop id is replaced by an index, and the line is kept for messages about an unknown stop.
struct StopTime
{
    qint64 sequence;
    qint32 stop; // index into the ids of stops seen in stop_times.txt
    qint32 line;
};

constexpr int kSequenceNotesListed = 5; // stop_sequence faults named one by one per trip

// What is wrong with the stop_sequence values of one trip's stops, sorted by them (equal
// values in file order): a value that repeats the one before, or a negative one. Each
// sentence names the line; past kSequenceNotesListed they are counted.
QStringList sequenceNotes(const std::vector<StopTime> &stops, const QString &trip, const QString &file, int column)
{
    QStringList notes;
    int more = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        QString note;
        if (i > 0 && stops[i].sequence == stops[i - 1].sequence)
            note = QStringLiteral("便「%1」の stop_sequence %2 は %3 行と同じです（ファイルの順に並べました）。")
                       .arg(trip)
                       .arg(stops[i].sequence)
                       .arg(stops[i - 1].line);
        else if (stops[i].sequence < 0)
            note = QStringLiteral("便「%1」の stop_sequence %2 は負の数です（数の順に並べました）。")
                       .arg(trip)
                       .arg(stops[i].sequence);
        if (note.isEmpty())
            continue;
        if (notes.size() < kSequenceNotesListed)
            notes << csvPosition(file, stops[i].line, column) + note;
        else
            ++more;
    }
    if (more > 0)
        notes << QStringLiteral("（便「%1」の stop_sequence の重なりや負の数はほかに %2 行あります）").arg(trip).arg(more);
    return notes;
}

// The patterns of each route (all routes when `onlyRoute` is empty), trips in file order,
// in the order their first trips come. A pattern's headsign is, for now, the stop_headsign
// of its first trip's first stop (rankPatterns prefers its trips' own). A trip that starts
// a pattern and whose stop_sequence values repeat or go below 0 has the notes of them in
// `notesByTrip`: its stops are in the order of the values, equal ones in file order.
QHash<QString, QList<Pattern>> readPatterns(const GtfsFeed &feed, const QString &onlyRoute, const Trips &trips,
                                            QHash<QString, QStringList> &notesByTrip)
{
    GtfsTable times = requiredTable(feed, QStringLiteral("stop_times.txt"));
    const int timeTrip = times.requiredColumn(QStringLiteral("trip_id"));
    const int timeStop = times.requiredColumn(QStringLiteral("stop_id"));
    const int timeSequence = times.requiredColumn(QStringLiteral("stop_sequence"));
    const int stopHeadsign = times.column(QStringLiteral("stop_headsign"));
    // Each stop id is kept once, however many rows name it.
    QStringList stopIds;
    QHash<QString, qint32> stopIndex;
    QHash<QString, std::vector<StopTime>> tripStops;
    // The headsign of each trip's first stop so far (by sequence), when the table has them.
    QHash<QString, std::pair<qint64, QString>> firstHeadsign;
    SharedTexts shared;
    // Rows come grouped by trip as a rule: a trip's list is trimmed to its size when the
    // rows move on to another trip, so that growth leaves no slack behind.
    QString previousTrip;
    GtfsTable::Row row;
    while (times.next(row)) {
        const QString trip = row.value(timeTrip);
        const auto found = trips.byId.constFind(trip);
        if (found == trips.byId.cend() || (!onlyRoute.isEmpty() && found->route != onlyRoute))
            continue;
        bool ok = false;
        const qint64 sequence = row.value(timeSequence).toLongLong(&ok);
        if (!ok)
            failAt(times, row, timeSequence,
                   QStringLiteral("stop_sequence「%1」が整数ではありません。").arg(row.value(timeSequence)));
        const QString stop = row.value(timeStop);
        auto index = stopIndex.constFind(stop);
        if (index == stopIndex.cend()) {
            index = stopIndex.insert(stop, qint32(stopIds.size()));
            stopIds << stop;
        }
        if (trip != previousTrip) {
            if (const auto done = tripStops.find(previousTrip); done != tripStops.end())
                done->shrink_to_fit();
            previousTrip = trip;
        }
        tripStops[trip].push_back({sequence, *index, row.line});
        if (stopHeadsign >= 0) {
            const auto first = firstHeadsign.find(trip);
            if (first == firstHeadsign.end())
                firstHeadsign.insert(trip, {sequence, shared(row.value(stopHeadsign))});
            else if (sequence < first->first)
                *first = {sequence, shared(row.value(stopHeadsign))};
        }
    }

    QHash<QString, QList<Pattern>> patterns;
    // Per route, the pattern of each distinct stop sequence.
    QHash<QString, QHash<QStringList, qsizetype>> patternOf;
    for (const QString &trip : trips.order) {
        auto found = tripStops.find(trip);
        if (found == tripStops.end())
            continue;
        std::stable_sort(found->begin(), found->end(),
                         [](const StopTime &a, const StopTime &b) { return a.sequence < b.sequence; });
        QStringList ids;
        QList<int> lines;
        // At their size: a pattern keeps them.
        ids.reserve(qsizetype(found->size()));
        lines.reserve(qsizetype(found->size()));
        for (const StopTime &time : *found) {
            ids << stopIds[time.stop];
            lines << time.line;
        }
        const QString route = trips.byId.value(trip).route;
        QList<Pattern> &routePatterns = patterns[route];
        QHash<QStringList, qsizetype> &known = patternOf[route];
        const auto same = known.constFind(ids);
        if (same == known.cend()) {
            if (const QStringList notes = sequenceNotes(*found, trip, times.displayName(), timeSequence + 1);
                !notes.isEmpty())
                notesByTrip.insert(trip, notes);
            known.insert(ids, routePatterns.size());
            Pattern pattern;
            pattern.stopIds = ids;
            pattern.stopLines = lines;
            pattern.tripIds = {trip};
            pattern.headsign = oneLineText(firstHeadsign.value(trip).second);
            routePatterns.append(pattern);
        } else {
            routePatterns[*same].tripIds << trip;
        }
        std::vector<StopTime>().swap(*found); // done with this trip's rows
    }
    return patterns;
}

// The text most of `texts` are, the first of them on a tie; "" when all are empty.
QString mostCommon(const QStringList &texts)
{
    QHash<QString, int> count;
    QString best;
    for (const QString &text : texts)
        if (!text.isEmpty() && ++count[text] > count.value(best))
            best = text;
    return best;
}

// Each pattern's direction, headsign, days and trips on `day`, and the patterns ranked by
// those trips (then by all their trips; the first seen first on a tie).
void rankPatterns(QList<Pattern> &patterns, const Trips &trips, const ServiceCalendar &calendar,
                  const ServiceDay &day)
{
    for (Pattern &pattern : patterns) {
        QStringList directions, headsigns;
        QSet<QString> services;
        pattern.tripsOnDay = 0;
        for (const QString &id : std::as_const(pattern.tripIds)) {
            const Trip &trip = trips.byId.find(id).value();
            directions << trip.direction;
            headsigns << trip.headsign;
            services << trip.service;
            if (calendar.runs(trip.service, day))
                ++pattern.tripsOnDay;
        }
        pattern.direction = mostCommon(directions);
        if (const QString headsign = mostCommon(headsigns); !headsign.isEmpty())
            pattern.headsign = headsign;
        pattern.serviceDays = calendar.daysText(services);
    }
    std::stable_sort(patterns.begin(), patterns.end(), [](const Pattern &a, const Pattern &b) {
        return a.tripsOnDay != b.tripsOnDay ? a.tripsOnDay > b.tripsOnDay : a.tripIds.size() > b.tripIds.size();
    });
}

// The stops of `wanted` and their stations (an import keeps the stops of its patterns, not
// a large feed's every stop). Stations (location_type 1) are kept as they come by, since a
// feed lists them before their poles as a rule; another station is read in a second pass.
StopTable readStops(const GtfsFeed &feed, const QSet<QString> &wanted)
{
    // `keep` is given every row with a stop id, and whether it is a station.
    auto pass = [&](const auto &keep) {
        GtfsTable table = requiredTable(feed, QStringLiteral("stops.txt"));
        const int id = table.requiredColumn(QStringLiteral("stop_id"));
        const int name = table.requiredColumn(QStringLiteral("stop_name"));
        const int zone = table.column(QStringLiteral("zone_id"));
        const int parent = table.column(QStringLiteral("parent_station"));
        const int type = table.column(QStringLiteral("location_type"));
        GtfsTable::Row row;
        while (table.next(row))
            if (QString stopId = row.value(id); !stopId.isEmpty())
                keep(Stop{std::move(stopId), row.value(name), row.value(zone), row.value(parent), row.line},
                     row.value(type) == u"1");
    };
    QList<Stop> stops, stations;
    stops.reserve(wanted.size());
    pass([&](Stop &&stop, bool station) {
        if (wanted.contains(stop.id))
            stops.append(std::move(stop));
        else if (station)
            stations.append(std::move(stop));
    });
    StopTable poles(std::move(stops));
    const StopTable stationRows(std::move(stations));
    QList<Stop> parents;
    QSet<QString> missing;
    for (const Stop &pole : poles) {
        if (pole.parent.isEmpty() || poles.contains(pole.parent))
            continue;
        if (const Stop *station = stationRows.find(pole.parent))
            parents.append(*station);
        else
            missing << pole.parent;
    }
    if (!missing.isEmpty())
        pass([&](Stop &&stop, bool) {
            if (missing.contains(stop.id))
                parents.append(std::move(stop));
        });
    if (parents.isEmpty())
        return poles;
    stops = poles.take();
    stops.reserve(stops.size() + parents.size());
    stops += parents;
    return StopTable(std::move(stops));
}

// AppError when a text meant for a CP932 file has a character without a CP932 form.
void requireCp932(const QString &text, const QString &where, const QString &what)
{
    const qsizetype bad = Cp932::firstUnencodable(text);
    if (bad < 0)
        return;
    // Two UTF-16 units are taken because a character outside the basic plane is a surrogate pair,
    // which toUcs4 joins into one code point. For an ordinary character the second unit is decoded
    // separately and ignored. The code is padded to four digits, so E9 is shown as U+00E9.
    const char32_t code = text.mid(bad, 2).toUcs4().value(0);
    fail(where
         + QStringLiteral("%1「%2」の %3 文字目「%4」(U+%5) は Shift_JIS (CP932) にない文字です。")
               .arg(what, text)
               .arg(bad + 1)
               .arg(QString::fromUcs4(&code, 1))
               .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0')));
}

QString stopLabel(const Stop &stop)
{
    return QStringLiteral("「%1」(%2)").arg(stop.name, stop.id);
}

QString vehicleOf(int routeType)
{
    // The basic route types and the extended ones (9xx tram, 1xx railway, 4xx urban rail).
    if (routeType == 0 || (routeType >= 900 && routeType < 1000))
        return QStringLiteral("tram");
    if (routeType == 1 || routeType == 2 || (routeType >= 100 && routeType < 200)
        || (routeType >= 400 && routeType < 500))
        return QStringLiteral("rail");
    return QStringLiteral("bus");
}

[[noreturn]] void failNoRoute(const GtfsFeed &feed, const QString &routeId)
{
    fail(QStringLiteral("%1: 路線「%2」がありません（--list で路線の一覧が出ます）。")
             .arg(feed.displayName(QStringLiteral("routes.txt")), routeId));
}

} // namespace

StopTable::StopTable(QList<Stop> stops) : m_stops(std::move(stops))
{
    // Sorted where they lie (no second list of a large feed's stops), an id's first row first.
    std::sort(m_stops.begin(), m_stops.end(),
              [](const Stop &a, const Stop &b) { return a.id != b.id ? a.id < b.id : a.line < b.line; });
    m_stops.erase(std::unique(m_stops.begin(), m_stops.end(), [](const Stop &a, const Stop &b) { return a.id == b.id; }),
                  m_stops.end());
    if (m_stops.capacity() > m_stops.size() + m_stops.size() / 8)
        m_stops.squeeze();
}

const Stop *StopTable::find(const QString &id) const
{
    const auto at = std::lower_bound(m_stops.cbegin(), m_stops.cend(), id,
                                     [](const Stop &stop, const QString &key) { return stop.id < key; });
    return at != m_stops.cend() && at->id == id ? &*at : nullptr;
}

// What the imports of one feed share, each table read when an import first needs it.
struct ImportTables
{
    ServiceDay day;
    Trips trips;
    QHash<QString, RouteRow> routes;
    ServiceCalendar calendar;
    QString onlyRoute; // the fare rules kept: those of this route (and any route), or all
    std::optional<StopNames::Translations> translations;
    std::optional<std::shared_ptr<const FarePricing::Tables>> fares; // null: the feed has none
    std::optional<GtfsRouteDescription::FeedSources> sources;
    // The times of the trips described, read in one pass for all those of `described`.
    QSet<QString> described;
    std::optional<QHash<QString, QList<int>>> times;
    // The stop_sequence notes of the trips that start a pattern (readPatterns).
    QHash<QString, QStringList> sequenceNotes;
};

namespace {

// The listing of every route, with what the imports from it need kept in `tables`.
Listing readListing(const GtfsFeed &feed, const ServiceDay &day, ImportTables &tables)
{
    Listing listing;
    const QList<RouteRow> routes = readRoutes(feed);
    tables.trips = readTrips(feed);
    QHash<QString, QList<Pattern>> patterns = readPatterns(feed, QString(), tables.trips, tables.sequenceNotes);
    tables.calendar = ServiceCalendar::read(feed);
    tables.day = day;
    // Only the stops the patterns stop at and their stations; the patterns then name each
    // by the stops' own text of its id, so that an id is kept once.
    {
        QSet<QString> wanted;
        for (const QList<Pattern> &ofRoute : std::as_const(patterns))
            for (const Pattern &pattern : ofRoute)
                for (const QString &stopId : pattern.stopIds)
                    wanted << stopId;
        listing.stops = readStops(feed, wanted);
    }
    for (QList<Pattern> &ofRoute : patterns)
        for (Pattern &pattern : ofRoute)
            for (QString &stopId : pattern.stopIds)
                if (const Stop *stop = listing.stops.find(stopId))
                    stopId = stop->id;
    for (const RouteRow &route : routes) {
        Route listed{route.id, route.shortName, route.longName, route.type, route.colour, patterns.value(route.id)};
        rankPatterns(listed.patterns, tables.trips, tables.calendar, day);
        listing.routes.append(listed);
        if (!tables.routes.contains(route.id))
            tables.routes.insert(route.id, route);
    }
    return listing;
}

// The trip a pattern's description gives the times of: its first that runs on the day.
QString describedTrip(const Pattern &pattern, const ImportTables &tables)
{
    for (const QString &id : pattern.tripIds)
        if (tables.calendar.runs(tables.trips.byId.value(id).service, tables.day))
            return id;
    return pattern.tripIds.value(0);
}

const StopNames::Translations &translationsFor(const GtfsFeed &feed, const StopTable &allStops,
                                               ImportTables &tables)
{
    if (!tables.translations) {
        QSet<QString> ids, names;
        for (const Stop &stop : allStops) {
            ids << stop.id;
            names << stop.name;
        }
        tables.translations = StopNames::Translations::read(feed, ids, names);
    }
    return *tables.translations;
}

// The fares of `stops` into the route's rows, with the warnings and notes of the missing
// ones and of those chosen by visit.
void priceRoute(const GtfsFeed &feed, const Request &request, const QList<Stop> &stops,
                const StopTable &allStops, ImportTables &tables, Result &result)
{
    if (!tables.fares)
        tables.fares = FarePricing::read(feed, tables.onlyRoute, &allStops);
    const int n = int(stops.size());
    result.pairs = n * (n - 1) / 2;
    RouteDescription &description = result.route.description;
    if (!*tables.fares) {
        if (!request.withoutFares)
            fail(QStringLiteral("%1, %2: 運賃の表がフィードにありません。")
                     .arg(feed.displayName(QStringLiteral("fare_attributes.txt")),
                          feed.displayName(QStringLiteral("fare_rules.txt"))));
        result.missingFares = result.pairs;
        if (result.pairs > 0) {
            result.warnings << QStringLiteral("運賃の表がないフィードなので、%1 組の運賃はすべて 0 円です。").arg(result.pairs);
            description.notes << QStringLiteral("運賃のない組 %1").arg(result.pairs);
        }
        return;
    }
    const FarePricing::Priced priced = FarePricing::price(**tables.fares, request.routeId, stops);
    if (!priced.missing.isEmpty() && request.strict)
        fail(QStringLiteral("%1 組の停留所の間に運賃がありません（--strict）。\n").arg(priced.missing.size())
             + priced.missing.join(u'\n'));
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < j; ++k)
            if (const std::optional<qint16> fare = priced.fare.value(j).value(k))
                result.route.stops[size_t(j)].Col[size_t(k)] = *fare;
    result.missingFares = int(priced.missing.size());
    if (result.missingFares > 0) {
        result.warnings << QStringLiteral("%1 組のうち %2 組の停留所の間に運賃がありません（0 円にしました）。")
                               .arg(result.pairs)
                               .arg(result.missingFares);
        result.warnings += priced.missing.mid(0, kMissingFaresListed);
        if (result.missingFares > kMissingFaresListed)
            result.warnings << QStringLiteral("（運賃のない組はほかに %1 組あります）").arg(result.missingFares - kMissingFaresListed);
        description.notes << QStringLiteral("運賃のない組 %1").arg(result.missingFares);
    }
    if (priced.byVisit > 0) {
        result.warnings << QStringLiteral("同じ区域の間に運賃がいくつもあるので、%1 組の運賃を乗車区間の前後に合わせて選びました。")
                               .arg(priced.byVisit);
        result.warnings += priced.unfit;
        description.notes << QStringLiteral("乗車区間で選んだ運賃 %1").arg(priced.byVisit);
    }
}

// The description of the route: what the feed says of the route, the pattern and the trip.
void describe(const GtfsFeed &feed, const RouteRow &route, const Pattern &pattern, const QString &tripId,
              ImportTables &tables, RouteDescription &description)
{
    if (!tables.sources)
        tables.sources = GtfsRouteDescription::FeedSources::read(feed);
    description.operatorName = tables.sources->operatorName(route.agencyId);
    description.name = oneLineText(route.longName.isEmpty() ? route.shortName : route.longName);
    description.feedRouteId = route.id;
    description.vehicle = vehicleOf(route.type);
    description.colour = route.colour;
    description.serviceDays = pattern.serviceDays;
    description.direction = pattern.direction;
    description.trips = pattern.tripsOnDay;
    description.credit = tables.sources->credit(route.id, route.agencyId);
    const QString &tripHeadsign = tables.trips.byId.value(tripId).headsign;
    description.headsign = tripHeadsign.isEmpty() ? pattern.headsign : tripHeadsign;
    requireCp932(description.headsign, feed.displayName(QStringLiteral("trips.txt")) + QStringLiteral(": "),
                 QStringLiteral("便「%1」の行先").arg(tripId));

    if (!tables.times) {
        tables.described << tripId;
        tables.times = GtfsRouteDescription::tripTimes(feed, tables.described);
    } else if (!tables.times->contains(tripId)) {
        tables.times->insert(tripId, GtfsRouteDescription::tripTimes(feed, {tripId}).value(tripId));
    }
    description.stopSeconds = tables.times->value(tripId);
}

// The route of the chosen pattern of a route whose patterns and the feed's stops are
// already read.
Result importPattern(const GtfsFeed &feed, const Request &request, const RouteRow &route,
                     const QList<Pattern> &patterns, const StopTable &allStops, ImportTables &tables)
{
    Result result;
    if (patterns.isEmpty())
        fail(QStringLiteral("%1: 路線「%2」の便の停車順がありません。")
                 .arg(feed.displayName(QStringLiteral("stop_times.txt")), request.routeId));

    int chosen = 0;
    if (!request.tripId.isEmpty()) {
        while (chosen < patterns.size() && !patterns[chosen].tripIds.contains(request.tripId))
            ++chosen;
        if (chosen == patterns.size())
            fail(QStringLiteral("%1: 便「%2」の停車順がありません。")
                     .arg(feed.displayName(QStringLiteral("stop_times.txt")), request.tripId));
    } else if (request.pattern != 0) {
        if (request.pattern < 1 || request.pattern > patterns.size())
            fail(QStringLiteral("路線「%1」のパターンは 1〜%2 です（%3 は指定できません）。")
                     .arg(request.routeId)
                     .arg(patterns.size())
                     .arg(request.pattern));
        chosen = request.pattern - 1;
    }
    const Pattern &pattern = patterns[chosen];
    result.patternNumber = chosen + 1;
    result.patternCount = int(patterns.size());
    result.tripId = request.tripId.isEmpty() ? describedTrip(pattern, tables) : request.tripId;
    RouteDescription &description = result.route.description;
    description.pattern = result.patternNumber;

    // The order of the stops comes from the pattern's first trip.
    if (const QStringList notes = tables.sequenceNotes.value(pattern.tripIds.value(0)); !notes.isEmpty()) {
        result.warnings += notes;
        description.notes << QStringLiteral("stop_sequence の重なりか負の数のある停車順");
    }

    const int n = int(pattern.stopIds.size());
    if (n > kMaxPatternStops)
        fail(QStringLiteral("路線「%1」のパターン %2 は停留所が %3 あります。運賃データに入るのは %4 までです。")
                 .arg(request.routeId)
                 .arg(chosen + 1)
                 .arg(n)
                 .arg(kMaxPatternStops));
    if (const int shown = BoardModels::standard().cells(); n > shown) {
        result.warnings << QStringLiteral("停留所が %1 あります。標準の盤に出るのは整理券 1〜%2 の運賃だけです。%3")
                               .arg(n)
                               .arg(shown)
                               .arg(modelsShowing(n));
        description.notes << QStringLiteral("整理券 %1 枚（標準の盤は %2 まで）").arg(n).arg(shown);
    }

    QList<const Stop *> poles;
    for (int i = 0; i < n; ++i) {
        const Stop *found = allStops.find(pattern.stopIds[i]);
        if (!found)
            fail(csvPosition(feed.displayName(QStringLiteral("stop_times.txt")), pattern.stopLines[i], 0)
                 + QStringLiteral("停留所 ID「%1」が stops.txt にありません。").arg(pattern.stopIds[i]));
        poles << found;
    }

    const StopNames::Translations &translations = translationsFor(feed, allStops, tables);
    const QString stopsName = feed.displayName(QStringLiteral("stops.txt"));
    QList<Stop> stops; // the poles under the names the board shows
    QList<StopNames::BoardStop> named;
    int cleaned = 0;
    for (const Stop *pole : std::as_const(poles)) {
        const Stop *station = pole->parent.isEmpty() || pole->parent == pole->id ? nullptr : allStops.find(pole->parent);
        StopNames::BoardStop stop =
            StopNames::boardStop(*pole, station, translations,
                                 request.keepPlatforms);
        requireCp932(stop.name, csvPosition(stopsName, stop.named->line, 0), QStringLiteral("停留所名"));
        Stop boarded = *pole;
        boarded.name = stop.name;
        if (!stop.reading.isEmpty())
            requireCp932(stop.reading, csvPosition(translations.displayName(), stop.readingRow.line, 0),
                         QStringLiteral("停留所%1の読み").arg(stopLabel(boarded)));
        if (stop.cleaned) {
            ++cleaned;
            result.warnings << QStringLiteral("停留所%1の名前か読みにあった改行などの制御文字を除きました。")
                                   .arg(stopLabel(boarded));
        }
        stops << boarded;
        named << stop;
    }
    if (cleaned > 0)
        description.notes << QStringLiteral("名前を直した停留所 %1").arg(cleaned);

    result.route.stops.resize(size_t(n));
    for (int j = 0; j < n; ++j) {
        FareRow &row = result.route.stops[size_t(j)];
        row.Chimei = stops[j].name;
        row.SeiriNum = qint16(j + 1);
        description.readings << named[j].reading;
    }
    for (const QString &language : translations.languages()) {
        QStringList names;
        bool any = false;
        for (const StopNames::BoardStop &stop : std::as_const(named)) {
            names << stop.names.value(language);
            any = any || !names.last().isEmpty();
        }
        if (any)
            description.names.insert(language, names);
    }

    priceRoute(feed, request, stops, allStops, tables, result);
    describe(feed, route, pattern, result.tripId, tables, description);
    return result;
}

} // namespace

Listing list(const GtfsFeed &feed, const ServiceDay &day)
{
    ImportTables tables;
    return readListing(feed, day, tables);
}

QString routeName(const Route &route)
{
    QStringList names;
    for (const QString &name : {route.shortName, route.longName})
        if (!name.isEmpty())
            names << oneLineText(name);
    return names.join(u' ');
}

QString stopName(const Listing &listing, const QString &stopId)
{
    const Stop *stop = listing.stops.find(stopId);
    return stop ? oneLineText(stop->name) : stopId;
}

QString listingText(const Listing &listing)
{
    QString text;
    auto nameOf = [&](const QString &id) { return stopName(listing, id); };
    for (const Route &route : listing.routes) {
        const QString name = routeName(route);
        text += QStringLiteral("路線 %1: %2\n").arg(route.id, name.isEmpty() ? QStringLiteral("（名前なし）") : name);
        if (route.patterns.isEmpty())
            text += QStringLiteral("  便がありません\n");
        for (int p = 0; p < route.patterns.size(); ++p) {
            const Pattern &pattern = route.patterns[p];
            QString about;
            if (!pattern.direction.isEmpty())
                about += QStringLiteral("、方向 %1").arg(pattern.direction);
            if (!pattern.headsign.isEmpty())
                about += QStringLiteral("、行先 %1").arg(pattern.headsign);
            if (!pattern.serviceDays.isEmpty())
                about += u'、' + pattern.serviceDays;
            text += QStringLiteral("  パターン %1: 停留所 %2、%3 → %4、%5 便（%6）%7\n")
                        .arg(p + 1)
                        .arg(pattern.stopIds.size())
                        .arg(nameOf(pattern.stopIds.first()), nameOf(pattern.stopIds.last()))
                        .arg(pattern.tripsOnDay)
                        .arg(pattern.tripIds.size() == 1 ? pattern.tripIds.first()
                                                         : pattern.tripIds.first() + QStringLiteral(" など"),
                             about);
        }
    }
    return text;
}

Result import(const GtfsFeed &feed, const Request &request)
{
    const QList<RouteRow> routes = readRoutes(feed);
    const auto route = std::find_if(routes.begin(), routes.end(), [&](const RouteRow &r) { return r.id == request.routeId; });
    if (route == routes.end())
        failNoRoute(feed, request.routeId);

    ImportTables tables;
    tables.onlyRoute = request.routeId;
    tables.day = request.service;
    tables.trips = readTrips(feed);
    if (!request.tripId.isEmpty()) {
        const auto trip = tables.trips.byId.constFind(request.tripId);
        if (trip == tables.trips.byId.cend())
            fail(QStringLiteral("%1: 便「%2」がありません。")
                     .arg(feed.displayName(QStringLiteral("trips.txt")), request.tripId));
        if (trip->route != request.routeId)
            fail(QStringLiteral("%1: 便「%2」は路線「%3」の便です（路線「%4」ではありません）。")
                     .arg(feed.displayName(QStringLiteral("trips.txt")), request.tripId, trip->route, request.routeId));
    }
    QList<Pattern> patterns =
        readPatterns(feed, request.routeId, tables.trips, tables.sequenceNotes).value(request.routeId);
    // A route without trips is refused before stops.txt is read.
    if (patterns.isEmpty())
        return importPattern(feed, request, *route, patterns, {}, tables);
    tables.calendar = ServiceCalendar::read(feed);
    rankPatterns(patterns, tables.trips, tables.calendar, tables.day);
    QSet<QString> wanted;
    for (const Pattern &pattern : std::as_const(patterns))
        for (const QString &stopId : pattern.stopIds)
            wanted << stopId;
    return importPattern(feed, request, *route, patterns, readStops(feed, wanted), tables);
}

Batch::Batch(std::unique_ptr<GtfsFeed> feed, const ServiceDay &day)
    : m_feed(std::move(feed)), m_tables(std::make_unique<ImportTables>())
{
    m_listing = readListing(*m_feed, day, *m_tables);
    // The first description reads the times of the trip each pattern would be described
    // by, in one pass over stop_times.txt.
    for (const Route &route : m_listing.routes)
        for (const Pattern &pattern : route.patterns)
            m_tables->described << describedTrip(pattern, *m_tables);
}

// Defined here, where ImportTables is a complete type, because destroying the unique_ptr to it
// needs the full definition.
Batch::~Batch() = default;

Result Batch::import(const Request &request)
{
    for (const Route &route : m_listing.routes)
        if (route.id == request.routeId)
            return importPattern(*m_feed, request, m_tables->routes.value(route.id), route.patterns, m_listing.stops,
                                 *m_tables);
    failNoRoute(*m_feed, request.routeId);
}

bool hasNoFareTables(const GtfsFeed &feed)
{
    return !feed.has(QStringLiteral("fare_attributes.txt")) && !feed.has(QStringLiteral("fare_rules.txt"));
}

} // namespace GtfsImport
