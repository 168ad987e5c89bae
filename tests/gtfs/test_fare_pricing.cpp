// The fares of a stop pattern from a feed's fare tables: a loop whose pairs of zones are
// priced once per visit, rides where no price of the feed fits, the rules that choose a
// fare, and a feed without fare tables.
#include "gtfs/FarePricing.h"
#include "gtfs/GtfsFeed.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Files = QList<std::pair<QString, QByteArray>>;

// A feed folder in `dir` holding only `tables`.
QString writeFeed(const QTemporaryDir &dir, const Files &tables)
{
    const QString folder = dir.filePath(QStringLiteral("feed"));
    QDir().mkpath(folder);
    for (const auto &[name, text] : tables) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    return folder;
}

// The stops of a pattern: ids with their zones, in order; a stop met twice is listed twice.
QList<GtfsImport::Stop> pattern(const QList<std::pair<QString, QString>> &idsAndZones)
{
    const QHash<QString, QString> names = {
        {"A", "駅前"}, {"B", "本町"}, {"C", "東町中央"}, {"D", "港"}, {"E", "岬"}};
    QList<GtfsImport::Stop> stops;
    for (const auto &[id, zone] : idsAndZones)
        stops.append({id, names.value(id), zone, QString(), 0});
    return stops;
}

// The fares of each stop after the first (ticket 1 first), "-" where there is none.
QList<QStringList> faresOf(const FarePricing::Priced &priced)
{
    QList<QStringList> rows;
    for (qsizetype j = 1; j < priced.fare.size(); ++j) {
        QStringList row;
        for (const std::optional<qint16> &fare : priced.fare[j])
            row << (fare ? QString::number(*fare) : QStringLiteral("-"));
        rows << row;
    }
    return rows;
}

// Fare ids k_<price> in yen for every price in `prices`.
QByteArray attributesFor(const QList<int> &prices)
{
    QByteArray text = "fare_id,price,currency_type\n";
    for (const int price : prices)
        text += "k_" + QByteArray::number(price) + ',' + QByteArray::number(price) + ",JPY\n";
    return text;
}

} // namespace

class TestFarePricing : public QObject
{
    Q_OBJECT

private slots:
    // A loop A B C D B C E through B and C twice, its zones met again with them: the feed
    // prices those pairs of zones once per visit (as Donan's route 106700 prices 0211_C →
    // 0221_C with k_210 and k_320). Each visit takes its own price: a ride is never dearer
    // than a longer ride around it.
    void loopPricedOncePerVisit()
    {
        QTemporaryDir dir;
        const QByteArray rules = "fare_id,route_id,origin_id,destination_id,contains_id\n"
                                 "k_170,106700,0211_C,0215_C,\n"
                                 "k_290,106700,0211_C,0215_C,\n"
                                 "k_320,106700,0211_C,0221_C,\n" // the second visit listed first
                                 "k_210,106700,0211_C,0221_C,\n"
                                 "k_250,106700,0211_C,0230_C,\n"
                                 "k_350,106700,0211_C,0240_C,\n"
                                 "k_170,106700,0215_C,0221_C,\n"
                                 "k_290,106700,0215_C,0221_C,\n"
                                 "k_210,106700,0215_C,0230_C,\n"
                                 "k_250,106700,0215_C,0215_C,\n"
                                 "k_320,106700,0215_C,0240_C,\n"
                                 "k_210,106700,0215_C,0240_C,\n"
                                 "k_170,106700,0221_C,0230_C,\n"
                                 "k_210,106700,0221_C,0215_C,\n"
                                 "k_250,106700,0221_C,0221_C,\n"
                                 "k_290,106700,0221_C,0240_C,\n"
                                 "k_170,106700,0221_C,0240_C,\n"
                                 "k_170,106700,0230_C,0215_C,\n"
                                 "k_210,106700,0230_C,0221_C,\n"
                                 "k_250,106700,0230_C,0240_C,\n";
        const GtfsFeed feed(writeFeed(dir, {{"fare_attributes.txt", attributesFor({170, 210, 250, 290, 320, 350})},
                                            {"fare_rules.txt", rules}}));
        const auto tables = FarePricing::read(feed, QStringLiteral("106700"));
        QVERIFY(tables);
        const FarePricing::Priced priced =
            FarePricing::price(*tables, QStringLiteral("106700"),
                               pattern({{"A", "0211_C"}, {"B", "0215_C"}, {"C", "0221_C"}, {"D", "0230_C"},
                                        {"B", "0215_C"}, {"C", "0221_C"}, {"E", "0240_C"}}));
        // Ticket 1 to 東町中央: 210 on the first visit, 320 on the second.
        QCOMPARE(priced.fare[2][0], std::optional<qint16>(210));
        QCOMPARE(priced.fare[5][0], std::optional<qint16>(320));
        const QList<QStringList> fares = {
            {"170"},
            {"210", "170"},
            {"250", "210", "170"},
            {"290", "250", "210", "170"},
            {"320", "290", "250", "210", "170"},
            {"350", "320", "290", "250", "210", "170"},
        };
        QCOMPARE(faresOf(priced), fares);
        QCOMPARE(priced.byVisit, 11);
        QCOMPARE(priced.unfit, QStringList());
        QCOMPARE(priced.missing, QStringList());
    }

    // A B C B, where 駅前 → 本町 (zones Z1 → Z2) is priced twice and the other pairs once.
    void noPriceFits_data()
    {
        QTest::addColumn<QList<int>>("z1z2");
        QTest::addColumn<QList<int>>("z2z2");
        QTest::addColumn<QList<QStringList>>("fares");
        QTest::addColumn<QStringList>("unfit");
        QTest::addColumn<int>("byVisit");
        QTest::newRow("cheaper than a ride within")
            << QList<int>{170, 200} << QList<int>{250}
            << QList<QStringList>{{"170"}, {"250", "200"}, {"200", "250", "170"}}
            << QStringList{"運賃が前後と合いません: 路線「R」整理券 1 「駅前」(A) → 4 「本町」(B) の運賃 170 円・200 円は、"
                           "どれもこの間で乗り降りする乗車の運賃 250 円より安いので、200 円にしました。"}
            << 2;
        QTest::newRow("dearer than a ride around")
            << QList<int>{300, 400} << QList<int>{250}
            << QList<QStringList>{{"300"}, {"250", "200"}, {"300", "250", "170"}}
            << QStringList{"運賃が前後と合いません: 路線「R」整理券 1 「駅前」(A) → 2 「本町」(B) の運賃 300 円・400 円は、"
                           "どれもこの乗車を含む乗車の運賃 250 円より高いので、300 円にしました。"}
            << 2;
        QTest::newRow("between the two")
            << QList<int>{250} << QList<int>{150, 280}
            << QList<QStringList>{{"250"}, {"250", "200"}, {"250", "280", "170"}}
            << QStringList{"運賃が前後と合いません: 路線「R」整理券 2 「本町」(B) → 4 「本町」(B) の運賃 150 円・280 円は、"
                           "どれも 200 円（この間で乗り降りする乗車の運賃）以上 250 円（この乗車を含む乗車の運賃）以下ではない"
                           "ので、280 円にしました。"}
            << 1;
    }

    // The nearest price, and a line naming the route, the ticket and the stop.
    void noPriceFits()
    {
        QFETCH(QList<int>, z1z2);
        QFETCH(QList<int>, z2z2);
        QFETCH(QList<QStringList>, fares);
        QFETCH(QStringList, unfit);
        QFETCH(int, byVisit);
        QByteArray rules = "fare_id,route_id,origin_id,destination_id\n"
                           "k_250,R,Z1,Z3\nk_200,R,Z2,Z3\nk_170,R,Z3,Z2\n";
        for (const int price : z1z2)
            rules += "k_" + QByteArray::number(price) + ",R,Z1,Z2\n";
        for (const int price : z2z2)
            rules += "k_" + QByteArray::number(price) + ",R,Z2,Z2\n";
        QTemporaryDir dir;
        const GtfsFeed feed(writeFeed(dir, {{"fare_attributes.txt", attributesFor({150, 170, 200, 250, 280, 300, 400})},
                                            {"fare_rules.txt", rules}}));
        const FarePricing::Priced priced =
            FarePricing::price(*FarePricing::read(feed, QStringLiteral("R")), QStringLiteral("R"),
                               pattern({{"A", "Z1"}, {"B", "Z2"}, {"C", "Z3"}, {"B", "Z2"}}));
        QCOMPARE(faresOf(priced), fares);
        QCOMPARE(priced.unfit, unfit);
        QCOMPARE(priced.byVisit, byVisit);
    }

    // Stops 駅前, 本町 and 東町中央 of route R (zones Z1, Z2, Z3 unless a row says).
    void rules_data()
    {
        QTest::addColumn<QByteArray>("rules"); // rows of fare_rules.txt after its header
        QTest::addColumn<QStringList>("zones");
        QTest::addColumn<QList<QStringList>>("fares");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("error"); // "%1" for the feed's folder
        const QStringList zones = {"Z1", "Z2", "Z3"};
        const QString noError;
        QTest::newRow("origin and destination over origin alone")
            << QByteArray("k_300,R,Z1,,\nk_210,R,Z1,Z2,\nk_170,R,Z2,,\n") << zones
            << QList<QStringList>{{"210"}, {"300", "170"}} << QStringList() << noError;
        QTest::newRow("origin alone over destination alone, a pair without a fare")
            << QByteArray("k_300,R,,Z2,\nk_210,R,Z1,,\n") << zones << QList<QStringList>{{"210"}, {"210", "-"}}
            << QStringList{"運賃がありません: 整理券 2 「本町」(B) → 3 「東町中央」(C)"} << noError;
        QTest::newRow("the route's rule over any route's for the same zones")
            << QByteArray("k_100,,Z1,Z2,\nk_210,R,Z1,Z2,\nk_170,R,,,\n") << zones
            << QList<QStringList>{{"210"}, {"170", "170"}} << QStringList() << noError;
        QTest::newRow("the route's rule without zones over any route's between zones")
            << QByteArray("k_100,,Z1,Z2,\nk_170,R,,,\n") << zones
            << QList<QStringList>{{"170"}, {"170", "170"}} << QStringList() << noError;
        QTest::newRow("any route's rule, another route's ignored")
            << QByteArray("k_100,,Z1,Z2,\nk_170,R,Z2,Z3,\nk_999,R9,Z1,Z2,\nk_300,R9,,,\n") << zones
            << QList<QStringList>{{"100"}, {"-", "170"}}
            << QStringList{"運賃がありません: 整理券 1 「駅前」(A) → 3 「東町中央」(C)"} << noError;
        QTest::newRow("equally specific: the cheaper")
            << QByteArray("k_210,R,Z1,Z2,\nk_170,R,Z1,Z2,\nk_300,R,,,\n") << zones
            << QList<QStringList>{{"170"}, {"300", "300"}} << QStringList() << noError;
        QTest::newRow("zones passed, the route's group over any route's")
            << QByteArray("k_300,R,,,Z1\nk_300,R,,,Z2\nk_300,R,,,Z3\nk_210,R,,,Z2\nk_210,R,,,Z3\n"
                          "k_100,,,,Z2\nk_100,,,,Z3\nk_170,R,Z1,Z2,\n")
            << zones << QList<QStringList>{{"170"}, {"300", "210"}} << QStringList() << noError;
        QTest::newRow("a stop without a zone")
            << QByteArray("k_210,R,Z1,Z3,\nk_170,,,,\n") << QStringList{"Z1", "", "Z3"}
            << QList<QStringList>{{"170"}, {"210", "170"}} << QStringList() << noError;
        QTest::newRow("a fare not in yen, not used")
            << QByteArray("k_999,R,Z3,Z1,\nk_170,R,,,\n") << zones
            << QList<QStringList>{{"170"}, {"170", "170"}} << QStringList() << noError;
        QTest::newRow("a fare not in yen, used: the earliest line's")
            << QByteArray("k_170,R,,,\nk_888,R,Z1,Z2,\nk_999,,Z1,Z2,\n") << zones << QList<QStringList>()
            << QStringList() << "%1/fare_rules.txt: 運賃 ID「k_888」の通貨 EUR は円 (JPY) ではありません。";
        QTest::newRow("fare ids not in fare_attributes.txt: the earliest line's")
            << QByteArray("k_170,R,,,\nk_404,,Z1,Z2,\nk_405,R,Z1,Z2,\n") << zones << QList<QStringList>()
            << QStringList() << "%1/fare_rules.txt:3:1: 運賃 ID「k_404」が fare_attributes.txt にありません。";
    }

    // The same whether the tables were read for the route alone or for every route.
    void rules()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QStringList, zones);
        QFETCH(QList<QStringList>, fares);
        QFETCH(QStringList, missing);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString folder =
            writeFeed(dir, {{"fare_attributes.txt", "fare_id,price,currency_type\nk_100,100,JPY\nk_170,170,JPY\n"
                                                    "k_210,210,\nk_300,300,JPY\nk_888,888,EUR\nk_999,999,USD\n"},
                            {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id\n" + rules}});
        const GtfsFeed feed(folder);
        const QList<GtfsImport::Stop> stops = pattern({{"A", zones[0]}, {"B", zones[1]}, {"C", zones[2]}});
        for (const QString &onlyRoute : {QStringLiteral("R"), QString()}) {
            const auto tables = FarePricing::read(feed, onlyRoute);
            QVERIFY(tables);
            try {
                const FarePricing::Priced priced = FarePricing::price(*tables, QStringLiteral("R"), stops);
                QVERIFY2(error.isEmpty(), qPrintable(error));
                QCOMPARE(faresOf(priced), fares);
                QCOMPARE(priced.missing, missing);
                QCOMPARE(priced.unfit, QStringList());
            } catch (const AppError &e) {
                QCOMPARE(e.description(), error.arg(folder));
            }
        }
    }

    // Neither table: nothing to price, not a failure; one alone is a broken feed.
    void readWithoutFareTables_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("error"); // "" for no tables read
        QTest::newRow("neither") << QStringList() << QString();
        QTest::newRow("no fare_rules.txt") << QStringList{"fare_attributes.txt"}
                                           << "%1/fare_rules.txt: 必要なファイルがフィードにありません。";
        QTest::newRow("no fare_attributes.txt") << QStringList{"fare_rules.txt"}
                                                << "%1/fare_attributes.txt: 必要なファイルがフィードにありません。";
    }

    void readWithoutFareTables()
    {
        QFETCH(QStringList, tables);
        QFETCH(QString, error);
        Files files = {{"stops.txt", "stop_id,stop_name\nA,駅前\n"}};
        if (tables.contains("fare_attributes.txt"))
            files.append({"fare_attributes.txt", attributesFor({170})});
        if (tables.contains("fare_rules.txt"))
            files.append({"fare_rules.txt", QByteArray("fare_id\nk_170\n")});
        QTemporaryDir dir;
        const QString folder = writeFeed(dir, files);
        const GtfsFeed feed(folder);
        try {
            QCOMPARE(FarePricing::read(feed, QString()), nullptr);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } catch (const AppError &e) {
            QCOMPARE(e.description(), error.arg(folder));
        }
    }
};

QTEST_MAIN(TestFarePricing)
#include "test_fare_pricing.moc"
