#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Where a route's data came from, as its licence asks to credit it: the publisher of the
// feed, its address, the licence and the date of the timetable.
struct RouteCredit
{
    QString publisher;
    QString url;
    QString licence;
    QString date;

    bool isEmpty() const { return publisher.isEmpty() && url.isEmpty() && licence.isEmpty() && date.isEmpty(); }
    // One line to show: "出典：Code for Muroran（CC BY-SA 3.0、2020-04-01）https://…"; empty
    // when nothing is known.
    QString text() const;
    bool operator==(const RouteCredit &) const = default;
};

// What a route's fare file does not say about it: who runs it, where it goes, when its
// trip reaches each stop, how its stops are read and named in other languages, and where
// the data came from. A small text file of ours beside the fare file ("<route>route.txt",
// routeDescriptionFileName), written by the GTFS-JP imports (hy3tool gtfs, the import
// window) and read by the route list, the recordings and the announcements. UTF-8, one
// "key=value" a line; lines starting with '#' and unknown keys are skipped, so later
// versions can add keys:
//
//   # FB-207 route description
//   operator=道南バス株式会社
//   name=室蘭港・工大・ろう学校線
//   headsign=室蘭フェリーターミナル
//   route_id=100310
//   vehicle=bus               (bus, tram or rail)
//   colour=00A040             (RRGGBB, the feed's route_color)
//   service=平日
//   pattern=1
//   direction=1
//   trips=12
//   credit.publisher=Code for Muroran
//   credit.url=https://…
//   credit.licence=CC BY-SA 3.0
//   credit.date=2020-04-01
//   note=運賃のない組 3            (one line per warning the import gave)
//   time=06:55:00             (one line per stop in the order of the fare file; "-" unknown)
//   reading=こうだい           (one line per stop, empty = read the name)
//   name.en=Kodai             (one line per stop for each language the feed names it in)
//
// Times are "H:MM" or "H:MM:SS" of the service day (hours may pass 24 as GTFS has it).
struct RouteDescription
{
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxTextLength = 200; // longer values are cut
    static constexpr int kMaxStops = 301;      // further per-stop lines are left out
    static constexpr int kMaxLanguages = 16;   // further languages are left out
    static constexpr int kMaxNotes = 32;

    QString operatorName;
    QString name;
    QString headsign;
    QString feedRouteId;
    QString vehicle; // "bus", "tram", "rail"; empty = a bus
    QString colour;  // "RRGGBB" or empty
    QString serviceDays;
    int pattern = 0; // of the route's stop patterns in the feed, 0 = not known
    QString direction;
    int trips = 0;
    RouteCredit credit;
    QStringList notes; // what the import warned of, one short line each
    // The trip's time at each stop in seconds of the service day; -1 where not known.
    QList<int> stopSeconds;
    // The kana reading of each stop, "" where the name is read as it stands.
    QStringList readings;
    // Each stop's name by language tag ("en", "zh-Hans"), one per stop ("" unknown).
    QMap<QString, QStringList> names;

    bool hasTimes() const;
    // True for a tram or a train ("この電車は"), false for a bus.
    bool isRailVehicle() const;
    bool operator==(const RouteDescription &) const = default;
};

// The description in `bytes`, with as much as they hold: a line that does not parse
// is skipped (a malformed time stands as unknown), never the rest.
RouteDescription parseRouteDescription(const QByteArray &bytes);

// The description read from `path`; nothing known (and `error`, when given, says why)
// when the file is missing, not a plain file, unreadable or larger than kMaxFileBytes.
RouteDescription readRouteDescription(const QString &path, QString *error = nullptr);

// The file's bytes for `description`.
QByteArray routeDescriptionText(const RouteDescription &description);

// Seconds of the day from "H:MM[:SS]" (hours 0..47), or -1.
int routeTimeSeconds(QStringView text);

// `text` as one line of a file or a strip: tab, CR and LF become spaces, other control
// characters go, and so do the spaces at either end. `changed`, when given, is set when
// anything but those end spaces went.
QString oneLineText(const QString &text, bool *changed = nullptr);
