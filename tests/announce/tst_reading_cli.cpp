// FB-207 --reading TEXT [--route N]: the kana the speech would read, from a copy of the
// program with its own settings folder (the reading dictionary and a route beside it).
#include "fare/RouteStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString errors;
};

} // namespace

class TestReadingCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsTheKana_data();
    void printsTheKana();
    void outputThatCannotBeWrittenFails();

private:
    Run run(const QStringList &arguments, const QString &outputFile = {});

    QTemporaryDir m_copy;
};

void TestReadingCli::initTestCase()
{
    // A copy of the program keeps its settings beside it: the fare data folder (none set)
    // and the reading dictionary are that folder.
    QVERIFY(QFile::copy(QStringLiteral(FB207_PATH), m_copy.filePath(QStringLiteral("FB-207"))));
    QFile dictionary(m_copy.filePath(QStringLiteral("FB-207.readings.txt")));
    QVERIFY(dictionary.open(QIODevice::WriteOnly));
    dictionary.write("# 試し\n祝津町,しゅくづちょう\n母恋,ぼごい\n");
    dictionary.close();

    RouteData route;
    route.number = QStringLiteral("31");
    for (const char *name : {"室蘭駅", "母恋"}) {
        FareRow stop;
        stop.Chimei = QString::fromUtf8(name);
        stop.SeiriNum = qint16(route.stops.size() + 1);
        route.stops.push_back(stop);
    }
    route.description.readings = {QString(), QStringLiteral("ぼこい")};
    RouteStore::write({m_copy.path(), m_copy.path()}, route);
}

Run TestReadingCli::run(const QStringList &arguments, const QString &outputFile)
{
    QProcess program;
    if (!outputFile.isEmpty())
        program.setStandardOutputFile(outputFile);
    program.start(m_copy.filePath(QStringLiteral("FB-207")), arguments);
    Run result;
    if (!program.waitForFinished(30000))
        return result;
    result.exitCode = program.exitCode();
    result.out = QString::fromUtf8(program.readAllStandardOutput());
    result.errors = QString::fromUtf8(program.readAllStandardError());
    return result;
}

void TestReadingCli::printsTheKana_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errors"); // a part of what standard error says
    const QString line = QStringLiteral("次は、母恋です。祝津町");
    QTest::newRow("the dictionary") << QStringList{"--reading", line} << 0
                                    << "ツギワ、ボゴイデス。シュクヅチョー\n" << "";
    QTest::newRow("the route's reading before the dictionary")
        << QStringList{"--reading=" + line, "--route", "31"} << 0 << "ツギワ、ボコイデス。シュクヅチョー\n" << "";
    QTest::newRow("the analyser's") << QStringList{"--reading", "市役所前"} << 0 << "シヤクショマエ\n" << "";
    QTest::newRow("a route without fare data") << QStringList{"--reading", line, "--route", "32"} << 1 << ""
                                               << "32.hy3";
    QTest::newRow("no text") << QStringList{"--reading", " "} << 2 << "" << "--reading には読む文が要ります";
}

void TestReadingCli::printsTheKana()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, errors);
    const Run result = run(arguments);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.errors));
    QCOMPARE(result.out, out);
    QVERIFY2(result.errors.contains(errors), qPrintable(result.errors));
}

// A full disk takes the kana into the buffer and fails only at the flush: the program says so.
void TestReadingCli::outputThatCannotBeWrittenFails()
{
    const Run result = run({QStringLiteral("--reading"), QStringLiteral("母恋")}, QStringLiteral("/dev/full"));
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("/dev/full")), qPrintable(result.errors));
}

QTEST_MAIN(TestReadingCli)
#include "tst_reading_cli.moc"
