// An import of every pattern of a feed stopped part way and run again: the folder ends as
// a run never stopped leaves it, the same numbers on the same routes, byte for byte.
#include "gtfs/FeedRoutes.h"
#include "gtfs/GtfsFeed.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "Hy3ToolRun.h"

#include <csignal>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A feed of 16 routes, 40 patterns: each route runs out (4 to 6 stops, 3 trips) and back
// (2 trips), every other one a short working too (1 trip). Short names repeat ("1" to
// "6"; every fourth route has none), so that numbers depend on which pattern asks first.
void writeFeed(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray routes = "route_id,route_short_name,route_long_name\n";
    QByteArray trips = "route_id,service_id,trip_id,trip_headsign,direction_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    QByteArray stops = "stop_id,stop_name,zone_id\n";
    for (int s = 0; s < 6; ++s)
        stops += QStringLiteral("S%1,停留所%1,Z%1\n").arg(s).toUtf8();
    for (int r = 0; r < 16; ++r) {
        const QByteArray id = "R" + QByteArray::number(r);
        routes += id + ',' + (r % 4 == 3 ? QByteArray() : QByteArray::number(r % 6 + 1)) + ",線" + QByteArray::number(r) + '\n';
        QList<int> out;
        for (int s = 0; s < 4 + r % 3; ++s)
            out << s;
        QList<int> back(out.rbegin(), out.rend());
        const QList<std::tuple<QByteArray, QList<int>, int>> patterns = {
            {"o", out, 3}, {"b", back, 2}, {"s", out.mid(0, 2), r % 2 == 0 ? 1 : 0}};
        for (const auto &[kind, sequence, count] : patterns)
            for (int t = 0; t < count; ++t) {
                const QByteArray trip = id + kind + QByteArray::number(t);
                trips += id + ",w," + trip + ",停留所" + QByteArray::number(sequence.last()) + ','
                       + (kind == "b" ? "1" : "0") + '\n';
                for (int i = 0; i < sequence.size(); ++i) {
                    const QByteArray at = QByteArray::number(7 + t) + ':' + QByteArray::number(10 + i) + ":00";
                    times += trip + ',' + at + ',' + at + ",S" + QByteArray::number(sequence[i]) + ','
                           + QByteArray::number(i + 1) + '\n';
                }
            }
    }
    const QList<std::pair<QString, QByteArray>> tables = {
        {"routes.txt", routes}, {"trips.txt", trips}, {"stop_times.txt", times}, {"stops.txt", stops},
        {"fare_attributes.txt", "fare_id,price,currency_type\nf1,200,JPY\n"},
        {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\nf1,,,\n"}};
    for (const auto &[name, text] : tables)
        writeFile(QDir(folder).filePath(name), text);
}

// Every file in `folder`, hidden ones too, by name.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

// An output folder holding a file of the user's own, under a number the feed would take.
QString outputFolder(const QTemporaryDir &dir, const QString &name)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath("2.hy3"), "mine");
    return folder;
}

// Every pattern of the feed into `out`, numbered as hy3tool gtfs --all numbers them;
// `afterEach` is called after each pattern is done.
int importAll(const QString &feed, const QString &out, const std::function<void()> &afterEach = {})
{
    GtfsImport::Batch batch(std::make_unique<GtfsFeed>(feed));
    const QList<FeedRoutes::PatternRef> chosen = FeedRoutes::chosenPatterns(batch.listing(), false);
    const QList<int> numbers =
        FeedRoutes::proposedNumbers(batch.listing(), chosen, FeedRoutes::takenNumbers(out, true));
    return FeedRoutes::importAll(batch, chosen, numbers, {out, out}, {}, [&](const FeedRoutes::Made &) {
        if (afterEach)
            afterEach();
    });
}

struct Stopped
{
};

} // namespace

class TestInterruptedImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { setFileSetBeforeCommit({}); }
    void cleanup() { setFileSetBeforeCommit({}); }

    // Stopped at one of a route's renames (the file set's hook), with one of our
    // temporary files left as a killed run leaves it, then run again.
    void stoppedAndRunAgain_data()
    {
        QTest::addColumn<int>("route");  // the routes finished before the stop
        QTest::addColumn<int>("rename"); // which rename of the route's file set it stops at
        QTest::newRow("the first route's first rename") << 0 << 1;
        QTest::newRow("the 7th route, after routes.csv") << 6 << 2;
        QTest::newRow("the 21st route's last rename") << 20 << 4;
        QTest::newRow("the last route's first rename") << 39 << 1;
    }

    void stoppedAndRunAgain()
    {
        QFETCH(int, route);
        QFETCH(int, rename);
        QTemporaryDir dir;
        writeFeed(dir.filePath("feed"));
        const QString clean = outputFolder(dir, "clean");
        QCOMPARE(importAll(dir.filePath("feed"), clean), 0);
        QCOMPARE(filesIn(clean).size(), 1 + 1 + 40 * 3); // the user's file, routes.csv, 40 routes

        const QString stopped = outputFolder(dir, "stopped");
        int done = 0;
        int renames = 0;
        setFileSetBeforeCommit([&](const QString &) {
            if (done == route && ++renames == rename)
                throw Stopped{};
        });
        bool wasStopped = false;
        try {
            importAll(dir.filePath("feed"), stopped, [&] {
                ++done;
                renames = 0;
            });
        } catch (const Stopped &) {
            wasStopped = true;
        }
        setFileSetBeforeCommit({});
        QVERIFY(wasStopped);
        QCOMPARE(done, route);
        QVERIFY(filesIn(stopped) != filesIn(clean));
        writeFile(QDir(stopped).filePath(".7.hy3.fb207-tmp-0badf00d"), "half");

        QCOMPARE(importAll(dir.filePath("feed"), stopped), 0);
        QCOMPARE(filesIn(stopped), filesIn(clean));
        QCOMPARE(filesIn(stopped).value("2.hy3"), QByteArray("mine"));
    }

    // hy3tool itself killed (SIGKILL) once it has reported a route chosen at random, then
    // run again: the same files as a run never killed.
    void killedAndRunAgain()
    {
        QTemporaryDir dir;
        writeFeed(dir.filePath("feed"));
        const QStringList args = {"gtfs", "feed", "--all", "--out"};
        outputFolder(dir, "clean");
        QCOMPARE(runHy3tool(args + QStringList{"clean"}, dir.path()).exitCode, 0);

        const QString killed = outputFolder(dir, "killed");
        const int reported = int(QRandomGenerator::global()->bounded(1, 40));
        const QByteArray seen = QStringLiteral("(killed after %1 routes were reported)").arg(reported).toUtf8();
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(HY3TOOL_PATH), args + QStringList{"killed"});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        while (out.count('\n') < reported && process.state() == QProcess::Running) {
            if (!process.waitForReadyRead(30000))
                break;
            out += process.readAllStandardOutput();
        }
        if (process.state() == QProcess::Running && process.processId() > 0)
            ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(30000));

        const Hy3ToolRun again = runHy3tool(args + QStringList{"killed"}, dir.path());
        QVERIFY2(again.exitCode == 0, seen.constData());
        QVERIFY2(filesIn(dir.filePath("killed")) == filesIn(dir.filePath("clean")), seen.constData());
    }
};

QTEST_GUILESS_MAIN(TestInterruptedImport)
#include "test_interrupted_import.moc"
