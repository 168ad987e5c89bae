// The GTFS import on small feeds shaped like real ones: stops named as the board shows
// them (poles with and without a station, platforms in both widths), texts cleaned of
// control characters, a loop and a tram, a route of three patterns in two directions, the
// service day that ranks them, the credit of the data and the names in other languages.
#include "fare/RouteData.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Files = QList<std::pair<QString, QByteArray>>;
using GtfsImport::ServiceDay;

// A feed of one route R1 whose trip T1 runs A B C, every fare 200, with `tables` in place
// of (or besides) those.
QString writeFeed(const QTemporaryDir &dir, const Files &tables)
{
    Files all = {
        {"routes.txt", "route_id,route_short_name,route_long_name\nR1,1,本町線\n"},
        {"trips.txt", "route_id,service_id,trip_id\nR1,w,T1\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\n"},
        {"stops.txt", "stop_id,stop_name\nA,駅前\nB,本町\nC,岬\n"},
        {"fare_attributes.txt", "fare_id,price\nf1,200\n"},
        {"fare_rules.txt", "fare_id\nf1\n"},
    };
    for (const auto &table : tables) {
        const auto same = std::find_if(all.begin(), all.end(), [&](const auto &t) { return t.first == table.first; });
        if (same != all.end())
            *same = table;
        else
            all << table;
    }
    const QString folder = dir.filePath(QStringLiteral("feed"));
    QDir().mkpath(folder);
    for (const auto &[name, text] : std::as_const(all)) {
        QFile file(QDir(folder).filePath(name));
        if (text.isNull())
            continue; // a table left out
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    return folder;
}

GtfsImport::Result importRoute(const QString &feed, const QString &route, int pattern = 0, const ServiceDay &day = {})
{
    GtfsImport::Request request;
    request.routeId = route;
    request.pattern = pattern;
    request.service = day;
    return GtfsImport::import(GtfsFeed(feed), request);
}

QStringList namesOf(const RouteData &route)
{
    QStringList names;
    for (const FareRow &stop : route.stops)
        names << stop.Chimei;
    return names;
}

// The announcement file's lines (CP932, CR LF), as the board reads them.
QStringList announcementLines(const RouteData &route)
{
    QStringList lines = Cp932::decode(routeAnnouncements(route)).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A pattern of a listing as "ABC:2:平日" (its stops, its trips on the day, its days).
QString patternText(const GtfsImport::Pattern &pattern)
{
    return pattern.stopIds.join(QString()) + u':' + QString::number(pattern.tripsOnDay) + u':' + pattern.serviceDays;
}

ServiceDay dayOf(const QString &text)
{
    using Kind = ServiceDay::Kind;
    if (text == u"weekday")
        return {Kind::Weekday, {}};
    if (text == u"saturday")
        return {Kind::Saturday, {}};
    if (text == u"holiday")
        return {Kind::Holiday, {}};
    if (text.isEmpty())
        return {};
    return {Kind::Date, QDate::fromString(text, QStringLiteral("yyyyMMdd"))};
}

// Poles A (its station S1 listed before it, as a station), C (its station S2 listed after
// it, not marked as one) and D (a station stops.txt does not have); B has none. Platforms
// in half- and full-width digits, readings by stop id, by name and in katakana.
const Files kPoles = {
    {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\nT1,D,4\nT1,E,5\n"},
    {"stops.txt", "stop_id,stop_name,location_type,parent_station\n"
                  "S1,川崎駅西口,1,\n"
                  "A,川崎駅西口57番のりば,0,S1\n"
                  "B,南幸町二丁目１番のりば,,\n"
                  "C,市役所前,0,S2\n"
                  "S2,市役所,,\n"
                  "D,駅前2番乗り場,0,ZZ\n"
                  "E,港のりば３,0,\n"},
    {"translations.txt", "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
                         "stops,stop_name,ja-Hrkt,かわさきえきにしぐちごじゅうななばんのりば,A,,\n"
                         "stops,stop_name,ja-Hrkt,ミナミサイワイチョウニチョウメイチバンノリバ,,,南幸町二丁目１番のりば\n"
                         "stops,stop_name,ja-Hrkt,しやくしょまえ,C,,\n"
                         "stops,stop_name,ja-Hrkt,しやくしょ,S2,,\n"
                         "stops,stop_name,ja-Hrkt,えきまえ2ばんのりば,D,,\n"
                         "stops,stop_name,ja-Hrkt,みなとのりばさん,E,,\n"},
};

} // namespace

class TestFeedImport : public QObject
{
    Q_OBJECT

private slots:
    void boardName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("N番のりば") << "川崎駅西口57番のりば" << "川崎駅西口";
        QTest::newRow("full-width digit") << "南幸町二丁目１番のりば" << "南幸町二丁目";
        QTest::newRow("のりばN") << "港のりば３" << "港";
        QTest::newRow("N番乗り場 after a space") << "駅前　12番乗り場" << "駅前";
        QTest::newRow("番 in the name") << "一番町" << "一番町";
        QTest::newRow("a platform alone") << "1番のりば" << "1番のりば";
        QTest::newRow("platform not at the end") << "3番のりば前" << "3番のりば前";
    }

    void boardName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(GtfsImport::boardName(name, false), shown);
        QCOMPARE(GtfsImport::boardName(name, true), name);
    }

    void polesAndPlatforms_data()
    {
        QTest::addColumn<bool>("keepPlatforms");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("readings");
        // A pole takes its station's name and the station's reading where it has one; a
        // reading that plainly ends with the platform loses it with the name.
        QTest::newRow("platforms removed")
            << false << QStringList{"川崎駅西口", "南幸町二丁目", "市役所", "駅前", "港"}
            << QStringList{"かわさきえきにしぐち", "ミナミサイワイチョウニチョウメ", "しやくしょ", "えきまえ", "みなと"};
        QTest::newRow("platforms kept")
            << true << QStringList{"川崎駅西口57番のりば", "南幸町二丁目１番のりば", "市役所前", "駅前2番乗り場", "港のりば３"}
            << QStringList{"かわさきえきにしぐちごじゅうななばんのりば", "ミナミサイワイチョウニチョウメイチバンノリバ",
                           "しやくしょまえ", "えきまえ2ばんのりば", "みなとのりばさん"};
    }

    // The same from an import of the route alone (which reads only its stops and their
    // stations) and from a batch over the whole feed.
    void polesAndPlatforms()
    {
        QFETCH(bool, keepPlatforms);
        QFETCH(QStringList, names);
        QFETCH(QStringList, readings);
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, kPoles);
        GtfsImport::Request request;
        request.routeId = QStringLiteral("R1");
        request.keepPlatforms = keepPlatforms;
        GtfsImport::Batch batch(std::make_unique<GtfsFeed>(feed));
        for (const GtfsImport::Result &result : {GtfsImport::import(GtfsFeed(feed), request), batch.import(request)}) {
            QCOMPARE(namesOf(result.route), names);
            QCOMPARE(result.route.description.readings, readings);
            QCOMPARE(result.warnings, QStringList());
        }
    }

    // A bare CR inside a reading and a line break inside a quoted name: one line each in
    // the files, one announcement per stop, and a warning naming each stop.
    void controlCharacters()
    {
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {
            {"stops.txt", "stop_id,stop_name\nA,駅前\nB,\"本\nmachi\"\nC,岬\x07\n"},
            {"translations.txt", "trans_id,lang,translation\n駅前,ja-Hrkt,えき\rまえ\n"},
        });
        const GtfsImport::Result result = importRoute(feed, "R1");
        QCOMPARE(namesOf(result.route), (QStringList{"駅前", "本 machi", "岬"}));
        QCOMPARE(result.route.description.readings, (QStringList{"えき まえ", "", ""}));
        QCOMPARE(result.warnings,
                 (QStringList{"停留所「駅前」(A)の名前か読みにあった改行などの制御文字を除きました。",
                              "停留所「本 machi」(B)の名前か読みにあった改行などの制御文字を除きました。",
                              "停留所「岬」(C)の名前か読みにあった改行などの制御文字を除きました。"}));
        QVERIFY(result.route.description.notes.contains(QStringLiteral("名前を直した停留所 3")));
        const QStringList lines = announcementLines(result.route);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], QStringLiteral("\"次は、本 machiです。\",1,1"));
    }

    // stop_sequence values that repeat (a loop whose feed numbers two stops alike) or fall
    // below 0: the stops in the order of the values, equal ones in file order, and a warning
    // naming the line of each.
    void stopSequenceFaults_data()
    {
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("repeated in a loop")
            << QByteArray("T1,A,1\nT1,B,2\nT1,C,2\nT1,A,3\n") << QStringList{"駅前", "本町", "岬", "駅前"}
            << QStringList{"{feed}/stop_times.txt:4:3: 便「T1」の stop_sequence 2 は 3 行と同じです（ファイルの順に並べました）。"};
        QTest::newRow("negative, out of file order")
            << QByteArray("T1,B,2\nT1,A,-1\nT1,C,3\n") << QStringList{"駅前", "本町", "岬"}
            << QStringList{"{feed}/stop_times.txt:3:3: 便「T1」の stop_sequence -1 は負の数です（数の順に並べました）。"};
        QTest::newRow("in order") << QByteArray("T1,A,0\nT1,B,5\nT1,C,9\n") << QStringList{"駅前", "本町", "岬"}
                                  << QStringList{};
    }

    void stopSequenceFaults()
    {
        QFETCH(QByteArray, times);
        QFETCH(QStringList, names);
        QFETCH(QStringList, warnings);
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {{"stop_times.txt", "trip_id,stop_id,stop_sequence\n" + times}});
        warnings.replaceInStrings(QStringLiteral("{feed}"), feed);
        const GtfsImport::Result result = importRoute(feed, "R1");
        QCOMPARE(namesOf(result.route), names);
        QStringList sequenceWarnings;
        for (const QString &warning : result.warnings)
            if (warning.contains(QStringLiteral("stop_sequence")))
                sequenceWarnings << warning;
        QCOMPARE(sequenceWarnings, warnings);
        QCOMPARE(result.route.description.notes.contains(QStringLiteral("stop_sequence の重なりか負の数のある停車順")),
                 !warnings.isEmpty());
        // A batch of the same feed warns the same.
        GtfsImport::Batch batch(std::make_unique<GtfsFeed>(feed));
        GtfsImport::Request request;
        request.routeId = QStringLiteral("R1");
        const QStringList batchWarnings = batch.import(request).warnings;
        for (const QString &warning : warnings)
            QVERIFY(batchWarnings.contains(warning));
    }

    // A loop whose trips say where it goes round, and a tram whose trips give no headsign
    // but whose first stop does: the opening announcement of each.
    void loopAndTram_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QByteArray>("trips");
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("headsign");
        QTest::addColumn<QString>("opening");
        QTest::newRow("loop") << QByteArray("R1,,矢向線,3,\n")
                              << QByteArray("R1,w,T1,矢向末吉橋循環\nR1,w,T2,矢向末吉橋循環\n")
                              << QByteArray("T1,A,1,\nT1,B,2,\nT1,C,3,\nT1,A,4,\nT2,A,1,\nT2,B,2,\nT2,C,3,\nT2,A,4,\n")
                              << "bus" << "" << "矢向末吉橋循環"
                              << "\"ご乗車ありがとうございます。このバスは、矢向末吉橋循環です。\",0,1";
        QTest::newRow("tram") << QByteArray("R1,1,,0,00a040\n") << QByteArray("R1,w,T1,\n")
                              << QByteArray("T1,A,1,岬\nT1,B,2,\nT1,C,3,\n") << "tram" << "00A040" << "岬"
                              << "\"ご乗車ありがとうございます。この電車は、みさき行きです。\",0,1";
    }

    void loopAndTram()
    {
        QFETCH(QByteArray, route);
        QFETCH(QByteArray, trips);
        QFETCH(QByteArray, times);
        QFETCH(QString, vehicle);
        QFETCH(QString, colour);
        QFETCH(QString, headsign);
        QFETCH(QString, opening);
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {
            {"routes.txt", "route_id,route_short_name,route_long_name,route_type,route_color\n" + route},
            {"trips.txt", "route_id,service_id,trip_id,trip_headsign\n" + trips},
            {"stop_times.txt", "trip_id,stop_id,stop_sequence,stop_headsign\n" + times},
            {"translations.txt", "trans_id,lang,translation\n岬,ja-Hrkt,みさき\n"},
        });
        const GtfsImport::Result result = importRoute(feed, "R1");
        const RouteDescription &description = result.route.description;
        QCOMPARE(description.vehicle, vehicle);
        QCOMPARE(description.colour, colour);
        QCOMPARE(description.headsign, headsign);
        QCOMPARE(announcementLines(result.route).value(0), opening);
    }

    // A route that runs out (A B C D, and a short working A B D) and back (D C B A): each
    // pattern with its direction, the headsign most of its trips show, its trips; ranked
    // by trips.
    void patternsInTwoDirections()
    {
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {
            {"trips.txt", "route_id,service_id,trip_id,trip_headsign,direction_id\n"
                          "R1,w,T1,岬,0\nR1,w,T2,岬,0\nR1,w,B1,駅前,1\nR1,w,T3,岬方面,0\nR1,w,S1,岬,0\n"
                          "R1,w,B2,駅前,1\nR1,w,T4,岬方面,0\n"},
            {"stop_times.txt", "trip_id,stop_id,stop_sequence\n"
                               "T1,A,1\nT1,B,2\nT1,C,3\nT1,D,4\nT2,A,1\nT2,B,2\nT2,C,3\nT2,D,4\n"
                               "B1,D,1\nB1,C,2\nB1,B,3\nB1,A,4\nT3,A,1\nT3,B,2\nT3,C,3\nT3,D,4\n"
                               "S1,A,1\nS1,B,2\nS1,D,3\nB2,D,1\nB2,C,2\nB2,B,3\nB2,A,4\n"
                               "T4,A,1\nT4,B,2\nT4,C,3\nT4,D,4\n"},
            {"stops.txt", "stop_id,stop_name\nA,駅前\nB,本町\nC,港\nD,岬\n"},
        });
        const GtfsImport::Listing listing = GtfsImport::list(GtfsFeed(feed));
        QStringList found;
        for (const GtfsImport::Pattern &pattern : listing.routes.value(0).patterns)
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(pattern.stopIds.join(QString()), pattern.direction, pattern.headsign)
                         .arg(pattern.tripsOnDay);
        // Of the 4 trips of ABCD, two say 岬 and two 岬方面: the first seen wins the tie.
        QCOMPARE(found, (QStringList{"ABCD 0 岬 4", "DCBA 1 駅前 2", "ABD 0 岬 1"}));

        const GtfsImport::Result back = importRoute(feed, "R1", 2);
        QCOMPARE(namesOf(back.route), (QStringList{"岬", "港", "本町", "駅前"}));
        QCOMPARE(back.patternCount, 3);
        QCOMPARE(back.tripId, QStringLiteral("B1"));
        const RouteDescription &description = back.route.description;
        QCOMPARE(description.pattern, 2);
        QCOMPARE(description.direction, QStringLiteral("1"));
        QCOMPARE(description.headsign, QStringLiteral("駅前"));
        QCOMPARE(description.trips, 2);
        QCOMPARE(description.feedRouteId, QStringLiteral("R1"));
    }

    void serviceDays_data()
    {
        QTest::addColumn<QString>("day");      // weekday, saturday, holiday, YYYYMMDD or "" (any)
        QTest::addColumn<QStringList>("patterns"); // stops:trips on the day:days, ranked
        QTest::addColumn<QString>("trip");     // the trip described
        QTest::addColumn<int>("departure");    // its time at the first stop
        // ABC runs weekdays (W1 7:00, W2 8:00) and Saturdays (S1 9:00); AC Sundays and
        // holidays (H1 10:00, H2, H3); AB on two Saturdays of calendar_dates.txt alone (X1).
        // 6 May 2024 is a Monday holiday: the Sunday service runs, the weekday one does not.
        QTest::newRow("any day") << "" << QStringList{"ABC:3:平日・土曜", "AC:3:日曜・祝日", "AB:1:土曜"} << "W1" << 7 * 3600;
        QTest::newRow("weekday") << "weekday" << QStringList{"ABC:2:平日・土曜", "AC:0:日曜・祝日", "AB:0:土曜"} << "W1" << 7 * 3600;
        QTest::newRow("saturday") << "saturday" << QStringList{"ABC:1:平日・土曜", "AB:1:土曜", "AC:0:日曜・祝日"} << "S1" << 9 * 3600;
        QTest::newRow("holiday") << "holiday" << QStringList{"AC:3:日曜・祝日", "ABC:0:平日・土曜", "AB:0:土曜"} << "H1" << 10 * 3600;
        QTest::newRow("a Monday holiday") << "20240506" << QStringList{"AC:3:日曜・祝日", "ABC:0:平日・土曜", "AB:0:土曜"} << "H1" << 10 * 3600;
        QTest::newRow("a Tuesday") << "20240507" << QStringList{"ABC:2:平日・土曜", "AC:0:日曜・祝日", "AB:0:土曜"} << "W1" << 7 * 3600;
        QTest::newRow("a Saturday of the extra trip") << "20240608"
                                                      << QStringList{"ABC:1:平日・土曜", "AB:1:土曜", "AC:0:日曜・祝日"} << "S1" << 9 * 3600;
        QTest::newRow("after the timetable") << "20250107" << QStringList{"ABC:0:平日・土曜", "AC:0:日曜・祝日", "AB:0:土曜"} << "W1" << 7 * 3600;
    }

    // The day ranks the patterns and gives the trip described, in a listing, a batch and
    // an import of the route alone.
    void serviceDays()
    {
        QFETCH(QString, day);
        QFETCH(QStringList, patterns);
        QFETCH(QString, trip);
        QFETCH(int, departure);
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {
            {"trips.txt", "route_id,service_id,trip_id\nR1,wd,W1\nR1,wd,W2\nR1,su,H1\nR1,sa,S1\nR1,su,H2\nR1,ex,X1\nR1,su,H3\n"},
            {"stop_times.txt", "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n"
                               "W1,A,1,07:00:00,07:00:00\nW1,B,2,07:05:00,07:05:00\nW1,C,3,07:10:00,07:10:00\n"
                               "W2,A,1,08:00:00,08:00:00\nW2,B,2,08:05:00,08:05:00\nW2,C,3,08:10:00,08:10:00\n"
                               "S1,A,1,09:00:00,09:00:00\nS1,B,2,09:05:00,09:05:00\nS1,C,3,09:10:00,09:10:00\n"
                               "H1,A,1,10:00:00,10:00:00\nH1,C,2,10:10:00,10:10:00\n"
                               "H2,A,1,11:00:00,11:00:00\nH2,C,2,11:10:00,11:10:00\n"
                               "H3,A,1,12:00:00,12:00:00\nH3,C,2,12:10:00,12:10:00\n"
                               "X1,A,1,13:00:00,13:00:00\nX1,B,2,13:05:00,13:05:00\n"},
            {"calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                             "wd,1,1,1,1,1,0,0,20240101,20241231\n"
                             "sa,0,0,0,0,0,1,0,20240101,20241231\n"
                             "su,0,0,0,0,0,0,1,20240101,20241231\n"},
            {"calendar_dates.txt", "service_id,date,exception_type\n"
                                   "su,20240506,1\nwd,20240506,2\nex,20240608,1\nex,20240615,1\n"},
        });
        const ServiceDay service = dayOf(day);
        GtfsImport::Batch batch(std::make_unique<GtfsFeed>(feed), service);
        QStringList ranked;
        for (const GtfsImport::Pattern &pattern : batch.listing().routes.value(0).patterns)
            ranked << patternText(pattern);
        QCOMPARE(ranked, patterns);
        GtfsImport::Request request;
        request.routeId = QStringLiteral("R1");
        for (const GtfsImport::Result &result : {batch.import(request), importRoute(feed, "R1", 0, service)}) {
            QCOMPARE(result.tripId, trip);
            const RouteDescription &description = result.route.description;
            QCOMPARE(description.stopSeconds.value(0), departure);
            QCOMPARE(description.serviceDays, patterns.first().section(u':', 2));
            QCOMPARE(description.trips, patterns.first().section(u':', 1, 1).toInt());
        }
    }

    void credit_data()
    {
        QTest::addColumn<QByteArray>("feedInfo");     // null: no feed_info.txt
        QTest::addColumn<QByteArray>("attributions"); // null: no attributions.txt
        QTest::addColumn<QStringList>("credit");      // publisher, url, licence, date
        const QByteArray none;
        QTest::newRow("feed_info.txt") << QByteArray("feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_version\n"
                                                     "Code for Muroran,https://example.org/cfm,ja,20200401,DUMMY_VERSION\n")
                                       << none << QStringList{"Code for Muroran", "https://example.org/cfm", "", "2020-04-01"};
        QTest::newRow("a licence column") << QByteArray("feed_publisher_name,feed_publisher_url,feed_lang,feed_version,feed_license\n"
                                                        "市交通局,https://example.org/city,ja,2024.03,CC BY 4.0\n")
                                          << none << QStringList{"市交通局", "https://example.org/city", "CC BY 4.0", "2024.03"};
        QTest::newRow("the agency without feed_info.txt")
            << none << none << QStringList{"本町バス", "https://example.org/bus", "", ""};
        QTest::newRow("attributions.txt")
            << QByteArray("feed_publisher_name,feed_publisher_url,feed_lang\n市交通局,https://example.org/city,ja\n")
            << QByteArray("attribution_id,agency_id,route_id,trip_id,organization_name,is_producer,attribution_url\n"
                          "1,,,,オープンデータ協議会,1,https://example.org/odp\n"
                          "2,,R9,,ほかの路線の会社,1,\n"
                          "3,,R1,,地図の会,,\n")
            << QStringList{"市交通局、オープンデータ協議会、地図の会", "https://example.org/city", "", ""};
    }

    // Whom the route's data is to be credited to, as its description says.
    void credit()
    {
        QFETCH(QByteArray, feedInfo);
        QFETCH(QByteArray, attributions);
        QFETCH(QStringList, credit);
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {
            {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nB1,本町バス,https://example.org/bus,Asia/Tokyo\n"},
            {"feed_info.txt", feedInfo},
            {"attributions.txt", attributions},
        });
        const RouteDescription description = importRoute(feed, "R1").route.description;
        QCOMPARE(description.operatorName, QStringLiteral("本町バス"));
        const RouteCredit &found = description.credit;
        QCOMPARE((QStringList{found.publisher, found.url, found.licence, found.date}), credit);
    }

    void otherLanguages_data()
    {
        QTest::addColumn<QByteArray>("translations");
        QTest::newRow("GTFS-JP layout") << QByteArray("trans_id,lang,translation\n"
                                                      "駅前,ja,駅前\n駅前,ja-Hrkt,えきまえ\n駅前,en,Station\n駅前,zh-Hans,站前\n"
                                                      "岬,en,Cape\n本町,ko,혼마치\n");
        QTest::newRow("GTFS layout") << QByteArray("table_name,field_name,language,translation,record_id,field_value\n"
                                                   "stops,stop_name,ja,駅前,A,\nstops,stop_name,ja-Hrkt,えきまえ,A,\n"
                                                   "stops,stop_name,en,Station,A,\nstops,stop_name,zh-Hans,站前,,駅前\n"
                                                   "stops,stop_name,en,Cape,C,\nstops,stop_name,ko,혼마치,B,\n"
                                                   "routes,route_long_name,en,Honmachi Line,R1,\n");
    }

    // Every language the feed names the stops in, one name per stop; the Japanese name
    // that is the name itself is not kept, the kana is the reading.
    void otherLanguages()
    {
        QFETCH(QByteArray, translations);
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {{"translations.txt", translations}});
        const RouteDescription description = importRoute(feed, "R1").route.description;
        QCOMPARE(description.readings, (QStringList{"えきまえ", "", ""}));
        const QMap<QString, QStringList> names = {
            {"en", {"Station", "", "Cape"}}, {"zh-Hans", {"站前", "", ""}}, {"ko", {"", "혼마치", ""}}};
        QCOMPARE(description.names, names);
    }

    // A feed without fare tables is refused, naming them, unless the caller asked to
    // import it with every fare 0; then every pair counts as without a fare.
    void feedWithoutFares()
    {
        QTemporaryDir dir;
        const QString feed = writeFeed(dir, {{"fare_attributes.txt", QByteArray()}, {"fare_rules.txt", QByteArray()}});
        GtfsImport::Batch batch(std::make_unique<GtfsFeed>(feed));
        QVERIFY(GtfsImport::hasNoFareTables(batch.feed()));
        GtfsImport::Request request;
        request.routeId = QStringLiteral("R1");
        try {
            batch.import(request);
            QFAIL("imported without fare tables");
        } catch (const AppError &error) {
            QCOMPARE(error.description(), QDir(feed).filePath("fare_attributes.txt") + ", "
                                              + QDir(feed).filePath("fare_rules.txt") + ": 運賃の表がフィードにありません。");
        }
        request.withoutFares = true;
        const GtfsImport::Result result = batch.import(request);
        QCOMPARE(result.route.stops.size(), size_t(3));
        QCOMPARE(result.route.stops[2].col(1), qint16(0));
        QCOMPARE(result.pairs, 3);
        QVERIFY(result.hasNoFare());
        QCOMPARE(result.warnings, QStringList{"運賃の表がないフィードなので、3 組の運賃はすべて 0 円です。"});
        QCOMPARE(result.route.description.notes, QStringList{"運賃のない組 3"});

        // A feed with fares is not asked about.
        QTemporaryDir other;
        QVERIFY(!GtfsImport::hasNoFareTables(GtfsFeed(writeFeed(other, {}))));
    }
};

QTEST_GUILESS_MAIN(TestFeedImport)
#include "test_feed_import.moc"
