// hy3tool gtfs on a real GTFS-JP route: the fare data and announcement file it writes,
// its listing of a folder and a zip, and its refusals.
#include "fare/TapeFile.h"
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Hy3ToolRun.h"
#include "SmallFeed.h"

#include <zip.h>

namespace {

// The feed's folder is compiled in through a macro that must expand to a string literal. Tests
// that need another content work on a copy, and the original is only read.
const QString kFeed = QStringLiteral(FB207_GTFS_FEED);


// A file that cannot be opened reads as empty, the same as an empty file. Two absent files would
// therefore compare equal, so the tests check the exit code or the list of files before they
// compare contents.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. A failed or short write ends the test program at once through qFatal,
// since a half-written feed would make later results meaningless.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A copy of the feed's tables in `dir`/feed, to be changed by a test.
QString copyFeed(const QTemporaryDir &dir)
{
    const QString feed = dir.filePath(QStringLiteral("feed"));
    QDir().mkpath(feed);
    // Only the files directly in the folder are copied; subfolders are not. The result is the
    // absolute path of the copy, while the tests pass the tool the relative name "feed", so the
    // paths in its messages do not depend on the temporary folder.
    for (const QString &name : QDir(kFeed).entryList(QDir::Files))
        writeFile(QDir(feed).filePath(name), readFile(QDir(kFeed).filePath(name)));
    return feed;
}

// The feed zipped with its folder, as many operators publish it.
void zipFeed(const QString &zipPath)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    // The archive holds plain pointers into these arrays. When the list grows, it moves the
    // QByteArray handles but not their heap data, so pointers taken earlier stay valid as long as
    // nothing modifies or removes an element.
    QList<QByteArray> contents; // kept alive until the archive is written
    for (const QString &name : QDir(kFeed).entryList(QDir::Files)) {
        contents << readFile(QDir(kFeed).filePath(name));
        // The last argument 0 tells libzip not to free the buffer, because the list owns it.
        zip_source_t *source = zip_source_buffer(archive, contents.last().constData(),
                                                 zip_uint64_t(contents.last().size()), 0);
        // On success the archive takes over the source, so it is not freed here. The folder prefix
        // puts the tables one level down, and the tool has to find them there.
        QVERIFY(zip_file_add(archive, ("donan/" + name).toUtf8().constData(), source, 0) >= 0);
    }
    // libzip reads the buffers and writes the file only in this call, so it must come before
    // `contents` goes out of scope.
    QCOMPARE(zip_close(archive), 0);
}

// An unreadable file gives an empty vector, which callers catch by comparing the number of records
// before they index into it. The count is read first because readRecords needs it and goes on from
// the same open file.
std::vector<FareRow> readHy3(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Hy3File::readRecords(file, Hy3File::readCount(file, path), path);
}

// The 39 stops in order of travel. Index i belongs to ticket i + 1, so ticket 14 is 東町ターミナル at
// index 13. For i from 1 on, row i of the announcement file speaks the stop at index i.
const QStringList kStopNames = {
    "工大", "高砂5丁目", "東翔高校前", "高砂4丁目", "高砂3丁目", "高砂局前", "高砂十字街", "鷲別駅前",
    "鷲別", "日の出町2丁目", "日の出町1丁目", "寿町2丁目", "寿町3丁目", "東町ターミナル", "汐見",
    "末広", "日本製鉄球場前", "輪西九条通", "日本製鉄前", "輪西駅前", "大沢1丁目", "トヨタ前",
    "鉄原前", "御崎駅前", "御崎アパート前", "御前水", "ラッパ森", "母恋駅前", "日鋼記念病院前",
    "NHK前", "市役所前", "市立病院前", "市役所北", "小公園前", "中央町", "室蘭観光協会前",
    "市港湾部前", "入江臨海公園", "室蘭フェリーターミナル"};

// stop_times.txt rows that lengthen the trip by `extra` stops (the first stops again).
QByteArray extraStops(int extra)
{
    // The sequence numbers go on from 40, after the trip's own 39 stops. With `extra` 22 they run
    // from 40 to 61 and the trip has 61 stops; with 112 it has 151. The IDs repeat in a cycle of
    // four, so each names a stop the feed already has. The fixed time 08:00 lies after the trip's
    // last time, 7:51.
    const QStringList ids = {"0391_A", "0384_A", "0383_A", "0382_A"};
    QByteArray rows;
    for (int i = 0; i < extra; ++i)
        rows += QStringLiteral("100310_weekday_1,08:00:00,08:00:00,%1,%2,,0,0,,\r\n")
                    .arg(ids[i % ids.size()])
                    .arg(40 + i)
                    .toUtf8();
    return rows;
}

} // namespace

// Tests of the command line from outside: each starts hy3tool with a fresh temporary folder as its
// working directory, then reads the exit code, the two output streams and the files written. Qt
// Test calls a slot once for each row that the slot of the same name ending in _data has added, so
// the column names there and in QFETCH must agree.
class TestGtfsImport : public QObject
{
    Q_OBJECT

private slots:
    void realRoute()
    {
        QTemporaryDir dir;
        // The number is given with leading zeros, but the files are expected under 310: the number
        // is taken as a value, not as text.
        const Hy3ToolRun run = runHy3tool({"gtfs", kFeed, "--route", "100310", "--number", "00310", "--out", "out"},
                                dir.path());
        // An empty error stream also means that no pair of stops was without a fare, since that
        // would give a warning.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        const std::vector<FareRow> stops = readHy3(dir.filePath("out/310.hy3"));
        QCOMPARE(int(stops.size()), 39);
        // Row j holds the fares to pay at stop j, and column k those of passengers who boarded
        // with ticket k. Only k < j can have a fare. For j = 3, columns 1 and 2 hold at least 210,
        // and columns 3 to 150 are 0, including those past the route's 39 stops.
        for (int j = 1; j <= 39; ++j) {
            const FareRow &stop = stops[size_t(j - 1)];
            QCOMPARE(stop.Chimei, kStopNames[j - 1]);
            QCOMPARE(stop.SeiriNum, qint16(j));
            for (int k = 1; k <= 150; ++k)
                QVERIFY2(k < j ? stop.col(k) >= 210 : stop.col(k) == 0,
                         qPrintable(QStringLiteral("stop %1 ticket %2").arg(j).arg(k)));
        }
        // Fares as the feed's fare_rules give them, checked by hand.
        QCOMPARE(stops[38].col(1), qint16(340));  // 工大 → 室蘭フェリーターミナル
        QCOMPARE(stops[38].col(38), qint16(210)); // 入江臨海公園 → 室蘭フェリーターミナル
        QCOMPARE(stops[1].col(1), qint16(210));   // 工大 → 高砂5丁目
        QCOMPARE(stops[35].col(14), qint16(290)); // 東町ターミナル → 室蘭観光協会前
        QCOMPARE(stops[30].col(9), qint16(320));  // 鷲別 → 市役所前

        // The announcement file: CP932, CR LF, one row per stop, spoken with the readings;
        // the first row names the destination and leaves the fares where they are.
        const QByteArray tape = readFile(dir.filePath("out/310tp.csv"));
        QVERIFY(tape.endsWith("\r\n"));
        const QStringList lines = Cp932::decode(tape).split(QStringLiteral("\r\n"));
        // Splitting after the final CR LF leaves one empty piece, so 39 rows give 40 parts. The
        // last check on `lines` confirms that the extra part is that empty one.
        QCOMPARE(lines.size(), 40);
        QCOMPARE(lines[0], QStringLiteral("\"ご乗車ありがとうございます。このバスは、むろらんふぇりーたーみなる行きです。\",0,1"));
        QCOMPARE(lines[1], QStringLiteral("\"次は、たかさごごちょうめです。\",1,1"));
        QCOMPARE(lines[29], QStringLiteral("\"次は、えぬえいちけーまえです。\",1,1"));
        QCOMPARE(lines[38], QStringLiteral("\"次は、終点、むろらんふぇりーたーみなるです。\",1,1"));
        QCOMPARE(lines[39], QString());

        // The board's announcement reader takes it as 39 rows with the readings.
        const TapeFileRead read = readTapeFile(tape);
        // The error and the presence of the table are checked first, because the following lines
        // dereference it.
        QVERIFY(read.error == TapeFileError::None);
        QVERIFY(read.table);
        QCOMPARE(int(read.table->size()), 39);
        QCOMPARE(read.table->at(0).fareFlag, qint16(0));
        QCOMPARE(read.table->at(20).text, QStringLiteral("次は、おおさわいっちょうめです。"));
        // Row 0 is left out because its fare flag is 0. The 38 rows after it carry 1, one for each
        // move from stop 1 to stop 39.
        for (size_t i = 1; i < 39; ++i) {
            QCOMPARE(read.table->at(i).fareFlag, qint16(1));
            QCOMPARE(read.table->at(i).sndFlag, qint16(1));
        }

        // The route description beside them: the operator, the route's name, its pattern
        // and days, the credit of feed_info.txt, each stop's reading and the trip's time at
        // each of its 39 stops (the feed gives no headsign).
        const RouteDescription described = parseRouteDescription(readFile(dir.filePath("out/310route.txt")));
        QCOMPARE(described.operatorName, QStringLiteral("道南バス株式会社"));
        QCOMPARE(described.name, QStringLiteral("室蘭港・工大・ろう学校線２　復（鷲別経由）"));
        QCOMPARE(described.headsign, QString());
        QCOMPARE(described.feedRouteId, QStringLiteral("100310"));
        QCOMPARE(described.direction, QStringLiteral("0"));
        QCOMPARE(described.serviceDays, QStringLiteral("平日"));
        QCOMPARE(described.credit.publisher, QStringLiteral("Code for Muroran"));
        QCOMPARE(described.credit.url, QStringLiteral("https://ja.localwiki.org/mr/Code_for_Muroran"));
        QCOMPARE(described.credit.date, QStringLiteral("2020-04-01"));
        QCOMPARE(described.readings.size(), 39);
        QCOMPARE(described.readings.first(), QStringLiteral("こうだい"));
        QCOMPARE(described.readings.last(), QStringLiteral("むろらんふぇりーたーみなる"));
        QCOMPARE(described.stopSeconds.size(), 39);
        // Times are seconds since midnight: 6:55 is 24900 and 7:51 is 28260. The sort check below
        // accepts equal neighbours, as times given in whole minutes can repeat at close stops.
        QCOMPARE(described.stopSeconds.first(), 6 * 3600 + 55 * 60);
        QCOMPARE(described.stopSeconds.last(), 7 * 3600 + 51 * 60);
        QVERIFY(std::is_sorted(described.stopSeconds.begin(), described.stopSeconds.end()));
    }

    void listFolderAndZip()
    {
        QTemporaryDir dir;
        zipFeed(dir.filePath("feed.zip"));
        // The folder and the zip must give this same text, so the listing may not show where the
        // feed came from. With a single trip its ID stands alone in the brackets.
        const QString expected = QStringLiteral(
            "路線 100310: 室蘭港・工大・ろう学校線２　復（鷲別経由）\n"
            "  パターン 1: 停留所 39、工大 → 室蘭フェリーターミナル、1 便（100310_weekday_1）、方向 0、平日\n");
        for (const QString &feed : {kFeed, dir.filePath("feed.zip")}) {
            const Hy3ToolRun run = runHy3tool({"gtfs", feed, "--list"}, dir.path());
            QCOMPARE(run.out, expected);
            QCOMPARE(run.exitCode, 0);
        }
        // The zip gives the same route as the folder.
        QCOMPARE(runHy3tool({"gtfs", kFeed, "--route", "100310", "--number", "310", "--out", "a"}, dir.path()).exitCode, 0);
        // Here the route is picked by its trip instead of by default. The feed has one pattern, so
        // both ways must lead to the same bytes. Separate output folders keep the second run from
        // overwriting the first.
        QCOMPARE(runHy3tool({"gtfs", "feed.zip", "--route", "100310", "--trip", "100310_weekday_1",
                          "--number", "310", "--out", "b"}, dir.path()).exitCode, 0);
        QCOMPARE(readFile(dir.filePath("b/310.hy3")), readFile(dir.filePath("a/310.hy3")));
        QCOMPARE(readFile(dir.filePath("b/310tp.csv")), readFile(dir.filePath("a/310tp.csv")));
    }

    // The GTFS layout of translations.txt, fares between zones (with a route-wide rule, a
    // rule for any route and one by the zones passed), and the choice of a pattern.
    void zonesAndPatterns()
    {
        QTemporaryDir dir;
        const QDir feed(dir.filePath("feed"));
        QDir().mkpath(feed.path());
        // Sorted by stop_sequence, T3 runs A B C D like T1, so the two share pattern 1 with 2
        // trips. T2 leaves out B and forms pattern 2; the gaps in its numbers 10, 30, 40 do not
        // matter. The price 210.0 counts as a whole 210 yen.
        const QList<std::pair<QString, QByteArray>> tables = {
            {"routes.txt", "route_id,route_short_name,route_long_name\nR1,1,本町線\n"},
            {"trips.txt", "route_id,service_id,trip_id\nR1,w,T1\nR1,w,T2\nR1,w,T3\n"},
            {"stop_times.txt", "trip_id,stop_id,stop_sequence\n"
                               "T1,A,1\nT1,B,2\nT1,C,3\nT1,D,4\n"
                               "T2,A,10\nT2,C,30\nT2,D,40\n"
                               "T3,A,1\nT3,D,4\nT3,C,3\nT3,B,2\n"}, // out of order in the file
            {"stops.txt", "stop_id,stop_name,zone_id,parent_station\n"
                          "A,駅前,Z1,\nB,本町,Z2,\nC,港,Z2,P\nD,岬,Z3,\nP,港,,\n"},
            {"fare_attributes.txt", "fare_id,price,currency_type\nf1,170,JPY\nf2,210.0,JPY\nf3,300,JPY\nf4,999,\n"},
            {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id\n"
                               "f2,R1,Z1,Z2,\nf1,,Z2,Z2,\nf2,R1,Z2,Z3,\n"
                               "f3,R1,,,Z1\nf3,R1,,,Z2\nf3,R1,,,Z3\nf4,R9,Z1,Z2,\n"},
            {"translations.txt", "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
                                 "stops,stop_name,ja-Hrkt,えきまえ,A,,\n"
                                 "stops,stop_name,ja-Hrkt,ほんまち,,,本町\n"
                                 "stops,stop_name,ja-Hrkt,みなと,P,,\n"
                                 "stops,stop_name,en,Cape,D,,\n"},
        };
        for (const auto &[name, text] : tables)
            writeFile(feed.filePath(name), text);

        const Hy3ToolRun list = runHy3tool({"gtfs", "feed", "--list"}, dir.path());
        QCOMPARE(list.out, QStringLiteral("路線 R1: 1 本町線\n"
                                          "  パターン 1: 停留所 4、駅前 → 岬、2 便（T1 など）\n"
                                          "  パターン 2: 停留所 3、駅前 → 岬、1 便（T2）\n"));

        const Hy3ToolRun run = runHy3tool({"gtfs", "feed", "--route", "R1", "--number", "7", "--out", "out"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QStringLiteral("hy3tool: 警告: 路線「R1」には停車順が 2 通りあります。"
                                         "便の最も多いパターン 1 を使いました（--pattern か --trip で選べます）。\n"));
        const std::vector<FareRow> stops = readHy3(dir.filePath("out/7.hy3"));
        QCOMPARE(int(stops.size()), 4);
        // Row j lists the fares to stop j from each earlier stop; value(k, 0) supplies the
        // expected 0 for the rest. A to B and A to C go from Z1 to Z2: f2, 210. B to C stays in
        // Z2: f1, 170, which names no route. B or C to D goes from Z2 to Z3: f2, 210. A to D has
        // no rule from Z1 to Z3, but it passes Z1, Z2 and Z3, as f3 demands: 300. The 999 of f4
        // belongs to R9 and must not appear.
        const QList<QList<qint16>> fares = {{}, {210}, {210, 170}, {300, 210, 210}};
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                QCOMPARE(stops[size_t(j)].col(k + 1), fares[j].value(k, 0));
        // Three ways to a spoken name: 本町 gets its reading by matching the name, 港 through its
        // station P, and 岬 has only an English translation, so the name itself is spoken.
        QCOMPARE(Cp932::decode(readFile(dir.filePath("out/7tp.csv"))),
                 QStringLiteral("\"ご乗車ありがとうございます。このバスは、岬行きです。\",0,1\r\n"
                                "\"次は、ほんまちです。\",1,1\r\n"
                                "\"次は、みなとです。\",1,1\r\n"
                                "\"次は、終点、岬です。\",1,1\r\n"));

        QCOMPARE(runHy3tool({"gtfs", "feed", "--route", "R1", "--pattern", "2", "--number", "8", "--out", "out"},
                         dir.path()).exitCode, 0);
        QCOMPARE(readHy3(dir.filePath("out/8.hy3")).size(), size_t(3));
    }

    // The announcement file cannot be written (the disk fills up after the fare data file
    // was): neither old file of the route is replaced or lost, and the message names the file.
    void failedOutputKeepsTheOldFiles()
    {
        QTemporaryDir dir;
        const QDir feed(dir.filePath("feed"));
        QDir().mkpath(feed.path());
        // Long readings make the announcement file larger than the fare data file.
        const QString reading = QString(1500, u'あ');
        // Both %1 are filled by the single arg call. The reading of 本町 is spoken twice, in the
        // opening as the destination and in the row of the last stop. At 1500 characters of two
        // bytes each in CP932, that is over 6000 bytes, well past the 2000 passed to the first
        // run.
        const QList<std::pair<QString, QByteArray>> tables = {
            {"routes.txt", "route_id\nR1\n"},
            {"trips.txt", "route_id,service_id,trip_id\nR1,w,T1\n"},
            {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\n"},
            {"stops.txt", "stop_id,stop_name\nA,駅前\nB,本町\n"},
            {"fare_attributes.txt", "fare_id,price\nf1,170\n"},
            {"fare_rules.txt", "fare_id\nf1\n"},
            {"translations.txt", QStringLiteral("trans_id,lang,translation\n駅前,ja-Hrkt,%1\n本町,ja-Hrkt,%1\n")
                                     .arg(reading).toUtf8()},
        };
        for (const auto &[name, text] : tables)
            writeFile(feed.filePath(name), text);
        QDir().mkpath(dir.filePath("out"));
        // Marker texts that no import could produce, so any replacement shows.
        writeFile(dir.filePath("out/7.hy3"), "old fares");
        writeFile(dir.filePath("out/7tp.csv"), "old announcements");

        const Hy3ToolRun run = runHy3tool({"gtfs", "feed", "--route", "R1", "--number", "7", "--out", "out"},
                                          dir.path(), 2000);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("out/7tp.csv: 書けません（")), qPrintable(run.err));
        QCOMPARE(readFile(dir.filePath("out/7.hy3")), QByteArray("old fares"));
        QCOMPARE(readFile(dir.filePath("out/7tp.csv")), QByteArray("old announcements"));
        // The exact list also shows that no partly written file is left beside the old ones under
        // another name.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files), (QStringList{"7.hy3", "7tp.csv"}));

        // With room on the disk both are replaced.
        QCOMPARE(runHy3tool({"gtfs", "feed", "--route", "R1", "--number", "7", "--out", "out"}, dir.path()).exitCode, 0);
        // The same command without the limit succeeds, so the failure above came from the limit
        // and not from the feed.
        QCOMPARE(readHy3(dir.filePath("out/7.hy3")).size(), size_t(2));
        QVERIFY(readFile(dir.filePath("out/7tp.csv")).size() > 2000);
    }

    void missingFareAndLongPattern_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("find");
        QTest::addColumn<QByteArray>("replace");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("stops");
        // 39 stops make 39 × 38 / 2 = 741 pairs. Deleting the one rule from 0123_B to 0122_A
        // leaves exactly the pair of tickets 38 and 39 without a fare.
        QTest::newRow("pair without a fare")
            << "fare_rules.txt" << QByteArray("k_210,100310,0123_B,0122_A,\r\n") << QByteArray()
            << "hy3tool: 警告: 741 組のうち 1 組の停留所の間に運賃がありません（0 円にしました）。\n"
               "hy3tool: 警告: 運賃がありません: 整理券 38 「入江臨海公園」(0123_B) → 39 「室蘭フェリーターミナル」(0122_A)\n"
            << 39;
        // 61 is the smallest count past the 60 tickets of the standard board. The empty `find`
        // means that the rows are appended to the table.
        QTest::newRow("61 stops") << "stop_times.txt" << QByteArray() << extraStops(22)
                                  << "hy3tool: 警告: 停留所が 61 あります。標準の盤に出るのは整理券 1〜60 の運賃だけです。"
                                     "全部の整理券が出る盤の型: paged（ページ切替（60 コマ × 3 ページ））、"
                                     "large（大型（9 × 10 の 90 コマ））\n"
                                  << 61;
    }

    // Written all the same, with a warning (the missing fare as 0).
    void missingFareAndLongPattern()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, replace);
        QFETCH(QString, warning);
        QFETCH(int, stops);
        QTemporaryDir dir;
        const QString feed = copyFeed(dir);
        const QString path = QDir(feed).filePath(table);
        writeFile(path, find.isEmpty() ? readFile(path) + replace : readFile(path).replace(find, replace));

        const Hy3ToolRun run = runHy3tool({"gtfs", "feed", "--route", "100310", "--number", "310", "--out", "out"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        // Only the start is compared, because a longer trip has more pairs and further warnings
        // may follow the one expected.
        QVERIFY2(run.err.startsWith(warning), qPrintable(run.err));
        const std::vector<FareRow> records = readHy3(dir.filePath("out/310.hy3"));
        QCOMPARE(int(records.size()), stops);
        if (stops == 39)
            QCOMPARE(records[38].col(38), qint16(0));
    }

    // --all on the real feed: the same files as the single import of its route (the route
    // description naming the operator too), under the first free number, and routes.csv
    // naming the route.
    void wholeRealFeed()
    {
        QTemporaryDir dir;
        // The single import is given number 1 because --all is expected to choose it too; only
        // then do the file names match.
        QCOMPARE(runHy3tool({"gtfs", kFeed, "--route", "100310", "--number", "1", "--out", "one"}, dir.path()).exitCode, 0);
        const Hy3ToolRun run = runHy3tool({"gtfs", kFeed, "--all", "--out", "all"}, dir.path());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QDir(dir.filePath("all")).entryList(QDir::Files),
                 (QStringList{"1.hy3", "1route.txt", "1tp.csv", "routes.csv"}));
        for (const char *name : {"1.hy3", "1tp.csv", "1route.txt"})
            QCOMPARE(readFile(dir.filePath(QStringLiteral("all/") + name)), readFile(dir.filePath(QStringLiteral("one/") + name)));
        const RouteDescription described = parseRouteDescription(readFile(dir.filePath("all/1route.txt")));
        QCOMPARE(described.operatorName, QStringLiteral("道南バス株式会社"));
        QCOMPARE(described.stopSeconds.size(), 39);
        // The file starts with the UTF-8 byte order mark, and every line ends in CR LF, the last
        // one too. The destination is empty because the feed gives no headsign, and the last
        // column because there is nothing to note.
        QCOMPARE(readFile(dir.filePath("all/routes.csv")),
                 "\xEF\xBB\xBF" + QStringLiteral("系統番号,路線ID,路線名,始発,終点,パターン,方向,行先,便数,運行日,注意\r\n"
                                "1,100310,室蘭港・工大・ろう学校線２　復（鷲別経由）,工大,室蘭フェリーターミナル,1,0,,1,平日,\r\n").toUtf8());
    }

    // The numbers --all gives: by short name or from --first, past the user's own files
    // (kept as they are), and the same again when the import is run a second time. The
    // route without trips is passed over, the one through an unknown stop refused by file
    // and line.
    void wholeFeedNumbers_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("userFiles");
        QTest::addColumn<QString>("rows"); // number:route of routes.csv
        // Without user files R1 gets 12, R2 gets 1 and R3 gets 2, and the rows are in order of
        // number, not of route. With 1 and 12 taken, the routes get the free numbers 2, 3 and 4 in
        // turn. From 7 with 8 taken, they get 7, 9 and 10.
        QTest::newRow("by short name") << QStringList{} << QStringList{} << "1:R2 2:R3 12:R1";
        QTest::newRow("past a user's file") << QStringList{} << QStringList{"1.hy3", "12.hy3"} << "2:R1 3:R2 4:R3";
        QTest::newRow("from --first") << QStringList{"--first", "7"} << QStringList{"8.hy3"} << "7:R1 9:R2 10:R3";
    }

    void wholeFeedNumbers()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, userFiles);
        QFETCH(QString, rows);
        QTemporaryDir dir;
        writeSmallFeed(dir.filePath("feed"));
        QDir().mkpath(dir.filePath("out"));
        for (const QString &name : userFiles)
            writeFile(dir.filePath("out/" + name), "mine");
        // The second pass finds the output of the first in the folder. It must tell those files
        // from the user's own and use their numbers again; treating them as taken would move every
        // route to a new number.
        for (int pass = 0; pass < 2; ++pass) {
            const Hy3ToolRun run = runHy3tool(QStringList{"gtfs", "feed", "--all", "--out", "out"} + options, dir.path());
            // One refused route makes the exit code 1, yet the other three are written, as the
            // checks below show. A route that is merely passed over gives a warning.
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.err, QStringLiteral("hy3tool: 警告: 路線「R4」には便がないので飛ばしました。\n"
                                             "hy3tool: 路線「R5」を取り込めません: feed/stop_times.txt:9: "
                                             "停留所 ID「Z」が stops.txt にありません。\n"));
            QStringList found;
            const QStringList lines = QString::fromUtf8(readFile(dir.filePath("out/routes.csv"))).split("\r\n");
            // Leaves out the header and the empty piece after the last CR LF: three routes give 5
            // pieces, and mid(1, 3) keeps the rows.
            for (const QString &line : lines.mid(1, lines.size() - 2))
                found << line.section(u',', 0, 0) + u':' + line.section(u',', 1, 1);
            QCOMPARE(found.join(u' '), rows);
            for (const QString &entry : found)
                QCOMPARE(readHy3(dir.filePath("out/" + entry.section(u':', 0, 0) + ".hy3")).size(), size_t(entry.endsWith("R3") ? 2 : 3));
            for (const QString &name : userFiles)
                QCOMPARE(readFile(dir.filePath("out/" + name)), QByteArray("mine"));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("find");    // empty: append `replace`
        QTest::addColumn<QByteArray>("replace"); // "-": remove the table, "|": a FIFO in its place
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QStringList route = {"--route", "100310"};
        // For "-" and "|" the text to find is not used; refusals() looks at `replace` first.
        QTest::newRow("missing stops.txt") << "stops.txt" << QByteArray("x") << QByteArray("-") << route
                                           << "feed/stops.txt: 必要なファイルがフィードにありません。";
        QTest::newRow("missing fare_rules.txt") << "fare_rules.txt" << QByteArray("x") << QByteArray("-") << route
                                                << "feed/fare_rules.txt: 必要なファイルがフィードにありません。";
        // Opening a FIFO for reading waits until something writes to it, so the kind of file has
        // to be checked before it is opened, or the tool would hang.
        QTest::newRow("stops.txt a FIFO") << "stops.txt" << QByteArray("x") << QByteArray("|") << route
                                          << "feed/stops.txt: 普通のファイルではありません。";
        QTest::newRow("missing column")
            << "stop_times.txt" << QByteArray("stop_id,stop_sequence,") << QByteArray("stop_id,seq,") << route
            << "feed/stop_times.txt:1: 必要な列 stop_sequence がありません。";
        // With both texts empty the table is written back unchanged, and the refusal comes from
        // the arguments alone. The rows for the pattern and the trip work the same way.
        QTest::newRow("unknown route") << "routes.txt" << QByteArray() << QByteArray() << QStringList{"--route", "999"}
                                       << "feed/routes.txt: 路線「999」がありません（--list で路線の一覧が出ます）。";
        QTest::newRow("price not a number")
            << "fare_attributes.txt" << QByteArray("k_340,340,") << QByteArray("k_340,三百四十,") << route
            << "feed/fare_attributes.txt:18:2: 運賃「三百四十」が数ではありません。";
        QTest::newRow("price not whole yen")
            << "fare_attributes.txt" << QByteArray("k_340,340,") << QByteArray("k_340,340.5,") << route
            << "feed/fare_attributes.txt:18:2: 運賃 340.5 は 0〜32767 円の整数ではありません。";
        QTest::newRow("fare id without attributes")
            << "fare_rules.txt" << QByteArray("k_210,100310,0391_A,0384_A,") << QByteArray("k_999,100310,0391_A,0384_A,")
            << route << "feed/fare_rules.txt:2:1: 運賃 ID「k_999」が fare_attributes.txt にありません。";
        // The pole 0391_A takes the name of its station 0391.
        QTest::newRow("name without CP932 form")
            << "stops.txt" << QByteArray("0391,,工大,") << QByteArray("0391,,工大한,") << route
            << "feed/stops.txt:40: 停留所名「工大한」の 3 文字目「한」(U+D55C) は Shift_JIS (CP932) にない文字です。";
        QTest::newRow("reading without CP932 form")
            << "translations.txt" << QByteArray("ja-Hrkt,こうだい") << QByteArray("ja-Hrkt,こう다이") << route
            << "feed/translations.txt:79: 停留所「工大」(0391_A)の読み「こう다이」の 3 文字目「다」(U+B2E4) は Shift_JIS (CP932) にない文字です。";
        QTest::newRow("stop sequence not a number")
            << "stop_times.txt" << QByteArray("0384_A,2,") << QByteArray("0384_A,二,") << route
            << "feed/stop_times.txt:3:5: stop_sequence「二」が整数ではありません。";
        QTest::newRow("stop not in stops.txt")
            << "stop_times.txt" << QByteArray("0384_A,2,") << QByteArray("9999_Z,2,") << route
            << "feed/stop_times.txt:3: 停留所 ID「9999_Z」が stops.txt にありません。";
        QTest::newRow("pattern out of range") << "routes.txt" << QByteArray() << QByteArray()
                                              << route + QStringList{"--pattern", "2"}
                                              << "路線「100310」のパターンは 1〜1 です（2 は指定できません）。";
        QTest::newRow("unknown trip") << "routes.txt" << QByteArray() << QByteArray()
                                      << route + QStringList{"--trip", "nope"}
                                      << "feed/trips.txt: 便「nope」がありません。";
        // 39 + 112 = 151 stops, one more than the fare data can hold. Unlike the 61 stops above,
        // which are written with a warning, this is refused.
        QTest::newRow("151 stops") << "stop_times.txt" << QByteArray() << extraStops(112) << route
                                   << "路線「100310」のパターン 1 は停留所が 151 あります。運賃データに入るのは 150 までです。";
        QTest::newRow("header of 100 000 fields")
            << "stops.txt" << QByteArray("stop_id,") << QByteArray("stop_id,") + QByteArray(100000, ',') << route
            << "feed/stops.txt:1: 1 行の欄が多すぎます（200 欄まで読みます）。";
        // The same deleted rule only gives a warning and a fare of 0 without --strict.
        QTest::newRow("strict with a missing fare")
            << "fare_rules.txt" << QByteArray("k_210,100310,0123_B,0122_A,\r\n") << QByteArray()
            << route + QStringList{"--strict"}
            << "1 組の停留所の間に運賃がありません（--strict）。\n"
               "運賃がありません: 整理券 38 「入江臨海公園」(0123_B) → 39 「室蘭フェリーターミナル」(0122_A)";
    }

    // A message naming the file and line, exit status 1 and no output at all.
    void refusals()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, replace);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString feed = copyFeed(dir);
        const QString path = QDir(feed).filePath(table);
        if (replace == "-" || replace == "|") {
            QVERIFY(QFile::remove(path));
            if (replace == "|")
                QCOMPARE(QProcess::execute("mkfifo", {path}), 0);
        } else if (find.isEmpty())
            writeFile(path, readFile(path) + replace);
        else {
            const QByteArray before = readFile(path);
            // Makes sure the text is there to be changed. Otherwise the tool would run on an
            // unchanged feed, and the row would no longer test its case.
            QVERIFY(before.contains(find));
            // replace() changes the array in place and at every occurrence, so `find` has to be
            // long enough to match only the intended spot.
            writeFile(path, QByteArray(before).replace(find, replace));
        }

        // The folder exists before the run, so the last check is about what the tool puts into it,
        // not about whether it creates it.
        QDir().mkpath(dir.filePath("out"));
        const Hy3ToolRun run = runHy3tool(QStringList{"gtfs", "feed"} + args + QStringList{"--number", "310", "--out", "out"},
                                dir.path());
        // The whole error stream must equal the message, so no warning may come before the
        // refusal.
        QCOMPARE(run.err, message + u'\n');
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(QDir(dir.filePath("out")).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGtfsImport)
#include "test_gtfs_import.moc"
