#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// "routes.csv" beside the fare data of imported routes: one row per route, its number,
// the route id of the feed it came from, its name, its first and last stop, and which of
// the route's stop patterns it is (pattern number, direction, headsign, trips, service
// days) with what the import warned of, so that a user can find a route by name. UTF-8
// with a byte-order mark (as spreadsheets expect), CR LF line ends, a header row.
namespace RoutesCsv {

inline const QString kFileName = QStringLiteral("routes.csv");
constexpr qint64 kMaxBytes = 8 * 1024 * 1024; // far above 99999 rows of names

struct Entry
{
    QString number; // as the route's files are named ("12")
    QString routeId;
    QString name;
    QString firstStop;
    QString lastStop;
    QString pattern;   // "2" of the route's patterns in the feed
    QString direction; // the feed's direction_id
    QString headsign;
    QString trips;
    QString serviceDays;
    QString notes;     // the import's warnings, "; " between them

    bool operator==(const Entry &) const = default;
};

// The file text of the entries, ordered by number, the unreadable ones after them. A
// cell that a spreadsheet would take as a formula (starting with = + - @, a tab or a CR)
// is written after an apostrophe.
QByteArray write(const QList<Entry> &entries);

// A row of the file whose number is no route number (1 to 5 digits): kept as it was,
// `number` holding its first cell, so that rewriting the file does not drop it.
bool isUnreadable(const Entry &entry);

// The entries of a file, the unreadable rows after the routes; AppError
// "file:line:column: …" for text that is not CSV. Missing cells are empty; the header and
// empty lines are passed over, and the apostrophe before a formula's first character is
// taken off.
QList<Entry> read(const QByteArray &bytes, const QString &displayName);

// The entries of the file in `folder`: none when there is no such file; AppError when it
// cannot be read or is too large.
QList<Entry> readFolder(const QString &folder);

// `older` with `newer` laid over it: an entry of `newer` replaces that of the same number.
QList<Entry> merged(const QList<Entry> &older, const QList<Entry> &newer);

} // namespace RoutesCsv
