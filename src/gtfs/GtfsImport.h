#pragma once

#include "fare/DataIo.h"
#include "fare/RouteData.h"
#include "fare/RouteDescription.h"

#include <QDate>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class GtfsFeed;

// A route for the board from a GTFS-JP feed: the stops of one stop pattern of a route in
// order, named as the board shows them, the fare between every two of them from
// fare_rules and fare_attributes (FarePricing), and its description: readings and other
// names from translations.txt, the pattern's direction, headsign and days, a trip's
// times, the operator and the data's credit. Every failure is an AppError naming the file
// (and line).
namespace GtfsImport {

constexpr int kMaxPatternStops = 150; // ticket numbers the data columns can hold

struct Stop
{
    QString id;
    QString name;
    QString zone;
    QString parent;
    int line = 0;
};

// Stops by id, each id once (its first row: the lowest line), in a list sorted by id: a
// large feed's stops cost little more than their own texts.
class StopTable
{
public:
    StopTable() = default;
    explicit StopTable(QList<Stop> stops);

    // The stop of `id`, nullptr when there is none.
    const Stop *find(const QString &id) const;
    bool contains(const QString &id) const { return find(id) != nullptr; }
    QList<Stop>::const_iterator begin() const { return m_stops.cbegin(); }
    QList<Stop>::const_iterator end() const { return m_stops.cend(); }
    qsizetype size() const { return m_stops.size(); }
    // The stops, leaving the table empty.
    QList<Stop> take() { return std::exchange(m_stops, {}); }

private:
    QList<Stop> m_stops;
};

// The day whose trips an import looks at: they rank a route's patterns and give the
// times of the trip described. `Any` counts every trip (and needs no calendar).
struct ServiceDay
{
    enum class Kind { Any, Date, Weekday, Saturday, Holiday };
    Kind kind = Kind::Any;
    QDate date; // for Kind::Date

    bool operator==(const ServiceDay &) const = default;
};

// A distinct sequence of stops, and the trips that run it.
struct Pattern
{
    QStringList stopIds;
    QList<int> stopLines; // the stop_times.txt line of each stop, in the first trip
    QStringList tripIds;  // every trip of the pattern, in file order
    QString direction;    // trips.txt direction_id of its trips ("" when the feed has none)
    QString headsign;     // the headsign most of its trips show, else its first stop's
                          // stop_headsign ("" when none)
    QString serviceDays;  // the days its trips run ("平日", "土曜・日曜・祝日", …; "" unknown)
    int tripsOnDay = 0;   // its trips that run on the listing's service day
};

struct Route
{
    QString id;
    QString shortName;
    QString longName;
    int type = 3;         // routes.txt route_type (0 tram, 1 subway, 2 rail, 3 bus)
    QString colour;       // route_color, "RRGGBB" or ""
    QList<Pattern> patterns; // the most used on the listing's day first
};

struct Listing
{
    QList<Route> routes;
    StopTable stops; // those the patterns stop at, and their stations
};

// Every route of the feed with its stop patterns, ranked by their trips on `day`.
Listing list(const GtfsFeed &feed, const ServiceDay &day = {});

// The text that "--list" prints for a listing.
QString listingText(const Listing &listing);

struct Request
{
    QString routeId;
    int pattern = 0;  // 1-based; 0 = the pattern most trips use (or that of `tripId`)
    QString tripId;   // empty = choose by `pattern`
    bool strict = false; // a pair of stops without a fare is an error
    ServiceDay service;  // the day that ranks the patterns and gives the trip's times
    // Poles keep their own names, platforms and all ("川崎駅西口57番のりば"), instead of
    // their stations' names without a trailing platform.
    bool keepPlatforms = false;
    // A feed without fare_attributes.txt and fare_rules.txt is imported with every fare
    // 0 (the caller asked the user first), each pair counted as missing and not refused
    // by `strict`; without this it is an AppError naming them.
    bool withoutFares = false;
};

struct Result
{
    RouteData route;  // the stops with their fares, and the description (number left empty)
    int patternNumber = 0;
    int patternCount = 0;
    QString tripId;   // the trip asked for, or the pattern's first on the service day
    // Each a sentence for the user: pairs without a fare (how many), more tickets than
    // the standard board's cells (and the models that show them all), names cleaned of
    // control characters, fares chosen by visit, stop_sequence values that repeat or fall
    // below 0 (the lines named). The route's description carries a short
    // note of each (RouteDescription::notes).
    QStringList warnings;
    int missingFares = 0; // pairs of stops without a fare
    int pairs = 0;        // pairs of stops in all
    bool hasNoFare() const { return pairs > 0 && missingFares == pairs; }
};

Result import(const GtfsFeed &feed, const Request &request);

// True when the feed has neither fare_attributes.txt nor fare_rules.txt (its fares can only
// be imported as 0, by Request::withoutFares).
bool hasNoFareTables(const GtfsFeed &feed);

struct ImportTables;

// Many routes of one feed imported one after another: the routes, trips and stops are read
// once, the readings and fare tables at the first import that needs them, so that each
// import costs only its own route. One thread at a time.
class Batch
{
public:
    // Reads the listing for `day`; AppError as list().
    explicit Batch(std::unique_ptr<GtfsFeed> feed, const ServiceDay &day = {});
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    const GtfsFeed &feed() const { return *m_feed; }
    const Listing &listing() const { return m_listing; }
    // As import(feed, request); the request's service day is the batch's.
    Result import(const Request &request);

private:
    std::unique_ptr<GtfsFeed> m_feed;
    Listing m_listing;
    std::unique_ptr<ImportTables> m_tables;
};

// A route's names as a user knows it: its short and long names, or "" when it has neither.
QString routeName(const Route &route);
// The name of a stop of the listing, or its id when stops.txt does not have it.
QString stopName(const Listing &listing, const QString &stopId);

// A stop's name without a trailing platform ("川崎駅西口57番のりば" → "川崎駅西口"; "のりばN",
// "N番乗り場", full- or half-width digits), or as it is with `keepPlatforms` or when it is
// nothing but a platform. An import names a pole by its parent station first.
QString boardName(const QString &name, bool keepPlatforms);

} // namespace GtfsImport
