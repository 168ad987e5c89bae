/*
 * Checks what the board receives when the bus reaches a stop: cell values, date, ticket call, stop
 * name and the stops ahead, as computeBoardRefresh() derives them from a fare table, the settings,
 * the console's state and a time. lastTicket() and boardRoute(), which read the route as a whole,
 * are checked beside it. Before each test and each data row, init() builds the table, settings and
 * console state anew, so a test may change them freely. The tests of the stops ahead and of the
 * route use a small loop route of their own.
 */
#include "console/BoardRefresh.h"
#include "fare/DataIo.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include <QFileInfo>
#include <QTest>

namespace {

// A fixed time is passed in, so no result depends on the day the tests run. It is one day after
// the date init() gives the console, which lets the date modes be told apart.
const QDateTime kNow(QDate(2026, 12, 18), QTime(23, 59, 58));
// The standard board's cells.
constexpr int kStandardCells = 60;

// `k` counts cells from 1 while the list counts from 0, and it must lie within the board. A cell
// the refresh leaves alone comes back as a marker text, so it can stand in the same expected lists
// as real values.
QVariant cell(const BoardRefresh &refresh, int k)
{
    const auto &value = refresh.cells[size_t(k - 1)];
    return value ? *value : QVariant(QStringLiteral("<untouched>"));
}

} // namespace

class TestBoardRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void faresFromTheSection_data();
    void faresFromTheSection();
    void informationDigits();
    void informationDigitsOutOfRange();
    void biggerBoards_data();
    void biggerBoards();
    void lastTicketOfTheRoute();
    void dateModes_data();
    void dateModes();
    void ticketCall();
    void stopName();
    void nextStops_data();
    void nextStops();
    void routeOfTheBoard();

private:
    DataIo m_data;
    std::unique_ptr<PlainSettingsStore> m_settings;
    ConsoleRefreshState m_console;
};

// Columns of a fare row are the stop's name (1), its ticket number (2) and then ticket k's fare in
// column k + 2. Only row 2 is filled, with 100 for ticket 1 and 50 more for each ticket after it.
// The special fares must be set after the loop, which would otherwise overwrite them.
void TestBoardRefresh::init()
{
    m_data = DataIo();
    for (int k = 1; k <= kFareColumns; ++k)
        m_data.SetFareItem(2, k + 2, 100 + 50 * (k - 1));
    m_data.SetFareItem(2, 1, QStringLiteral("市役所前"));
    m_data.SetFareItem(2, 2, 7);
    m_data.SetFareItem(2, 5, -1);     // Col(3) = -1
    m_data.SetFareItem(2, 6, 20000);  // Col(4) doubles beyond 16 bits
    m_data.SetFareItem(2, 152, 3);    // Col(150)
    m_data.KeitoNo = QStringLiteral("00012");
    m_data.Kukan = 1;
    m_data.DataCount = 5;
    m_settings = std::make_unique<PlainSettingsStore>(kNow.date());
    m_console = ConsoleRefreshState{QStringLiteral("12-17-2026"), false, -1};
}

// Section n shows fares from cell n on and leaves the cells before it alone, so section 61 has
// nothing to show on 60 cells. Cell 60 gets 100 + 50 × 59 = 3050, or 6100 late at night. The -1 is
// a mark and not an amount, so it is not doubled to -2. 20000 doubles to 40000, which a signed
// 16-bit number could not hold.
void TestBoardRefresh::faresFromTheSection_data()
{
    QTest::addColumn<int>("kukan");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<QVariantList>("cells1to5"); // what cells 1..5 receive
    QTest::addColumn<QVariant>("cell60");
    const QVariant untouched(QStringLiteral("<untouched>"));
    QTest::newRow("section 1") << 1 << false << QVariantList{100, 150, -1, 20000, 300} << QVariant(3050);
    QTest::newRow("late night doubles, -1 stays") << 1 << true << QVariantList{200, 300, -1, 40000, 600}
                                                  << QVariant(6100);
    QTest::newRow("section 4 leaves cells below") << 4 << false
                                                  << QVariantList{untouched, untouched, untouched, 20000, 300}
                                                  << QVariant(3050);
    QTest::newRow("section 61: no fare cell") << 61 << false
                                              << QVariantList{untouched, untouched, untouched, untouched, untouched}
                                              << untouched;
}

void TestBoardRefresh::faresFromTheSection()
{
    QFETCH(int, kukan);
    QFETCH(bool, lateNight);
    QFETCH(QVariantList, cells1to5);
    QFETCH(QVariant, cell60);
    m_data.Kukan = qint16(kukan);
    m_console.lateNight = lateNight;
    const BoardRefresh refresh = computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(cell(refresh, k), cells1to5[k - 1]);
    QCOMPARE(cell(refresh, 60), cell60);
}

void TestBoardRefresh::informationDigits()
{
    // All four aimed at cell 2: the last one in order wins; each replaces the fare there.
    m_settings->setNumber(Setting::InfoStopOrderOn, 1);
    // Cell and column settings count from 0: the values 0, 1, 59 and 1 stand for cells 1, 2, 60
    // and 2, and column 149 for Col(150). The ticket number and the column digit thus share cell
    // 2, where the column digit is the one that stays.
    m_settings->setNumber(Setting::InfoStopOrderCell, 0);
    m_settings->setNumber(Setting::InfoStopOrderFromZero, 1);
    m_settings->setNumber(Setting::InfoSeiriNumOn, 1);
    m_settings->setNumber(Setting::InfoSeiriNumCell, 1);
    m_settings->setNumber(Setting::InfoKeitoOn, 1);
    m_settings->setNumber(Setting::InfoKeitoCell, 59);
    m_settings->setNumber(Setting::InfoColumnOn, 1);
    m_settings->setNumber(Setting::InfoColumnNo, 149);
    m_settings->setNumber(Setting::InfoColumnCell, 1);
    // Section 61 keeps fares off all 60 cells, so whatever appears comes from the information
    // digits.
    m_data.Kukan = 61;
    BoardRefresh refresh = computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow);
    QCOMPARE(cell(refresh, 1), QVariant(1));            // stop order from 0 on row 2
    QCOMPARE(cell(refresh, 2), QVariant(3));            // Col(150) over the ticket number
    QCOMPARE(cell(refresh, 60), QVariant(QStringLiteral("00012"))); // route as entered
    // The type is checked as well, since the route number must stay text to keep its leading
    // zeros.
    QCOMPARE(cell(refresh, 60).typeId(), QMetaType::QString);

    // With the column digit off, the ticket number 7 shows through in cell 2, and the stop order
    // counts from 1 again, giving 2 for row 2.
    m_settings->setNumber(Setting::InfoStopOrderFromZero, 0);
    m_settings->setNumber(Setting::InfoColumnOn, 0);
    refresh = computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow);
    QCOMPARE(cell(refresh, 1), QVariant(2));
    QCOMPARE(cell(refresh, 2), QVariant(7));
}

void TestBoardRefresh::biggerBoards_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("infoCell"); // list position of the ticket-number digit
    QTest::addColumn<QVariant>("lastCell");
    QTest::addColumn<QVariant>("infoShown");
    // Ticket k's fare, 100 + 50 (k - 1), in cell k up to the board's last cell; an
    // information digit may name any of its cells.
    QTest::newRow("90 cells") << 90 << 64 << QVariant(100 + 50 * 89) << QVariant(7);
    QTest::newRow("150 cells, Col(150)") << 150 << 149 << QVariant(3) << QVariant(7);
    // Position 64 is cell 65, past the end of this board, so the digit is dropped. The last column
    // of this row is left empty because the test does not read it.
    QTest::newRow("60 cells: cell 65 is none") << 60 << 64 << QVariant(100 + 50 * 59) << QVariant();
}

void TestBoardRefresh::biggerBoards()
{
    QFETCH(int, cells);
    QFETCH(int, infoCell);
    QFETCH(QVariant, lastCell);
    QFETCH(QVariant, infoShown);
    m_settings->setNumber(Setting::InfoSeiriNumOn, 1);
    m_settings->setNumber(Setting::InfoSeiriNumCell, infoCell);
    const BoardRefresh refresh = computeBoardRefresh(2, cells, m_data, *m_settings, m_console, kNow);
    QCOMPARE(int(refresh.cells.size()), cells);
    // On the 150-cell board the digit's place is the last cell itself, where the ticket number 7
    // must replace the fare 3.
    QCOMPARE(cell(refresh, cells), infoCell == cells - 1 ? infoShown : lastCell);
    // Cell 61 is the first one past a standard board, with 100 + 50 × 60 = 3100. A board of 60
    // cells has none, so its cell 60 is looked at instead.
    QCOMPARE(cell(refresh, 61 <= cells ? 61 : 60), QVariant(100 + 50 * ((61 <= cells ? 61 : 60) - 1)));
    if (infoCell < cells)
        QCOMPARE(cell(refresh, infoCell + 1), infoShown);
}

void TestBoardRefresh::lastTicketOfTheRoute()
{
    // Fares of row 2 run to Col(150); a route of 77 tickets has none past column 77.
    QCOMPARE(lastTicket(m_data), 150);
    // Three stops with tickets up to 77. The first r fares of row r are 0 and the others 200, so
    // the answer has to come from the highest ticket with a fare.
    DataIo route;
    route.DataCount = 3;
    for (int r = 1; r <= 3; ++r) {
        route.SetFareItem(r, 2, r);
        for (int k = 1; k <= 77; ++k)
            route.SetFareItem(r, k + 2, k <= r ? 0 : 200);
    }
    QCOMPARE(lastTicket(route), 77);
    // Ticket numbers alone count too; no route has no ticket.
    DataIo numbersOnly;
    // Not one fare is set here, so 65 can only come from the ticket number column.
    numbersOnly.DataCount = 2;
    numbersOnly.SetFareItem(2, 2, 65);
    QCOMPARE(lastTicket(numbersOnly), 65);
    QCOMPARE(lastTicket(DataIo()), 0);
}

// Each setting is one step outside its range: position 60 is cell 61, column 150 would be
// Col(151), and -1 lies before the first cell. Section 61 adds no fares, so the board must stay
// wholly untouched.
void TestBoardRefresh::informationDigitsOutOfRange()
{
    m_data.Kukan = 61;
    m_settings->setNumber(Setting::InfoSeiriNumOn, 1);
    m_settings->setNumber(Setting::InfoSeiriNumCell, 60);
    m_settings->setNumber(Setting::InfoColumnOn, 1);
    m_settings->setNumber(Setting::InfoColumnNo, 150);
    m_settings->setNumber(Setting::InfoKeitoOn, 1);
    m_settings->setNumber(Setting::InfoKeitoCell, -1);
    const BoardRefresh refresh = computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow);
    for (const auto &value : refresh.cells)
        QVERIFY(!value.has_value());
}

// The dates at print and at route set are written month-day-year. The fixed date is passed on as
// the text entered, which its slashes and its order show.
void TestBoardRefresh::dateModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("date");
    QTest::newRow("at print") << 0 << "12-18-2026";
    QTest::newRow("at route set") << 1 << "12-17-2026";
    QTest::newRow("fixed") << 2 << "2027/01/02";
}

void TestBoardRefresh::dateModes()
{
    QFETCH(int, mode);
    QFETCH(QString, date);
    // The place in this array is the mode's number in the table. All three settings are written,
    // -1 for the chosen one and 0 for the others, so a default cannot leave two modes on.
    const Setting modes[] = {Setting::DateModePrint, Setting::DateModeKeito, Setting::DateModeFixed};
    for (int i = 0; i < 3; ++i)
        m_settings->setNumber(modes[i], i == mode ? -1 : 0);
    m_settings->setText(Setting::FixedDate, QStringLiteral("2027/01/02"));
    // Without this setting there is no ticket call, and `ticket` below would be empty when it is
    // read.
    m_settings->setNumber(Setting::UseSeiriPrev, 1);
    const BoardRefresh refresh = computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow);
    QCOMPARE(refresh.dateText, date);
    QCOMPARE(refresh.ticket->dateText, date);
}

void TestBoardRefresh::ticketCall()
{
    // The ticket call is optional and stays empty until UseSeiriPrev is set.
    QVERIFY(!computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow).ticket);

    m_settings->setNumber(Setting::UseSeiriPrev, 1);
    m_settings->setText(Setting::SeiriPlgPath, QStringLiteral("/plugins/city.4SP"));
    m_console.companyIndex = 2;
    const auto ticket = computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow).ticket;
    QVERIFY(ticket);
    QCOMPARE(ticket->plugInPath, QStringLiteral("/plugins/city.4SP"));
    // A relative plug-in counts from the settings file's folder, not the working folder.
    m_settings->setText(Setting::SeiriPlgPath, QStringLiteral("plugins/city.4SP"));
    QCOMPARE(computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow).ticket->plugInPath,
             QFileInfo(SettingsFile::path()).absolutePath() + QStringLiteral("/plugins/city.4SP"));
    // `ticket` is still the result for the absolute path. The call carries the route number as a
    // number, so "00012" becomes 12, while a board cell keeps the text.
    QCOMPARE(ticket->stopName, QStringLiteral("市役所前"));
    QCOMPARE(ticket->timeText, QStringLiteral("23:59:58"));
    QCOMPARE(ticket->routeNumber, 12);
    QCOMPARE(ticket->seiriNum, qint16(7));
    QCOMPARE(ticket->stopPosition, qint16(2));
    QCOMPARE(ticket->companyIndex, qint16(2));

    // An empty route number has to give 0 and must not fail.
    m_data.KeitoNo.clear();
    QCOMPARE(computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow).ticket->routeNumber, 0);
}

// Row 301 holds no stop in this table, and the name comes back empty.
void TestBoardRefresh::stopName()
{
    QCOMPARE(computeBoardRefresh(2, kStandardCells, m_data, *m_settings, m_console, kNow).stopName,
             QStringLiteral("市役所前"));
    QCOMPARE(computeBoardRefresh(301, kStandardCells, m_data, *m_settings, m_console, kNow).stopName, QString());
}

namespace {

// A loop that passes 駅前 twice (stops 2 and 4); ticket k's fare at stop r is 10 * r + k.
DataIo loopRoute()
{
    // Ticket k is the one taken at stop k, so row r has fares for tickets 1 to r only. At stop 4,
    // ticket 2 pays 10 × 4 + 2 = 42.
    DataIo data;
    const QStringList names{QStringLiteral("車庫"), QStringLiteral("駅前"), QStringLiteral("市役所"),
                            QStringLiteral("駅前"), QStringLiteral("終点")};
    for (int r = 1; r <= int(names.size()); ++r) {
        data.SetFareItem(r, 1, names.at(r - 1));
        data.SetFareItem(r, 2, r);
        for (int k = 1; k <= r; ++k)
            data.SetFareItem(r, k + 2, 10 * r + k);
    }
    data.KeitoNo = QStringLiteral("012");
    data.Kukan = 1;
    data.DataCount = qint16(names.size());
    return data;
}

// Its description: English names and readings by stop, the second 駅前 named for its side.
RouteDescription loopDescription()
{
    // The lists follow the stops' order, stop 1 at position 0. Empty entries stand for what is not
    // known: the last stop has no English name and the third no reading, so each gap is tested
    // apart from the other.
    RouteDescription description;
    description.name = QStringLiteral("循環線");
    description.names.insert(QStringLiteral("en"), {QStringLiteral("Depot"), QStringLiteral("Station"),
                                                    QStringLiteral("City Hall"), QStringLiteral("Station East"),
                                                    QString()});
    description.readings = {QStringLiteral("しゃこ"), QStringLiteral("えきまえ"), QString(),
                            QStringLiteral("えきまえ"), QStringLiteral("しゅうてん")};
    return description;
}

} // namespace

// At most three stops ahead are listed: from stop 1 of 5 the last one is missing. The fare is that
// of the current section's ticket, so section 1 pays 31 at stop 3 and section 3 pays 43 at stop 4;
// late at night 31 becomes 62. The two stops of the same name get different English names, which
// shows that the description is matched by position and not by name.
void TestBoardRefresh::nextStops_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kukan");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<bool>("described");
    // name/English/reading/fare of each next stop, nearest first.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("from the start") << 1 << 1 << false << true
        << QStringList{"駅前/Station/えきまえ/21", "市役所/City Hall//31", "駅前/Station East/えきまえ/41"};
    QTest::newRow("no description") << 1 << 1 << false << false
        << QStringList{"駅前///21", "市役所///31", "駅前///41"};
    QTest::newRow("near the end") << 4 << 1 << false << true << QStringList{"終点//しゅうてん/51"};
    QTest::newRow("at the end") << 5 << 1 << false << true << QStringList{};
    QTest::newRow("late night") << 2 << 1 << true << true
        << QStringList{"市役所/City Hall//62", "駅前/Station East/えきまえ/82", "終点//しゅうてん/102"};
    QTest::newRow("from section 3") << 3 << 3 << false << true
        << QStringList{"駅前/Station East/えきまえ/43", "終点//しゅうてん/53"};
}

void TestBoardRefresh::nextStops()
{
    QFETCH(int, row);
    QFETCH(int, kukan);
    QFETCH(bool, lateNight);
    QFETCH(bool, described);
    QFETCH(QStringList, expected);

    DataIo data = loopRoute();
    data.Kukan = qint16(kukan);
    m_console.lateNight = lateNight;
    // Without a description an empty one is passed, and names and readings must then come out
    // empty while stops and fares stay the same.
    const BoardRefresh refresh = computeBoardRefresh(row, kStandardCells, data, *m_settings, m_console, kNow,
                                                     described ? loopDescription() : RouteDescription());
    QCOMPARE(refresh.row, row);
    QCOMPARE(refresh.stop.name, data.row(row).Chimei);
    // value() gives an empty text when the list is missing or too short, so the expectation also
    // holds for a stop without an English name.
    QCOMPARE(refresh.stop.names.value(QStringLiteral("en")),
             described ? loopDescription().names.value(QStringLiteral("en")).value(row - 1) : QString());
    QStringList stops;
    // Each stop is folded into one line of text, so a failure shows the whole stop. A stop without
    // a fare would read "-", which differs from a fare of 0.
    for (const BoardStop &stop : refresh.nextStops)
        stops << QStringLiteral("%1/%2/%3/%4").arg(stop.name, stop.names.value(QStringLiteral("en")), stop.reading,
                                                   stop.fare ? QString::number(*stop.fare) : QStringLiteral("-"));
    QCOMPARE(stops, expected);
}

// The first ticket is the section, 2, and the last is 5, the highest one the loop's table knows. A
// headsign in the description takes the place of the last stop's name as the destination.
void TestBoardRefresh::routeOfTheBoard()
{
    DataIo data = loopRoute();
    data.Kukan = 2;
    BoardRoute route = boardRoute(data, RouteDescription());
    // Without a description the route goes to its last stop.
    QCOMPARE(route.number, QStringLiteral("012"));
    QCOMPARE(route.destination, QStringLiteral("終点"));
    QCOMPARE(route.firstTicket, 2);
    QCOMPARE(route.lastTicket, 5);
    RouteDescription description = loopDescription();
    description.headsign = QStringLiteral("駅前循環");
    route = boardRoute(data, description);
    QCOMPARE(route.name, QStringLiteral("循環線"));
    QCOMPARE(route.destination, QStringLiteral("駅前循環"));
    // Without a route in the table the description alone counts for nothing: the result equals an
    // empty BoardRoute, with no name or headsign.
    QCOMPARE(boardRoute(DataIo(), description), BoardRoute());
}

QTEST_GUILESS_MAIN(TestBoardRefresh)
#include "test_board_refresh.moc"
