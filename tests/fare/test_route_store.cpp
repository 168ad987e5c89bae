// A route as one set of files: what RouteStore writes and reads back, the announcements
// made from the route, and routes.csv kept in step with the files.
#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "fare/TapeFile.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
// comparison in the test that asked for it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A route of the given stops, the fare from each earlier stop 10 yen a stop.
RouteData route(const QString &number, const QStringList &names)
{
    RouteData r;
    r.number = number;
    for (int j = 0; j < names.size(); ++j) {
        FareRow row;
        row.Chimei = names[j];
        // Ticket numbers start at 1 while the fare columns start at 0, so column k holds the fare
        // from the stop with ticket k + 1.
        row.SeiriNum = qint16(j + 1);
        // Only the columns of earlier stops are filled: the first stop gets none, and the third (j
        // = 2) gets Col[0] = 20 and Col[1] = 10.
        for (int k = 0; k < j; ++k)
            row.Col[size_t(k)] = qint16(10 * (j - k));
        r.stops.push_back(row);
    }
    return r;
}

// The lines of an announcement file, as text.
QStringList announcementLines(const RouteData &r)
{
    // Skipping empty parts drops the piece that a line end at the close of the file would leave,
    // so the list holds only real rows.
    return Cp932::decode(routeAnnouncements(r)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that touch the disk make their own temporary folder, so no files
// pass from one to another.
class TestRouteStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheSetAndReadsItBack()
    {
        QTemporaryDir dir;
        // Separate folders show which file goes where: the announcements land in tape, the fare
        // files and routes.csv in fare.
        const RouteStore::Folders folders{dir.filePath("fare"), dir.filePath("tape")};
        QDir().mkpath(folders.fare);
        QDir().mkpath(folders.tape);
        RouteData r = route("310", {"工大", "鷲別", "室蘭"});
        r.description.name = QStringLiteral("室蘭港線");
        r.description.feedRouteId = QStringLiteral("100310");
        r.description.headsign = QStringLiteral("室蘭");
        // Readings match the stops by position. The empty one makes the announcement fall back to
        // the stop's name, 鷲別, while 室蘭 is spoken as むろらん, also in the departure line, where it is
        // the headsign.
        r.description.readings = {"こうだい", "", "むろらん"};
        r.description.notes = {"運賃のない組 1"};
        RouteStore::write(folders, r);

        // The route was written as 310 and is asked for as 00310: leading zeros do not matter when
        // reading.
        QCOMPARE(RouteStore::read(folders, "00310"), r);
        const QStringList lines = Cp932::decode(readAll(QDir(folders.tape).filePath("310tp.csv"))).split("\r\n");
        QCOMPARE(lines.value(0), QStringLiteral("\"ご乗車ありがとうございます。このバスは、むろらん行きです。\",0,1"));
        QCOMPARE(lines.value(1), QStringLiteral("\"次は、鷲別です。\",1,1"));
        QCOMPARE(lines.value(2), QStringLiteral("\"次は、終点、むろらんです。\",1,1"));
        const QList<RoutesCsv::Entry> listed = RoutesCsv::readFolder(folders.fare);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first(), r.entry());
        QCOMPARE(listed.first().notes, QStringLiteral("運賃のない組 1"));
        // Nothing else is left in the folders.
        QCOMPARE(QDir(folders.fare).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"310.hy3", "310route.txt", "routes.csv"}));
    }

    void departureLine_data()
    {
        QTest::addColumn<QString>("headsign");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<QString>("line");
        const QStringList through{"川崎駅西口", "南幸町", "矢向"};
        // The first and last stops share a name, which is what makes this pattern a loop.
        const QStringList loop{"川崎駅西口", "南幸町", "川崎駅西口"};
        QTest::newRow("the last stop") << "" << "bus" << through << "このバスは、矢向行きです。";
        QTest::newRow("a headsign") << "矢向末吉橋" << "bus" << through << "このバスは、矢向末吉橋行きです。";
        // The headsign already ends in 行, so only き is added, not a second 行. The empty vehicle
        // here is announced as a bus.
        QTest::newRow("a headsign that says 行") << "矢向行" << "" << through << "このバスは、矢向行きです。";
        // A headsign ending in 循環, like one ending in 回り below, is spoken as it stands, without
        // 行き.
        QTest::newRow("a loop's headsign") << "矢向末吉橋循環" << "bus" << loop << "このバスは、矢向末吉橋循環です。";
        QTest::newRow("a headsign of 回り") << "市内右回り" << "bus" << through << "このバスは、市内右回りです。";
        // With no headsign to use, a loop is named after its last stop with 循環 added, since 行き
        // would name the stop the ride starts from.
        QTest::newRow("a loop without a headsign") << "" << "bus" << loop << "このバスは、川崎駅西口循環です。";
        QTest::newRow("a tram") << "" << "tram" << through << "この電車は、矢向行きです。";
        QTest::newRow("a train") << "矢向" << "rail" << through << "この電車は、矢向行きです。";
    }

    void departureLine()
    {
        QFETCH(QString, headsign);
        QFETCH(QString, vehicle);
        QFETCH(QStringList, stops);
        QFETCH(QString, line);
        RouteData r = route("1", stops);
        r.description.headsign = headsign;
        r.description.vehicle = vehicle;
        QCOMPARE(announcementLines(r).value(0),
                 QStringLiteral("\"ご乗車ありがとうございます。%1\",0,1").arg(line));
    }

    void announcementsAreOneRowAStop()
    {
        // A reading with line ends or a double quote stays one row of the file.
        RouteData r = route("1", {"駅前", "本町", "港"});
        // The carriage return comes back as a space and the double quotes as full-width ones; left
        // as they were, they could break the row or close its quoted field early.
        r.description.readings = {"", "ほん\rまち", "\"みなと\""};
        const QByteArray bytes = routeAnnouncements(r);
        // Three stops give three rows because the first stop has the departure line in place of a
        // 次は row.
        QCOMPARE(countTapeLines(Cp932::decode(bytes)), 3);
        const TapeFileRead read = readTapeFile(bytes);
        // QCOMPARE leaves the test on a mismatch, so the table below is dereferenced only after a
        // read without error.
        QCOMPARE(read.error, TapeFileError::None);
        const std::vector<TapeRow> &rows = *read.table;
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[1].text, QStringLiteral("次は、ほん まちです。"));
        QCOMPARE(rows[2].text, QStringLiteral("次は、終点、＂みなと＂です。"));

        // Hangul has no code in CP932, so encoding the line must fail with an exception, not write
        // a substitute character.
        r.description.headsign = QStringLiteral("港한");
        QVERIFY_THROWS_EXCEPTION(AppError, routeAnnouncements(r));
    }

    void oneNumberTwiceListsTheLastRoute()
    {
        QTemporaryDir dir;
        const RouteStore::Folders folders{dir.path(), dir.path()};
        RouteData first = route("5", {"駅前", "港"});
        first.description.name = QStringLiteral("港線");
        RouteData other = route("6", {"駅前", "岬"});
        RouteData second = route("5", {"本町", "岬"});
        second.description.name = QStringLiteral("岬線");
        // Route 6 is written between the two routes numbered 5, so the last write has to replace
        // an earlier row and leave 6 alone.
        for (const RouteData &r : {first, other, second})
            RouteStore::write(folders, r);
        const QList<RoutesCsv::Entry> listed = RoutesCsv::readFolder(dir.path());
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].name, QStringLiteral("岬線"));
        QCOMPARE(listed[0].firstStop, QStringLiteral("本町"));
        QCOMPARE(listed[1].number, QStringLiteral("6"));
        QCOMPARE(RouteStore::read(folders, "5").stops, second.stops);
    }

    void stoppedAfterTheListNamesTheRoute()
    {
        // Stopped once routes.csv is in place: it names the route, whose files are still
        // the old ones (so the next run redoes the number as its own), and no temporary
        // file is left.
        QTemporaryDir dir;
        const RouteStore::Folders folders{dir.path(), dir.path()};
        RouteStore::write(folders, route("1", {"駅前", "港"}));
        const QByteArray oldFare = readAll(dir.filePath("1.hy3"));
        int commits = 0;
        // The hook runs before each file is put in place. The first call lets routes.csv through
        // and the second throws, so the route's own files are never replaced.
        setFileSetBeforeCommit([&](const QString &) {
            if (++commits == 2)
                throw AppError(AppError::PathFileAccess, QStringLiteral("stopped"));
        });
        RouteData again = route("1", {"本町", "岬", "灯台"});
        again.description.name = QStringLiteral("灯台線");
        QVERIFY_THROWS_EXCEPTION(AppError, RouteStore::write(folders, again));
        // The hook holds a reference to the local commits, so it is cleared before this test ends
        // and before other tests write.
        setFileSetBeforeCommit({});
        QCOMPARE(RoutesCsv::readFolder(dir.path()).value(0).name, QStringLiteral("灯台線"));
        QCOMPARE(readAll(dir.filePath("1.hy3")), oldFare);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"1.hy3", "1route.txt", "1tp.csv", "routes.csv"}));
    }

    void rowsThatCannotBeReadAreNamed()
    {
        // A row the user typed into routes.csv is kept through a route's write, and named
        // before the run so that it is not lost without a word.
        QTemporaryDir dir;
        const RouteStore::Folders folders{dir.path(), dir.path()};
        QVERIFY(RouteStore::keptRowNotices(dir.path()).isEmpty());
        QFile csv(dir.filePath("routes.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // メモ is no route number, so that row is unreadable; row 3 reads normally, which is why a
        // single notice is expected.
        csv.write("系統番号,路線ID,路線名\r\nメモ,あとで直す,\r\n3,R3,岬線\r\n");
        csv.close();
        const QStringList notices = RouteStore::keptRowNotices(dir.path());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(QStringLiteral("系統番号「メモ」の行は読めません")), qPrintable(notices[0]));
        RouteStore::write(folders, route("4", {"駅前", "港"}));
        QCOMPARE(RouteStore::keptRowNotices(dir.path()), notices);
    }

    void refusals()
    {
        QTemporaryDir dir;
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A folder under a plain file cannot be made: the message names it.
        const QString under = dir.filePath("plain/routes");
        const std::optional<QString> message = RouteStore::unwritableFolder(under);
        QVERIFY(message);
        QVERIFY2(message->contains(QDir::toNativeSeparators(under)), qPrintable(*message));
        // No message means the folder can be used. The check creates missing folders on the way,
        // as the next line confirms.
        QVERIFY(!RouteStore::unwritableFolder(dir.filePath("new/routes")));
        QVERIFY(QDir(dir.filePath("new/routes")).exists());

        const RouteStore::Folders folders{dir.path(), dir.path()};
        QVERIFY_THROWS_EXCEPTION(AppError, RouteStore::read(folders, "9"));
        QVERIFY_THROWS_EXCEPTION(AppError, RouteStore::write(folders, route("", {"駅前"})));
        QVERIFY_THROWS_EXCEPTION(AppError, RouteStore::write(folders, route("007", {"駅前"})));
    }
};

// The guiless main starts a QCoreApplication, so the tests need no display. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRouteStore)
#include "test_route_store.moc"
