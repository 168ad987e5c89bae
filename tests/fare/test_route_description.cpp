// The route description of ours: what a file gives, what a damaged one still gives, and
// writing and reading back.
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"

#include <QTemporaryDir>

// Lets QtTest carry a RouteCredit as a table column in creditText_data. It has to stand at global
// scope, after the header that defines the type.
Q_DECLARE_METATYPE(RouteCredit)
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
        // Times become seconds after midnight: 06:55:00 is 6 * 3600 + 55 * 60 = 24900, and 7:05,
        // with one hour digit and no seconds, is 25500. The line starting with # adds nothing.
        QTest::newRow("whole") << QByteArray("# FB-207 route description\noperator=道南バス\nheadsign=室蘭\n"
                                             "time=06:55:00\ntime=7:05\n")
                               << "道南バス" << "室蘭" << QList<int>{24900, 25500};
        // Hours may pass 24 for a trip that runs on after midnight: 25:10:30 is 90000 + 630 =
        // 90630. Spaces around key and value are dropped, and so is the CR.
        QTest::newRow("CR LF, spaces, unknown keys") << QByteArray("colour=red\r\n operator = A \r\ntime= 25:10:30 \r\n")
                                                     << "A" << "" << QList<int>{90630};
        // An unreadable time still takes its place as -1, so later times stay with their stops.
        // Minute 60 and hour 48 are out of range, and four parts are too many.
        QTest::newRow("bad times stand as unknown") << QByteArray("time=-\ntime=24:60\ntime=x\ntime=48:00\ntime=1:2:3:4\n")
                                                    << "" << "" << QList<int>{-1, -1, -1, -1, -1};
        // An empty key, a line without an equals sign, an empty line and a # line are passed over;
        // the last line counts although no newline ends it.
        QTest::newRow("lines without a key") << QByteArray("=x\noperator\n\n#operator=B\noperator=C")
                                             << "C" << "" << QList<int>{};
        // The literal is split after \x01 because the c would otherwise be read as another hex
        // digit of the escape.
        QTest::newRow("tabs become spaces, other control characters go")
            << QByteArray("headsign=a\tb\x01" "c\n") << "" << "a bc" << QList<int>{};
        // Trimming has to come after the control characters are removed: with \x01 and \x02 gone,
        // " A " still has its outer spaces.
        QTest::newRow("spaces behind control characters") << QByteArray("operator=\x01 A \x02\n") << "A" << ""
                                                          << QList<int>{};
        // Each undecodable byte gives one replacement character, and the line is kept.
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
        // The 400 times and the 1000 letters must stay above the two limits; with kMaxStops at
        // 500, say, only 400 times would come back and the comparison would fail.
        for (int i = 0; i < 400; ++i)
            bytes += "time=08:00\n";
        const RouteDescription d = parseRouteDescription(bytes);
        QCOMPARE(d.name.size(), RouteDescription::kMaxTextLength);
        QCOMPARE(d.stopSeconds.size(), RouteDescription::kMaxStops);
    }

    void perStopLists()
    {
        // Readings and names in other languages keep their places among the stops, empty
        // ones included; a key that is no language tag is skipped, and so are values that
        // are not what their key holds.
        const RouteDescription d = parseRouteDescription(
            "reading=こうだい\nreading=\nreading=わしべつ\nname.en=Kodai\nname.en=\nname.zh-Hant=工大\n"
            "name.=x\nname.e n=x\nname.en/../x=x\nvehicle=ship\ncolour=12345G\npattern=-2\ntrips=many\n");
        // The empty reading holds the second place, so わしべつ stays with the third stop.
        QCOMPARE(d.readings, (QStringList{"こうだい", "", "わしべつ"}));
        // The three malformed tags (empty, with a space, with slashes) leave no entry behind.
        QCOMPARE(d.names.keys(), (QStringList{"en", "zh-Hant"}));
        QCOMPARE(d.names.value("en"), (QStringList{"Kodai", ""}));
        // A refused value leaves its field at the default: empty text for the vehicle and colour,
        // 0 for the pattern and trips.
        QCOMPARE(d.vehicle, QString());
        QCOMPARE(d.colour, QString());
        QCOMPARE(d.pattern, 0);
        QCOMPARE(d.trips, 0);
        QVERIFY(!d.isRailVehicle());
    }

    void creditText_data()
    {
        QTest::addColumn<RouteCredit>("credit");
        QTest::addColumn<QString>("text");
        // The fields are given as publisher, address, licence and date. The text puts licence and
        // date in one pair of brackets after the publisher, and the address last.
        QTest::newRow("whole") << RouteCredit{"Code for Muroran", "https://example.jp/", "CC BY-SA 3.0", "2020-04-01"}
                               << "出典：Code for Muroran（CC BY-SA 3.0、2020-04-01） https://example.jp/";
        QTest::newRow("publisher alone") << RouteCredit{"道南バス", "", "", ""} << "出典：道南バス";
        // Without a publisher the address moves to the front, and the brackets hold just the date,
        // which is shown as written and not reformatted.
        QTest::newRow("address alone") << RouteCredit{"", "https://example.jp/", "", "20200401"}
                                       << "出典：https://example.jp/（20200401）";
        QTest::newRow("nothing") << RouteCredit{} << "";
    }

    void creditText()
    {
        QFETCH(RouteCredit, credit);
        QFETCH(QString, text);
        QCOMPARE(credit.text(), text);
    }

    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("changed");
        // Trimming the outer spaces alone does not count as a change.
        QTest::newRow("as it is") << " 駅前 " << "駅前" << false;
        // CR and LF become a space each, hence the two spaces in the expected line.
        QTest::newRow("CR LF inside") << "川崎駅\r\n西口" << "川崎駅  西口" << true;
        QTest::newRow("tab and a bell") << "本町\t二丁目\a" << "本町 二丁目" << true;
        // The newline turns into a space that is then trimmed away, yet the text still counts as
        // changed.
        QTest::newRow("a newline at the end") << "港\n" << "港" << true;
    }

    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(bool, changed);
        // Starts as the opposite of the expected answer, so the test passes only if oneLineText
        // sets the flag in both cases.
        bool wasChanged = !changed;
        QCOMPARE(oneLineText(text, &wasChanged), line);
        QCOMPARE(wasChanged, changed);
    }

    void writesAndReadsBack()
    {
        RouteDescription d;
        d.operatorName = QStringLiteral("道南バス株式会社");
        d.name = QStringLiteral("室蘭港線");
        d.headsign = QStringLiteral("室蘭フェリーターミナル");
        d.feedRouteId = QStringLiteral("100310");
        d.vehicle = QStringLiteral("tram");
        d.colour = QStringLiteral("00A040");
        d.serviceDays = QStringLiteral("平日");
        d.pattern = 2;
        d.direction = QStringLiteral("1");
        d.trips = 12;
        d.credit = {"Code for Muroran", "https://example.jp/", "CC BY-SA 3.0", "2020-04-01"};
        d.notes = QStringList{"運賃のない組 3", "名前を直した停留所 1"};
        // An unknown time in the middle and one past midnight must both survive being written as
        // text and parsed again.
        d.stopSeconds = {24900, -1, 90630};
        d.readings = QStringList{"こうだい", "", "わしべつ"};
        d.names.insert("en", {"Kodai", "", "Washibetsu"});
        QTemporaryDir dir;
        // With an empty first argument the name is the route number followed by route.txt, as the
        // next check shows.
        const QString path = dir.filePath(routeDescriptionFileName(QString(), QStringLiteral("310")));
        QVERIFY(path.endsWith(QStringLiteral("/310route.txt")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(routeDescriptionText(d));
        // Closed before reading, since buffered bytes might otherwise not be in the file yet.
        file.close();
        const RouteDescription back = readRouteDescription(path);
        QCOMPARE(back.operatorName, d.operatorName);
        QCOMPARE(back.readings, d.readings);
        QCOMPARE(back.names, d.names);
        QCOMPARE(back.credit.text(), d.credit.text());
        // Compares the whole description; the single fields come first so that a failure there
        // names the field that differs.
        QVERIFY(back == d);
        QVERIFY(back.isRailVehicle());
    }

    void unreadableFiles()
    {
        // Missing, a folder, too large: nothing known, and the reason.
        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("big.txt")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The file is 11 bytes over the limit, the length of its first line. That line is valid,
        // so an empty operatorName below shows that an oversized file is refused whole and not
        // read up to the limit.
        big.write("operator=A\n" + QByteArray(RouteDescription::kMaxFileBytes, '#'));
        big.close();
        for (const QString &path : {dir.filePath(QStringLiteral("none.txt")), dir.path(), big.fileName()}) {
            QString error;
            const RouteDescription d = readRouteDescription(path, &error);
            // The path is the failure message, because the loop runs the same check for three
            // different files.
            QVERIFY2(!error.isEmpty(), qPrintable(path));
            QCOMPARE(d.operatorName, QString());
        }
    }
};

QTEST_MAIN(TestRouteDescription)
#include "test_route_description.moc"
