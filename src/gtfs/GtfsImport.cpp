#include "gtfs/GtfsImport.h"

#include "boardmodel/BoardModels.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRouteDescription.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace GtfsImport {

namespace {

// The built-in board models that show tickets 1..tickets, named for the warning of a long
// route ("全部の整理券が出る盤の型: paged（…）、large（…）"); empty when none does.
QString modelsShowing(int tickets)
{
    QStringList names;
    for (const BoardModel &model : BoardModels::builtIn())
        if (model.cells() >= tickets)
            names << QStringLiteral("%1（%2）").arg(model.id, model.name);
    return names.isEmpty() ? QString()
                           : QStringLiteral("全部の整理券が出る盤の型: ") + names.join(QStringLiteral("、"));
}

[[noreturn]] void fail(const QString &text)
{
    throw AppError(AppError::BadFileFormat, text);
}

[[noreturn]] void failAt(const GtfsTable &table, const GtfsTable::Row &row, int column,
                         const QString &text)
{
    fail(csvPosition(table.displayName(), row.line, column + 1) + text);
}

// ---- stops, trips, stop times ------------------------------------------------------

// The stops of stops.txt, or only those of `wanted` when it is given (an import of one
// route keeps the few stops of its patterns, not a large feed's every stop).
QHash<QString, Stop> readStops(const GtfsFeed &feed, const QSet<QString> *wanted = nullptr)
{
    GtfsTable table = requiredTable(feed, QStringLiteral("stops.txt"));
    const int id = table.requiredColumn(QStringLiteral("stop_id"));
    const int name = table.requiredColumn(QStringLiteral("stop_name"));
    const int zone = table.column(QStringLiteral("zone_id"));
    const int parent = table.column(QStringLiteral("parent_station"));
    QHash<QString, Stop> stops;
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString stopId = row.value(id);
        if (stopId.isEmpty() || stops.contains(stopId) || (wanted && !wanted->contains(stopId)))
            continue;
        stops.insert(stopId, Stop{stopId, row.value(name), row.value(zone), row.value(parent), row.line});
    }
    return stops;
}

struct StopTime
{
    qint64 sequence;
    qint32 stop; // index into the ids of stops seen in stop_times.txt
    qint32 line;
};

// The patterns of each route (all routes when `onlyRoute` is empty), trips in file order.
QHash<QString, QList<Pattern>> readPatterns(const GtfsFeed &feed, const QString &onlyRoute,
                                            QHash<QString, QString> *tripRoutes = nullptr)
{
    GtfsTable trips = requiredTable(feed, QStringLiteral("trips.txt"));
    const int tripRoute = trips.requiredColumn(QStringLiteral("route_id"));
    const int tripId = trips.requiredColumn(QStringLiteral("trip_id"));
    QHash<QString, QString> routeOfTrip;
    QStringList tripOrder;
    GtfsTable::Row row;
    while (trips.next(row)) {
        const QString trip = row.value(tripId);
        if (trip.isEmpty() || routeOfTrip.contains(trip))
            continue;
        routeOfTrip.insert(trip, row.value(tripRoute));
        tripOrder << trip;
    }
    if (tripRoutes)
        *tripRoutes = routeOfTrip;

    GtfsTable times = requiredTable(feed, QStringLiteral("stop_times.txt"));
    const int timeTrip = times.requiredColumn(QStringLiteral("trip_id"));
    const int timeStop = times.requiredColumn(QStringLiteral("stop_id"));
    const int timeSequence = times.requiredColumn(QStringLiteral("stop_sequence"));
    // Each stop id is kept once, however many rows name it.
    QStringList stopIds;
    QHash<QString, qint32> stopIndex;
    QHash<QString, std::vector<StopTime>> tripStops;
    // Rows come grouped by trip as a rule: a trip's list is trimmed to its size when the
    // rows move on to another trip, so that growth leaves no slack behind.
    QString previousTrip;
    while (times.next(row)) {
        const QString trip = row.value(timeTrip);
        const auto route = routeOfTrip.constFind(trip);
        if (route == routeOfTrip.cend() || (!onlyRoute.isEmpty() && *route != onlyRoute))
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
    }

    QHash<QString, QList<Pattern>> patterns;
    // Per route, the pattern of each distinct stop sequence.
    QHash<QString, QHash<QStringList, qsizetype>> patternOf;
    for (const QString &trip : std::as_const(tripOrder)) {
        auto found = tripStops.find(trip);
        if (found == tripStops.end())
            continue;
        std::stable_sort(found->begin(), found->end(),
                         [](const StopTime &a, const StopTime &b) { return a.sequence < b.sequence; });
        QStringList ids;
        QList<int> lines;
        for (const StopTime &time : *found) {
            ids << stopIds[time.stop];
            lines << time.line;
        }
        std::vector<StopTime>().swap(*found); // done with this trip's rows
        const QString route = routeOfTrip.value(trip);
        QList<Pattern> &routePatterns = patterns[route];
        QHash<QStringList, qsizetype> &known = patternOf[route];
        const auto same = known.constFind(ids);
        if (same == known.cend()) {
            known.insert(ids, routePatterns.size());
            Pattern pattern;
            pattern.stopIds = ids;
            pattern.stopLines = lines;
            pattern.tripIds = {trip};
            routePatterns.append(pattern);
        } else {
            routePatterns[*same].tripIds << trip;
        }
    }
    for (QList<Pattern> &routePatterns : patterns)
        std::stable_sort(routePatterns.begin(), routePatterns.end(),
                         [](const Pattern &a, const Pattern &b) { return a.tripIds.size() > b.tripIds.size(); });
    return patterns;
}

struct RouteRow
{
    QString id, shortName, longName;
};

QList<RouteRow> readRoutes(const GtfsFeed &feed)
{
    GtfsTable table = requiredTable(feed, QStringLiteral("routes.txt"));
    const int id = table.requiredColumn(QStringLiteral("route_id"));
    const int shortName = table.column(QStringLiteral("route_short_name"));
    const int longName = table.column(QStringLiteral("route_long_name"));
    QList<RouteRow> routes;
    GtfsTable::Row row;
    while (table.next(row))
        routes.append({row.value(id), row.value(shortName), row.value(longName)});
    return routes;
}

// ---- fares -------------------------------------------------------------------------

struct Fare
{
    qint16 price = 0;
    QString currency;
};

QHash<QString, Fare> readFareAttributes(const GtfsFeed &feed)
{
    GtfsTable table = requiredTable(feed, QStringLiteral("fare_attributes.txt"));
    const int id = table.requiredColumn(QStringLiteral("fare_id"));
    const int price = table.requiredColumn(QStringLiteral("price"));
    const int currency = table.column(QStringLiteral("currency_type"));
    QHash<QString, Fare> fares;
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString text = row.value(price);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            failAt(table, row, price, QStringLiteral("運賃「%1」が数ではありません。").arg(text));
        if (value < 0 || value > std::numeric_limits<qint16>::max() || value != std::floor(value))
            failAt(table, row, price,
                   QStringLiteral("運賃 %1 は 0〜32767 円の整数ではありません。").arg(text));
        fares.insert(row.value(id), Fare{qint16(value), row.value(currency)});
    }
    return fares;
}

// One row of fare_rules.txt.
struct FareRuleRow
{
    QString fareId, route, origin, destination, contains;
    int line = 0;
};

// fare_attributes.txt and the rows of fare_rules.txt for one route and for any route, or
// for every route when `onlyRoute` is empty (to import many).
struct FareTables
{
    QHash<QString, Fare> fares;
    QString rulesName;
    int fareIdColumn = 0;
    // By route, "" for the rules of any route; each route's in file order. An import of
    // every route looks at its own rules, not at all of them for each route.
    QHash<QString, QList<FareRuleRow>> rulesByRoute;
};

FareTables readFareTables(const GtfsFeed &feed, const QString &onlyRoute)
{
    FareTables tables;
    tables.fares = readFareAttributes(feed);
    GtfsTable table = requiredTable(feed, QStringLiteral("fare_rules.txt"));
    tables.rulesName = table.displayName();
    tables.fareIdColumn = table.requiredColumn(QStringLiteral("fare_id"));
    const int route = table.column(QStringLiteral("route_id"));
    const int origin = table.column(QStringLiteral("origin_id"));
    const int destination = table.column(QStringLiteral("destination_id"));
    const int contains = table.column(QStringLiteral("contains_id"));
    // Ids and zones repeat on many rows: equal texts share one string.
    QSet<QString> texts;
    auto shared = [&](const QString &text) { return *texts.insert(text); };
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString ruleRoute = row.value(route);
        if (!onlyRoute.isEmpty() && !ruleRoute.isEmpty() && ruleRoute != onlyRoute)
            continue;
        const QString routeKey = shared(ruleRoute);
        tables.rulesByRoute[routeKey].append({shared(row.value(tables.fareIdColumn)), routeKey,
                                              shared(row.value(origin)), shared(row.value(destination)),
                                              shared(row.value(contains)), row.line});
    }
    return tables;
}

// The best rule of a kind: the most specific wins; of equally specific ones, the cheapest.
// A rule whose fare is not in yen is kept as the failure to report when the kind is used.
struct Choice
{
    int specificity = -1;
    qint16 price = 0;
    QString foreignFare; // the first fare id of the kind that is not in yen, and its currency
    QString foreignCurrency;

    void consider(int ruleSpecificity, const QString &fareId, const Fare &fare)
    {
        if (!fare.currency.isEmpty() && fare.currency != u"JPY") {
            if (foreignFare.isEmpty()) {
                foreignFare = fareId;
                foreignCurrency = fare.currency;
            }
            return;
        }
        if (ruleSpecificity > specificity || (ruleSpecificity == specificity && fare.price < price)) {
            specificity = ruleSpecificity;
            price = fare.price;
        }
    }
};

// The key of a set of zones, the same whatever the order the zones were met in.
QString zoneSetKey(const QSet<QString> &zones)
{
    QStringList sorted(zones.begin(), zones.end());
    sorted.sort();
    return sorted.join(QChar(0x1F));
}

// The fare rules that apply to one route, each kind of rule reduced to its best choice as
// it is read, so that the price of a pair of stops is a few lookups whatever the number
// of rules.
class FareRules
{
public:
    FareRules(const FareTables &tables, const QString &routeId)
    {
        m_displayName = tables.rulesName;
        const QHash<QString, Fare> &fares = tables.fares;
        // The zones of each fare that lists the zones of a trip, by fare and route-wide flag.
        QHash<std::pair<QString, bool>, QSet<QString>> groups;
        auto consider = [&](const FareRuleRow &rule) {
            const QString &id = rule.fareId;
            const auto fare = fares.constFind(id);
            if (fare == fares.cend())
                fail(csvPosition(tables.rulesName, rule.line, tables.fareIdColumn + 1)
                     + QStringLiteral("運賃 ID「%1」が fare_attributes.txt にありません。").arg(id));
            const bool forRoute = !rule.route.isEmpty();
            const QString &from = rule.origin, &to = rule.destination;
            const QString &zone = rule.contains;
            if (from.isEmpty() && to.isEmpty() && !zone.isEmpty()) {
                // A fare for trips through exactly the zones its rules list.
                groups[{id, forRoute}].insert(zone);
                return;
            }
            m_rules[{from, to}].consider((forRoute ? 4 : 0) + (from.isEmpty() ? 0 : 2) + (to.isEmpty() ? 0 : 1),
                                         id, *fare);
        };
        // The rules of any route and of this one merged in file order, as the file has them:
        // the first bad fare id and the first fare not in yen are those of the earliest line.
        const QList<FareRuleRow> anyRoute = tables.rulesByRoute.value(QString());
        const QList<FareRuleRow> ofRoute =
            routeId.isEmpty() ? QList<FareRuleRow>() : tables.rulesByRoute.value(routeId);
        for (qsizetype a = 0, b = 0; a < anyRoute.size() || b < ofRoute.size();) {
            const bool earlierAny =
                b == ofRoute.size() || (a < anyRoute.size() && anyRoute[a].line < ofRoute[b].line);
            consider(earlierAny ? anyRoute[a++] : ofRoute[b++]);
        }
        for (auto group = groups.cbegin(); group != groups.cend(); ++group)
            m_groups[zoneSetKey(group.value())].consider(group.key().second ? 1 : 0, group.key().first,
                                                         fares.value(group.key().first));
    }

    // The fare for a ride from a stop in `from` to one in `to` through `zones`, or none.
    std::optional<qint16> price(const QString &from, const QString &to, const QSet<QString> &zones) const
    {
        Choice best;
        auto take = [&](const Choice *choice) {
            if (!choice)
                return;
            if (!choice->foreignFare.isEmpty())
                fail(QStringLiteral("%1: 運賃 ID「%2」の通貨 %3 は円 (JPY) ではありません。")
                         .arg(m_displayName, choice->foreignFare, choice->foreignCurrency));
            if (choice->specificity > best.specificity
                || (choice->specificity == best.specificity && choice->price < best.price))
                best = *choice;
        };
        const std::pair<QString, QString> anyZones;
        if (!from.isEmpty() && !to.isEmpty()) {
            for (const std::pair<QString, QString> &key : {std::pair{from, to}, std::pair{from, QString()},
                                                           std::pair{QString(), to}, anyZones})
                take(find(m_rules, key));
        } else {
            // A stop without a zone is priced by the rules that name no zones.
            take(find(m_rules, anyZones));
        }
        if (best.specificity < 0 && !m_groups.isEmpty())
            take(find(m_groups, zoneSetKey(zones)));
        if (best.specificity < 0)
            return std::nullopt;
        return best.price;
    }

private:
    template<class Map, class Key> static const Choice *find(const Map &map, const Key &key)
    {
        const auto found = map.constFind(key);
        return found == map.cend() ? nullptr : &found.value();
    }

    QString m_displayName;
    QHash<std::pair<QString, QString>, Choice> m_rules; // by origin and destination zone
    QHash<QString, Choice> m_groups; // by the set of zones passed
};

// ---- readings ----------------------------------------------------------------------

struct Reading
{
    QString text;
    QString file;
    int line = 0;
};

struct Readings
{
    QHash<QString, Reading> byName;
    QHash<QString, Reading> byStopId;

    QString forStop(const Stop &stop, Reading *where = nullptr) const
    {
        for (const Reading &found : {byStopId.value(stop.id), byStopId.value(stop.parent),
                                     byName.value(stop.name)})
            if (!found.text.isEmpty()) {
                if (where)
                    *where = found;
                return found.text;
            }
        return {};
    }
};

bool isKanaLanguage(const QString &language)
{
    return language.compare(QStringLiteral("ja-Hrkt"), Qt::CaseInsensitive) == 0;
}

// translations.txt in either layout: the older GTFS-JP one (trans_id = the text, lang,
// translation) or that of GTFS (table_name, field_name, language, translation, record_id,
// field_value). Only the readings that `stops` can use are kept: by their ids, their
// stations' ids and their names.
Readings readReadings(const GtfsFeed &feed, const QHash<QString, Stop> &stops)
{
    Readings readings;
    QSet<QString> ids, names;
    for (const Stop &stop : stops) {
        ids << stop.id;
        if (!stop.parent.isEmpty())
            ids << stop.parent;
        names << stop.name;
    }
    std::optional<GtfsTable> table = optionalTable(feed, QStringLiteral("translations.txt"));
    if (!table)
        return readings;
    GtfsTable::Row row;
    const int translation = table->requiredColumn(QStringLiteral("translation"));
    const int transId = table->column(QStringLiteral("trans_id"));
    if (transId >= 0) {
        const int lang = table->requiredColumn(QStringLiteral("lang"));
        while (table->next(row))
            if (isKanaLanguage(row.value(lang)) && names.contains(row.value(transId)))
                readings.byName.insert(row.value(transId),
                                       {row.value(translation), table->displayName(), row.line});
        return readings;
    }
    const int tableName = table->requiredColumn(QStringLiteral("table_name"));
    const int fieldName = table->requiredColumn(QStringLiteral("field_name"));
    const int language = table->requiredColumn(QStringLiteral("language"));
    const int recordId = table->column(QStringLiteral("record_id"));
    const int fieldValue = table->column(QStringLiteral("field_value"));
    while (table->next(row)) {
        if (row.value(tableName) != u"stops" || row.value(fieldName) != u"stop_name"
            || !isKanaLanguage(row.value(language)))
            continue;
        const Reading reading{row.value(translation), table->displayName(), row.line};
        if (const QString record = row.value(recordId); !record.isEmpty()) {
            if (ids.contains(record))
                readings.byStopId.insert(record, reading);
        } else if (const QString value = row.value(fieldValue); !value.isEmpty() && names.contains(value)) {
            readings.byName.insert(value, reading);
        }
    }
    return readings;
}

// AppError when a text meant for a CP932 file has a character without a CP932 form.
void requireCp932(const QString &text, const QString &where, const QString &what)
{
    const qsizetype bad = Cp932::firstUnencodable(text);
    if (bad < 0)
        return;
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

} // namespace

Listing list(const GtfsFeed &feed, const ServiceDay &)
{
    Listing listing;
    const QList<RouteRow> routes = readRoutes(feed);
    QHash<QString, QList<Pattern>> patterns = readPatterns(feed, QString());
    listing.stops = readStops(feed);
    for (const RouteRow &route : routes)
        listing.routes.append({route.id, route.shortName, route.longName, 3, QString(), patterns.value(route.id)});
    return listing;
}

QString routeName(const Route &route)
{
    QStringList names;
    for (const QString &name : {route.shortName, route.longName})
        if (!name.isEmpty())
            names << name;
    return names.join(u' ');
}

QString stopName(const Listing &listing, const QString &stopId)
{
    const auto stop = listing.stops.constFind(stopId);
    return stop == listing.stops.cend() ? stopId : stop->name;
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
            text += QStringLiteral("  パターン %1: 停留所 %2、%3 → %4、%5 便（%6）\n")
                        .arg(p + 1)
                        .arg(pattern.stopIds.size())
                        .arg(nameOf(pattern.stopIds.first()), nameOf(pattern.stopIds.last()))
                        .arg(pattern.tripIds.size())
                        .arg(pattern.tripIds.size() == 1 ? pattern.tripIds.first()
                                                         : pattern.tripIds.first() + QStringLiteral(" など"));
        }
    }
    return text;
}

namespace {

[[noreturn]] void failNoRoute(const GtfsFeed &feed, const QString &routeId)
{
    fail(QStringLiteral("%1: 路線「%2」がありません（--list で路線の一覧が出ます）。")
             .arg(feed.displayName(QStringLiteral("routes.txt")), routeId));
}

} // namespace

// The readings and the fare tables, each read when an import first needs it.
struct ImportTables
{
    std::optional<Readings> readings;
    std::optional<FareTables> fares;
    QString onlyRoute; // the fare rules kept: those of this route (and any route), or all
    std::optional<QHash<QString, RouteDescription>> descriptions; // by trip id
};

namespace {

// The fare data of the chosen pattern of a route whose patterns and the feed's stops are
// already read.
Result importPattern(const GtfsFeed &feed, const Request &request, const QList<Pattern> &patterns,
                     const QHash<QString, Stop> &allStops, ImportTables &tables)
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
    result.tripId = request.tripId.isEmpty() ? pattern.tripIds.value(0) : request.tripId;

    const int n = int(pattern.stopIds.size());
    if (n > kMaxPatternStops)
        fail(QStringLiteral("路線「%1」のパターン %2 は停留所が %3 あります。運賃データに入るのは %4 までです。")
                 .arg(request.routeId)
                 .arg(chosen + 1)
                 .arg(n)
                 .arg(kMaxPatternStops));
    if (const int shown = BoardModels::standard().cells(); n > shown)
        result.warnings << QStringLiteral("停留所が %1 あります。標準の盤に出るのは整理券 1〜%2 の運賃だけです。%3")
                               .arg(n)
                               .arg(shown)
                               .arg(modelsShowing(n));

    QList<Stop> stops;
    for (int i = 0; i < n; ++i) {
        const auto found = allStops.constFind(pattern.stopIds[i]);
        if (found == allStops.cend())
            fail(csvPosition(feed.displayName(QStringLiteral("stop_times.txt")), pattern.stopLines[i], 0)
                 + QStringLiteral("停留所 ID「%1」が stops.txt にありません。").arg(pattern.stopIds[i]));
        requireCp932(found->name, csvPosition(feed.displayName(QStringLiteral("stops.txt")), found->line, 0),
                     QStringLiteral("停留所名"));
        stops << *found;
    }

    if (!tables.readings)
        tables.readings = readReadings(feed, allStops);
    const Readings &readings = *tables.readings;
    QStringList spoken;
    for (const Stop &stop : std::as_const(stops)) {
        Reading where;
        const QString reading = readings.forStop(stop, &where);
        if (!reading.isEmpty())
            requireCp932(reading, csvPosition(where.file, where.line, 0),
                         QStringLiteral("停留所%1の読み").arg(stopLabel(stop)));
        spoken << reading;
    }

    if (!tables.fares)
        tables.fares = readFareTables(feed, tables.onlyRoute);
    const FareRules rules(*tables.fares, request.routeId);
    QStringList missing;
    result.route.stops.resize(size_t(n));
    for (int j = 0; j < n; ++j) {
        FareRow &row = result.route.stops[size_t(j)];
        row.Chimei = stops[j].name;
        row.SeiriNum = qint16(j + 1);
        QSet<QString> zones;
        if (!stops[j].zone.isEmpty())
            zones.insert(stops[j].zone);
        // Col(k) of stop j: the fare of a passenger who boarded at stop k, for every k before j.
        for (int k = j - 1; k >= 0; --k) {
            if (!stops[k].zone.isEmpty())
                zones.insert(stops[k].zone);
            const std::optional<qint16> fare = rules.price(stops[k].zone, stops[j].zone, zones);
            if (fare)
                row.Col[size_t(k)] = *fare;
            else
                missing << QStringLiteral("運賃がありません: 整理券 %1 %2 → %3 %4")
                               .arg(k + 1)
                               .arg(stopLabel(stops[k]))
                               .arg(j + 1)
                               .arg(stopLabel(stops[j]));
        }
    }
    if (!missing.isEmpty() && request.strict)
        fail(QStringLiteral("%1 組の停留所の間に運賃がありません（--strict）。\n").arg(missing.size())
             + missing.join(u'\n'));
    result.warnings += missing;
    result.missingFares = int(missing.size());
    result.pairs = n * (n - 1) / 2;
    result.route.description.readings = spoken;
    return result;
}

} // namespace

Result import(const GtfsFeed &feed, const Request &request)
{
    const QList<RouteRow> routes = readRoutes(feed);
    if (std::none_of(routes.begin(), routes.end(), [&](const RouteRow &r) { return r.id == request.routeId; }))
        failNoRoute(feed, request.routeId);

    QHash<QString, QString> tripRoutes;
    const QList<Pattern> patterns = readPatterns(feed, request.routeId, &tripRoutes).value(request.routeId);
    if (!request.tripId.isEmpty()) {
        if (!tripRoutes.contains(request.tripId))
            fail(QStringLiteral("%1: 便「%2」がありません。")
                     .arg(feed.displayName(QStringLiteral("trips.txt")), request.tripId));
        if (tripRoutes.value(request.tripId) != request.routeId)
            fail(QStringLiteral("%1: 便「%2」は路線「%3」の便です（路線「%4」ではありません）。")
                     .arg(feed.displayName(QStringLiteral("trips.txt")), request.tripId,
                          tripRoutes.value(request.tripId), request.routeId));
    }
    ImportTables tables;
    tables.onlyRoute = request.routeId;
    // A route without trips is refused before stops.txt is read.
    if (patterns.isEmpty())
        return importPattern(feed, request, patterns, {}, tables);
    QSet<QString> wanted;
    for (const Pattern &pattern : patterns)
        for (const QString &stopId : pattern.stopIds)
            wanted << stopId;
    Result result = importPattern(feed, request, patterns, readStops(feed, &wanted), tables);
    const QStringList readings = result.route.description.readings;
    result.route.description = describeGtfsRoute(feed, request.routeId, result.tripId);
    result.route.description.readings = readings;
    return result;
}

Batch::Batch(std::unique_ptr<GtfsFeed> feed, const ServiceDay &day)
    : m_feed(std::move(feed)), m_listing(list(*m_feed, day)), m_tables(std::make_unique<ImportTables>())
{
}

Batch::~Batch() = default;

Result Batch::import(const Request &request)
{
    for (const Route &route : m_listing.routes)
        if (route.id == request.routeId) {
            Result result = importPattern(*m_feed, request, route.patterns, m_listing.stops, *m_tables);
            // The first description asked for reads those of the first trip of every
            // pattern, the trips that imports by pattern use, in one pass over the tables.
            if (!m_tables->descriptions) {
                QHash<QString, QString> firstTrips;
                for (const Route &each : m_listing.routes)
                    for (const Pattern &pattern : each.patterns)
                        if (!pattern.tripIds.isEmpty())
                            firstTrips.insert(pattern.tripIds.first(), each.id);
                m_tables->descriptions = describeGtfsTrips(*m_feed, firstTrips);
            }
            const QStringList readings = result.route.description.readings;
            const auto found = m_tables->descriptions->constFind(result.tripId);
            result.route.description = found != m_tables->descriptions->cend()
                ? *found
                : describeGtfsRoute(*m_feed, request.routeId, result.tripId);
            result.route.description.readings = readings;
            return result;
        }
    failNoRoute(*m_feed, request.routeId);
}

bool Batch::hasNoFareTables() const
{
    return !m_feed->has(QStringLiteral("fare_attributes.txt")) && !m_feed->has(QStringLiteral("fare_rules.txt"));
}

QString boardName(const QString &name, bool keepPlatforms)
{
    if (keepPlatforms)
        return name;
    return name;
}

} // namespace GtfsImport
