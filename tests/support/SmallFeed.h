#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// A GTFS-JP feed of five routes for the import tests: R1 and R2 whose short name is 12
// (R1 run by two trips), R3 named by letters, R4 without trips, and R5 through a stop
// that stops.txt does not have (line 9 of stop_times.txt). R1 and R2 run 駅前, 本町 and
// 港 (one way each) for 170 yen, R3 駅前 → 港 for 230 yen. One agency, 岬交通, runs them
// all (routes.txt names none).
inline void writeSmallFeed(const QString &folder)
{
    QDir().mkpath(folder);
    const QList<std::pair<QString, QByteArray>> tables = {
        {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\n"
                       "K,岬交通,https://example.jp/,Asia/Tokyo\n"},
        {"routes.txt", "route_id,route_short_name,route_long_name\n"
                       "R1,12,本町線\nR2,12,港線\nR3,A,岬線\nR4,4,休止線\nR5,5,迷子線\n"},
        {"trips.txt", "route_id,service_id,trip_id\nR1,w,T1\nR1,w,T1b\nR2,w,T2\nR3,w,T3\nR5,w,T5\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\nT2,C,1\nT2,B,2\nT2,A,3\n"
                           "T3,A,1\nT5,Z,1\nT5,A,2\nT1b,A,1\nT1b,B,2\nT1b,C,3\nT3,C,2\n"},
        {"stops.txt", "stop_id,stop_name\nA,駅前\nB,本町\nC,港\n"},
        {"fare_attributes.txt", "fare_id,price,currency_type\nf1,170,JPY\nf2,230,JPY\n"},
        {"fare_rules.txt", "fare_id,route_id\nf1,R1\nf1,R2\nf2,R3\nf1,R5\n"},
    };
    for (const auto &[name, text] : tables) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
}
