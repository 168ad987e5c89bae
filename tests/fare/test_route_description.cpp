// The route description of ours: what a file gives, what a damaged one still gives, and
// writing and reading back.
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"

#include <QTemporaryDir>
#include <QTest>

class TestRouteDescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("headsign");
        QTest::addColumn<QList<int>>("stopSeconds");
        // The seconds may be missing and the hour may have one digit: 06:55:00 is 6 * 3600 + 55 *
        // 60 = 24900, and 7:05 is 25500.
        QTest::newRow("whole") << QByteArray("# FB-207 route description\noperator=道南バス\nheadsign=室蘭\n"
                                             "time=06:55:00\ntime=7:05\n")
                               << "道南バス" << "室蘭" << QList<int>{24900, 25500};
        // Hours go on past 24 for a trip that runs over midnight: 25:10:30 is 90630 seconds.
        // Spaces around keys and values are dropped.
        QTest::newRow("CR LF, spaces, unknown keys") << QByteArray("colour=red\r\n operator = A \r\ntime= 25:10:30 \r\n")
                                                     << "A" << "" << QList<int>{90630};
        // Each bad line still adds an entry, -1, so that the times after it stay with their own
        // stops. 24:60 fails by its minutes and 48:00 by its hours.
        QTest::newRow("bad times stand as unknown") << QByteArray("time=-\ntime=24:60\ntime=x\ntime=48:00\ntime=1:2:3:4\n")
                                                    << "" << "" << QList<int>{-1, -1, -1, -1, -1};
        // An empty key, a line without "=" and a "#" line add nothing, and the last line counts
        // although no line end follows it.
        QTest::newRow("lines without a key") << QByteArray("=x\noperator\n\n#operator=B\noperator=C")
                                             << "C" << "" << QList<int>{};
        // The literal is split after \x01 because the hex escape would otherwise take in the "c"
        // as another digit.
        QTest::newRow("control characters go") << QByteArray("headsign=a\tb\x01" "c\n") << "" << "abc"
                                               << QList<int>{};
        // Control characters have to go before the trimming; in the other order the spaces behind
        // them would stay, giving " A ".
        QTest::newRow("spaces behind control characters") << QByteArray("operator=\x01 A \x02\n") << "A" << ""
                                                          << QList<int>{};
        // Each unreadable byte becomes one replacement character, and the line is kept.
        QTest::newRow("not UTF-8") << QByteArray("operator=\xff\xfe\n") << "\uFFFD\uFFFD" << "" << QList<int>{};
        QTest::newRow("nothing") << QByteArray() << "" << "" << QList<int>{};
    }

    void parses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, operatorName);
        QFETCH(QString, headsign);
        QFETCH(QList<int>, stopSeconds);
        const RouteDescription d = parseRouteDescription(bytes);
        QCOMPARE(d.operatorName, operatorName);
        QCOMPARE(d.headsign, headsign);
        QCOMPARE(d.stopSeconds, stopSeconds);
    }

    void limits()
    {
        // A value is cut at its limit, stop times past the limit are left out.
        QByteArray bytes = "name=" + QByteArray(1000, 'n') + '\n';
        // The 400 must stay above kMaxStops, as the 1000 above kMaxTextLength, or the limits are
        // not reached.
        for (int i = 0; i < 400; ++i)
            bytes += "time=08:00\n";
        const RouteDescription d = parseRouteDescription(bytes);
        QCOMPARE(d.name.size(), RouteDescription::kMaxTextLength);
        QCOMPARE(d.stopSeconds.size(), RouteDescription::kMaxStops);
    }

    void writesAndReadsBack()
    {
        RouteDescription d;
        d.operatorName = QStringLiteral("道南バス株式会社");
        d.name = QStringLiteral("室蘭港線");
        d.headsign = QStringLiteral("室蘭フェリーターミナル");
        // The -1 in the middle must come back in its place, so an unknown time has to be written
        // as a line of its own.
        d.stopSeconds = {24900, -1, 90630};
        QTemporaryDir dir;
        const QString path = dir.filePath(routeDescriptionFileName(QString(), QStringLiteral("310")));
        QVERIFY(path.endsWith(QStringLiteral("/310route.txt")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(routeDescriptionText(d));
        // Closing flushes the buffered text, which the reader then gets through a second handle on
        // the same path.
        file.close();
        const RouteDescription back = readRouteDescription(path);
        QCOMPARE(back.operatorName, d.operatorName);
        QCOMPARE(back.name, d.name);
        QCOMPARE(back.headsign, d.headsign);
        QCOMPARE(back.stopSeconds, d.stopSeconds);
    }

    void unreadableFiles()
    {
        // Missing, a folder, too large: nothing known, and the reason.
        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("big.txt")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The good operator line comes first, so the empty name expected below shows that a file
        // past the limit is refused whole, not read up to the limit.
        big.write("operator=A\n" + QByteArray(RouteDescription::kMaxFileBytes, '#'));
        big.close();
        for (const QString &path : {dir.filePath(QStringLiteral("none.txt")), dir.path(), big.fileName()}) {
            QString error;
            const RouteDescription d = readRouteDescription(path, &error);
            QVERIFY2(!error.isEmpty(), qPrintable(path));
            QCOMPARE(d.operatorName, QString());
        }
    }
};

QTEST_MAIN(TestRouteDescription)
#include "test_route_description.moc"
