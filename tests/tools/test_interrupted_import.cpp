// An import of every pattern of a feed stopped part way and run again: the folder ends as
// a run never stopped leaves it, the same numbers on the same routes, byte for byte.
#include "gtfs/FeedRoutes.h"
#include "gtfs/GtfsFeed.h"
#include "fare/RoutesCsv.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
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

// Every pattern of the feed into `out`, numbered as hy3tool gtfs --all numbers them, with
// routes put in place in groups of `groupBytes`; `reported` is told of each pattern done.
int importAll(const QString &feed, const QString &out, qsizetype groupBytes,
              const std::function<void(const FeedRoutes::Made &)> &reported = {})
{
    GtfsImport::Batch batch(std::make_unique<GtfsFeed>(feed));
    const QList<FeedRoutes::PatternRef> chosen = FeedRoutes::chosenPatterns(batch.listing(), false);
    const QList<int> numbers =
        FeedRoutes::proposedNumbers(batch.listing(), chosen, FeedRoutes::takenNumbers(out, true));
    FeedRoutes::Hooks hooks;
    hooks.groupBytes = groupBytes;
    hooks.report = reported;
    return FeedRoutes::importAll(batch, FeedRoutes::jobsOf(batch.listing(), chosen, numbers), {out, out}, {}, hooks);
}

// The numbers routes.csv lists.
QSet<QString> listed(const QMap<QString, QByteArray> &files)
{
    QSet<QString> numbers;
    for (const RoutesCsv::Entry &entry : RoutesCsv::read(files.value(RoutesCsv::kFileName), RoutesCsv::kFileName))
        numbers << entry.number;
    return numbers;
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

    // Stopped at one of the renames of a group's file set (the file set's hook), with one
    // of our temporary files left as a killed run leaves it, then run again. Routes are
    // put in place in groups as large as routes.csv (the first a route alone), of 8 KiB of
    // files, or all in one group.
    void stoppedAndRunAgain_data()
    {
        QTest::addColumn<int>("groupBytes");
        QTest::addColumn<int>("listWrite"); // which write of routes.csv it stops at or after (-1: the last)
        QTest::addColumn<int>("after");     // the renames after that write's own (-1: the last before the next)
        QTest::newRow("as routes.csv, the first rename") << 0 << 1 << 0;
        QTest::newRow("as routes.csv, the 7th group after routes.csv") << 0 << 7 << 1;
        QTest::newRow("as routes.csv, the 21st group's last rename") << 0 << 21 << -1;
        QTest::newRow("as routes.csv, the last group's routes.csv") << 0 << -1 << 0;
        QTest::newRow("groups, the first rename") << 8192 << 1 << 0;
        QTest::newRow("groups, the second group after routes.csv") << 8192 << 2 << 1;
        QTest::newRow("groups, the second group's last rename") << 8192 << 2 << -1;
        QTest::newRow("groups, the last group's routes.csv") << 8192 << -1 << 0;
        QTest::newRow("one group, its routes.csv") << int(RouteStore::Writer::kGroupBytes) << 1 << 0;
        QTest::newRow("one group, half way") << int(RouteStore::Writer::kGroupBytes) << 1 << 60;
        QTest::newRow("one group, the last rename") << int(RouteStore::Writer::kGroupBytes) << 1 << -1;
    }

    void stoppedAndRunAgain()
    {
        QFETCH(int, groupBytes);
        QFETCH(int, listWrite);
        QFETCH(int, after);
        QTemporaryDir dir;
        writeFeed(dir.filePath("feed"));
        // The renames of a run never stopped, in order.
        const QString clean = outputFolder(dir, "clean");
        QStringList renames;
        setFileSetBeforeCommit([&](const QString &path) { renames << QFileInfo(path).fileName(); });
        QCOMPARE(importAll(dir.filePath("feed"), clean, groupBytes), 0);
        setFileSetBeforeCommit({});
        const QMap<QString, QByteArray> cleanFiles = filesIn(clean);
        QCOMPARE(cleanFiles.size(), 1 + 1 + 40 * 3); // the user's file, routes.csv, 40 routes
        QList<int> listWrites;
        for (int i = 0; i < renames.size(); ++i)
            if (renames[i] == RoutesCsv::kFileName)
                listWrites << i;
        QCOMPARE(renames.size(), listWrites.size() + 40 * 3);
        // routes.csv is written once a group, fewer times than there are routes, or once in all.
        if (groupBytes == RouteStore::Writer::kGroupBytes)
            QCOMPARE(listWrites.size(), 1);
        else
            QVERIFY2(listWrites.size() > 2 && listWrites.size() < 40, qPrintable(QString::number(listWrites.size())));

        const int group = listWrite < 0 ? int(listWrites.size()) - 1 : listWrite - 1;
        const int next = group + 1 < listWrites.size() ? listWrites[group + 1] : int(renames.size());
        const int stopAt = after < 0 ? next - 1 : listWrites[group] + after;
        QVERIFY(stopAt < next);
        const QString stopped = outputFolder(dir, "stopped");
        int seen = 0;
        setFileSetBeforeCommit([&](const QString &) {
            if (seen++ == stopAt)
                throw Stopped{};
        });
        QSet<QString> reported;
        bool wasStopped = false;
        try {
            importAll(dir.filePath("feed"), stopped, groupBytes, [&](const FeedRoutes::Made &made) {
                QVERIFY(made.written());
                reported << made.entry.number;
            });
        } catch (const Stopped &) {
            wasStopped = true;
        }
        setFileSetBeforeCommit({});
        QVERIFY(wasStopped);

        // Left behind: every file is whole, as the run never stopped writes it, and routes.csv
        // lists every route with a file in place, and every route reported.
        const QMap<QString, QByteArray> files = filesIn(stopped);
        QVERIFY(files != cleanFiles);
        const QSet<QString> numbers = listed(files);
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (file.key() == RoutesCsv::kFileName || file.key() == "2.hy3")
                continue;
            QCOMPARE(file.value(), cleanFiles.value(file.key()));
            qsizetype digits = 0;
            while (digits < file.key().size() && file.key()[digits].isDigit())
                ++digits;
            QVERIFY2(numbers.contains(file.key().left(digits)), qPrintable(file.key()));
        }
        for (const QString &number : std::as_const(reported))
            QVERIFY2(files.contains(number + ".hy3") && numbers.contains(number), qPrintable(number));

        writeFile(QDir(stopped).filePath(".7.hy3.fb207-tmp-0badf00d"), "half");
        QCOMPARE(importAll(dir.filePath("feed"), stopped, groupBytes), 0);
        QCOMPARE(filesIn(stopped), cleanFiles);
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
