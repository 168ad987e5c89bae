#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a route's fare file does not say about it: who runs it, where it goes and when its
// trip reaches each stop. A small text file of ours beside the fare file ("<route>route.txt",
// routeDescriptionFileName), written by the GTFS-JP imports (hy3tool gtfs, the import
// window) and read for the recordings' title and band. UTF-8, one "key=value" a line; lines starting with '#' and unknown keys are
// skipped, so later versions can add keys:
//
//   # FB-207 route description
//   operator=道南バス株式会社
//   name=室蘭港・工大・ろう学校線
//   headsign=室蘭フェリーターミナル
//   time=06:55:00        (one line per stop in the order of the fare file; "-" unknown)
//
// Times are "H:MM" or "H:MM:SS" of the service day (hours may pass 24 as GTFS has it).
struct RouteDescription
{
    static constexpr qint64 kMaxFileBytes = 256 * 1024;
    static constexpr int kMaxTextLength = 200; // longer values are cut
    static constexpr int kMaxStops = 301;      // further time lines are left out

    QString operatorName;
    QString name;
    QString headsign;
    // The trip's time at each stop in seconds of the service day; -1 where not known.
    QList<int> stopSeconds;

    bool hasTimes() const;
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
