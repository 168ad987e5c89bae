#pragma once

#include "fare/DataIo.h"
#include "fare/RouteDescription.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class GtfsFeed;

// Fare data and announcements for the board from a GTFS-JP feed: the stops of one stop
// pattern of a route in order, the fare between every two of them from fare_rules and
// fare_attributes, and a "next stop" announcement per stop spoken with the kana reading
// of translations.txt. Every failure is an AppError naming the file (and line).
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

// A distinct sequence of stops, and the trips that run it.
struct Pattern
{
    QStringList stopIds;
    QList<int> stopLines; // the stop_times.txt line of each stop, in the first trip
    QStringList tripIds;
};

struct Route
{
    QString id;
    QString shortName;
    QString longName;
    QList<Pattern> patterns; // the most used first
};

struct Listing
{
    QList<Route> routes;
    QHash<QString, Stop> stops;
};

// Every route of the feed with its stop patterns.
Listing list(const GtfsFeed &feed);

// The text that "--list" prints for a listing.
QString listingText(const Listing &listing);

struct Request
{
    QString routeId;
    int pattern = 0;  // 1-based; 0 = the pattern most trips use (or that of `tripId`)
    QString tripId;   // empty = choose by `pattern`
    bool strict = false; // a pair of stops without a fare is an error
};

struct Result
{
    std::vector<FareRow> stops; // one record per stop of the pattern
    QByteArray announcements;   // the announcement file (CP932, CR LF)
    int patternNumber = 0;
    int patternCount = 0;
    QString tripId;             // the trip asked for, or the pattern's first
    QStringList warnings;       // pairs without a fare, patterns longer than the board
};

Result import(const GtfsFeed &feed, const Request &request);

struct ImportTables;

// Many routes of one feed imported one after another: the routes, trips and stops are read
// once, the readings and fare tables at the first import that needs them, so that each
// import costs only its own route. One thread at a time.
class Batch
{
public:
    // Reads the listing; AppError as list().
    explicit Batch(std::unique_ptr<GtfsFeed> feed);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    const GtfsFeed &feed() const { return *m_feed; }
    const Listing &listing() const { return m_listing; }
    // As import(feed, request).
    Result import(const Request &request);
    // As describeGtfsRoute (GtfsRouteDescription.h). The first call reads the descriptions
    // of the first trip of every pattern, the trips that imports by pattern use, in one pass
    // over the tables; another trip is read on its own.
    RouteDescription describe(const QString &routeId, const QString &tripId);

private:
    std::unique_ptr<GtfsFeed> m_feed;
    Listing m_listing;
    std::unique_ptr<ImportTables> m_tables;
};

// A route's names as a user knows it: its short and long names, or "" when it has neither.
QString routeName(const Route &route);
// The name of a stop of the listing, or its id when stops.txt does not have it.
QString stopName(const Listing &listing, const QString &stopId);

// The announcement lines for the stop names and their readings (empty = use the name):
// a departure line naming the last stop, then "次は、…です。" for every later stop, which
// also steps the fare display to that stop.
QByteArray announcementFile(const QStringList &names, const QStringList &readings);

} // namespace GtfsImport
