// The LCD fare display driven by the console as the board is: its fare table read back
// against the fare file on every page for routes of 6, 60, 77 and 150 tickets, the pages
// that hold a ticket in use and the stop's languages taking turns on the virtual clock (and
// no timer but the clock's minute when nothing turns), 表示消去 and the backlight; the
// board window showing it for an LCD model, and its LED cells again for an LED one.
#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/BoardMenu.h"
#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LcdDisplay.h"
#include "boardmodel/BoardModelFile.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"
#include "settings/SettingsStore.h"
#include "settings/frmOption.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ticket k's fare at stop r (k <= r).
int fare(int stop, int ticket)
{
    return 100 + 10 * stop + ticket;
}

struct Ride
{
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    LcdDisplay lcd;

    // With `standIn` false the console tells the board window's own display; the stand-in
    // has `screens` screens.
    explicit Ride(int stops, bool standIn = true, int screens = 2)
        : lcd(LcdDisplay::Options{LcdStyle::black(), QSize(1920, 1080), QStringLiteral("整理券をお取りください"), 5, 3,
                                  screens})
    {
        host.setProgramFolder(dir.path());
        std::vector<FareRow> rows(static_cast<size_t>(stops));
        for (int r = 1; r <= stops; ++r) {
            rows[size_t(r - 1)].Chimei = QStringLiteral("停留所%1").arg(r);
            rows[size_t(r - 1)].SeiriNum = qint16(r);
            for (int k = 1; k <= r; ++k)
                rows[size_t(r - 1)].Col[size_t(k - 1)] = qint16(fare(r, k));
        }
        QFile file(dir.filePath(QStringLiteral("1.hy3")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Hy3File::write(rows));
        file.close();
        if (standIn)
            forms.setBoardDisplay(&lcd);
        forms.settings().setText(Setting::FareDataDir, dir.path());
        forms.ctl().setSoundPlayer([](const QString &, const QString &, bool, int) {});
    }
    void setRoute(int steps = 0)
    {
        forms.ctl().Label2(0)->setText(QStringLiteral("1"));
        forms.ctl().Label2(2)->setText(QStringLiteral("1"));
        forms.ctl().Command1_Click(1);
        for (int i = 0; i < steps; ++i)
            forms.ctl().Command2_Click(1);
    }
    // Lets the virtual clock run on: the display's timer turns its pages and names.
    void wait(int ms) { host.advance(ms); }
    // The text of the right screen's next stop.
    QString next() const
    {
        for (const LcdText &text : lcdStopTexts(lcd.state(), QSize(1920, 1080)))
            if (text.role == LcdText::Role::Next)
                return text.text;
        return {};
    }
};

} // namespace

class TestLcdDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fareTableReadsBack_data();
    void fareTableReadsBack();
    void pagesInUseTakeTurns_data();
    void pagesInUseTakeTurns();
    void idleWakesForTheMinute();
    void namesGoRound();
    void clearAndBacklight();
    void boardWindowHostsTheLcd_data();
    void boardWindowHostsTheLcd();
    void oneScreenModel();
};

void TestLcdDisplay::fareTableReadsBack_data()
{
    QTest::addColumn<int>("tickets");
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("pages");
    QTest::newRow("6") << 6 << 2 << 1;
    QTest::newRow("60") << 60 << 2 << 1;
    QTest::newRow("77") << 77 << 2 << 2;
    QTest::newRow("150") << 150 << 2 << 3;
    // One screen shared: the fare table has its left three fifths.
    QTest::newRow("6 on one screen") << 6 << 1 << 1;
    QTest::newRow("77 on one screen") << 77 << 1 << 3;
    QTest::newRow("150 on one screen") << 150 << 1 << 5;
}

void TestLcdDisplay::fareTableReadsBack()
{
    QFETCH(int, tickets);
    QFETCH(int, screens);
    QFETCH(int, pages);

    // At the last stop, where every ticket has its fare.
    Ride ride(tickets, true, screens);
    ride.setRoute(tickets - 1);
    QCOMPARE(ride.lcd.fareTable().pages, pages);
    QList<int> seen;
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(ride.lcd.state().page, p);
        const QImage screens = ride.lcd.screens();
        int ticket = 0;
        bool pageShown = pages == 1;
        for (const LcdText &text : lcdFareTexts(ride.lcd.state(), ride.lcd.fareTable())) {
            if (text.role == LcdText::Role::Page)
                pageShown = text.text == QStringLiteral("%1/%2").arg(p + 1).arg(pages);
            if (text.role == LcdText::Role::Number) {
                ticket = text.text.toInt();
                seen << ticket;
            }
            if (text.role == LcdText::Role::Fare) {
                QCOMPARE(text.text, QString::number(fare(tickets, ticket)));
                // Its digits are drawn: the box holds more than its ground.
                const QImage box = screens.copy(text.box);
                const QRgb ground = box.pixel(0, 0);
                bool ink = false;
                for (int y = 0; y < box.height() && !ink; ++y)
                    for (int x = 0; x < box.width() && !ink; ++x)
                        ink = box.pixel(x, y) != ground;
                QVERIFY2(ink, qPrintable(QString::number(ticket)));
            }
        }
        QVERIFY(pageShown);
        ride.wait(5000);
    }
    QCOMPARE(ride.lcd.state().page, 0); // round again
    QList<int> all;
    for (int t = 1; t <= tickets; ++t)
        all << t;
    QCOMPARE(seen, all);
}

void TestLcdDisplay::pagesInUseTakeTurns_data()
{
    // 150 tickets in three pages of 50; at stop s tickets 1..s have their fares.
    QTest::addColumn<int>("stop");
    QTest::addColumn<QList<int>>("pages"); // 0-based, in turn
    QTest::newRow("stop 2: page 1 alone") << 2 << QList<int>{0};
    QTest::newRow("stop 51: two pages") << 51 << QList<int>{0, 1};
    QTest::newRow("stop 149: three pages") << 149 << QList<int>{0, 1, 2};
}

// At each stop the fare table starts on its first page and turns the pages in use only,
// each for the page time; the next stop starts again from the first page.
void TestLcdDisplay::pagesInUseTakeTurns()
{
    QFETCH(int, stop);
    QFETCH(QList<int>, pages);
    Ride ride(150);
    ride.setRoute(stop - 1);
    QCOMPARE(ride.lcd.routePages(), 3);
    QCOMPARE(QList<int>(ride.lcd.pagesInUse().begin(), ride.lcd.pagesInUse().end()), pages);
    QCOMPARE(ride.lcd.pagesPending(), pages.size() > 1);
    for (int turn = 0; turn < 2 * int(pages.size()); ++turn) {
        QCOMPARE(ride.lcd.state().page, pages.at(turn % pages.size()));
        ride.wait(5000);
    }
    QVERIFY(!ride.lcd.pagesPending());
    ride.wait(5000 * int(pages.size() - 1));
    ride.forms.ctl().Command2_Click(1);
    QCOMPARE(ride.lcd.state().page, 0);
}

// With nothing to turn (before a route is set) the display's one timer waits for the clock's
// next minute alone; a stop whose name goes round in two languages wakes it at the next
// name; blank, it waits for nothing.
void TestLcdDisplay::idleWakesForTheMinute()
{
    ScriptedHost host;
    host.setNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15, 250)));
    LcdDisplay lcd(LcdDisplay::Options{});
    QCOMPARE(host.activeTimers(), 1);
    QCOMPARE(host.nextTimerMs(), std::optional<qint64>(44750));
    host.advance(44750);
    QCOMPARE(lcd.state().now.time(), QTime(9, 31));
    QCOMPARE(host.nextTimerMs(), std::optional<qint64>(44750 + 60000));

    // One page, 本町 and its romanised name.
    BoardRefresh refresh;
    refresh.row = 2;
    refresh.cells.assign(60, std::nullopt);
    refresh.cells[0] = QVariant(170);
    refresh.stop.name = refresh.stopName = QStringLiteral("本町");
    refresh.stop.names.insert(QStringLiteral("en"), QStringLiteral("Honmachi"));
    lcd.showRefresh(refresh);
    lcd.showRoute(BoardRoute{QStringLiteral("77"), QString(), QStringLiteral("終点"), 1, 6});
    QCOMPARE(lcd.pagesInUse(), std::vector<int>{0});
    QCOMPARE(host.activeTimers(), 1);
    QCOMPARE(host.nextTimerMs(), std::optional<qint64>(44750 + 3000));
    lcd.clearDisplay();
    QCOMPARE(host.activeTimers(), 0);
}

void TestLcdDisplay::namesGoRound()
{
    Ride ride(3);
    RouteDescription description;
    description.names.insert(QStringLiteral("en"), {QStringLiteral("Stop One"), QStringLiteral("Stop Two"), QString()});
    description.readings = {QStringLiteral("ていりゅうじょいち"), QString(), QString()};
    QFile text(routeDescriptionFileName(ride.dir.path() + u'/', QStringLiteral("1")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(routeDescriptionText(description));
    text.close();
    ride.setRoute();

    QCOMPARE(ride.next(), QStringLiteral("停留所1"));
    ride.wait(2999);
    QCOMPARE(ride.next(), QStringLiteral("停留所1"));
    ride.wait(1);
    QCOMPARE(ride.next(), QStringLiteral("Stop One"));
    ride.wait(3000);
    QCOMPARE(ride.next(), QStringLiteral("ていりゅうじょいち"));
    ride.wait(3000);
    QCOMPARE(ride.next(), QStringLiteral("停留所1"));
    // A step starts the next stop from its Japanese name.
    ride.wait(3000);
    ride.forms.ctl().Command2_Click(1);
    QCOMPARE(ride.next(), QStringLiteral("停留所2"));
    // The two after it, with their fares from the first ticket.
    QStringList after;
    for (const LcdText &t : lcdStopTexts(ride.lcd.state(), QSize(1920, 1080)))
        if (t.role == LcdText::Role::After || t.role == LcdText::Role::AfterFare || t.role == LcdText::Role::Message)
            after << t.text;
    QCOMPARE(after, (QStringList{QStringLiteral("停留所3"), QStringLiteral("%1円").arg(fare(3, 1)),
                                 QStringLiteral("整理券をお取りください")}));
}

void TestLcdDisplay::clearAndBacklight()
{
    Ride ride(6);
    ride.setRoute();
    // OFF, the daytime state every start is in, shows the style's own colours (its white
    // ticket numbers full white); ON1 and ON2, lit for the evening and the night, dim the
    // whole picture to 85 % and 70 %.
    auto brightest = [](const QImage &image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    };
    auto mean = [](const QImage &image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        return sum / (double(image.width()) * image.height());
    };
    ride.forms.ctl().Option4(0)->click();
    const QImage off = ride.lcd.screens();
    QCOMPARE(brightest(off), 255);
    for (const auto &[state, level] : {std::pair{1, 0.85}, std::pair{2, 0.7}}) {
        ride.forms.ctl().Option4(state)->click();
        const QImage lit = ride.lcd.screens();
        const QString seen = QStringLiteral("state %1: brightest %2, mean %3 of %4")
                                 .arg(state).arg(brightest(lit)).arg(mean(lit)).arg(mean(off));
        QVERIFY2(std::abs(brightest(lit) - 255 * level) <= 3, qPrintable(seen));
        QVERIFY2(std::abs(mean(lit) / mean(off) - level) < 0.03, qPrintable(seen));
    }
    ride.forms.ctl().Option4(0)->click();
    QCOMPARE(brightest(ride.lcd.screens()), 255);

    // 表示消去: both screens blank, then the stop again.
    ride.forms.ctl().Check1()->setChecked(true);
    const QImage blank = ride.lcd.screens();
    QImage black(blank.size(), blank.format());
    black.fill(Qt::black);
    QCOMPARE(blank, black);
    ride.forms.ctl().Check1()->setChecked(false);
    QCOMPARE(ride.next(), QStringLiteral("停留所1"));
    QVERIFY(ride.lcd.screens() != black);
}

void TestLcdDisplay::boardWindowHostsTheLcd_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("black");
    QTest::newRow("lcd-white") << "lcd-white" << false;
    QTest::newRow("lcd-black") << "lcd-black" << true;
}

// The board window with an LCD model: the console tells the LCD, whose fare table reads
// back the stop shown and which is what the board's picture shows; back on the standard
// model, the LED cells hold the fares again.
void TestLcdDisplay::boardWindowHostsTheLcd()
{
    QFETCH(QString, id);
    QFETCH(bool, black);
    Ride ride(6, false);
    Form1 &board = ride.forms.form1();
    ride.setRoute(5);
    QCOMPARE(&ride.forms.board(), static_cast<BoardDisplay *>(&board));

    // Chosen in 「盤の型」, which lists it after the LED models and checks it once chosen.
    auto entry = [&board](const QString &of) -> QAction * {
        board.menu()->fillModels();
        for (QAction *action : board.menu()->modelMenu()->actions())
            if (action->data().toString() == of)
                return action;
        return nullptr;
    };
    QVERIFY(entry(id));
    entry(id)->trigger();
    LcdDisplay *lcd = board.lcd();
    QVERIFY(lcd);
    QVERIFY(entry(id)->isChecked());
    QVERIFY(!entry(QStringLiteral("standard"))->isChecked());
    // The LED strip is hidden behind it (on X a strip shown has a window of the server's
    // own, which would stand over the LCD's left screen), at either scale.
    const ChimeiCtl_B &strip = *Form1Probe::ChimeiCtl(board);
    QVERIFY(strip.isHidden());
    board.setScale(2);
    QVERIFY(strip.isHidden());
    board.setScale(1);
    QVERIFY(strip.isHidden());
    {
        // The choice is kept: the next start shows the LCD, its strip options greyed.
        Forms next;
        next.form1().Form_Load();
        QCOMPARE(next.form1().chosenModel().id, id);
        QVERIFY(next.form1().lcd());
        QCOMPARE(&next.board(), static_cast<BoardDisplay *>(next.form1().lcd()));
        QVERIFY(!next.option().Frame1(3)->isEnabled());
        QVERIFY(ride.host.messages.isEmpty());
    }
    QCOMPARE(&ride.forms.board(), static_cast<BoardDisplay *>(lcd));
    QCOMPARE(board.chosenModel().id, id);
    QCOMPARE(lcd->state().message, QStringLiteral("整理券をお取りください"));
    // The strip's options mean nothing here: greyed, saying why.
    QVERIFY(!ride.forms.option().Frame1(3)->isEnabled());
    QVERIFY(ride.forms.option().Frame1(3)->toolTip().contains(QStringLiteral("帯")));
    // The options' lists of cells (the information digits') hold every ticket the LCD shows.
    QCOMPARE(ride.forms.option().Combo4(0)->count(), kMaxBoardTickets);
    QList<int> seen;
    int ticket = 0;
    for (const LcdText &text : lcdFareTexts(lcd->state(), lcd->fareTable())) {
        if (text.role == LcdText::Role::Number)
            seen << (ticket = text.text.toInt());
        if (text.role == LcdText::Role::Fare)
            QCOMPARE(text.text, QString::number(fare(6, ticket)));
    }
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6}));
    // The style's ground, on the board's picture as on the screens.
    QCOMPARE(qGray(lcd->screens().pixel(4, 4)) < 128, black);
    QCOMPARE(board.size(), lcd->size());
    QImage drawn(lcd->size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    lcd->render(&drawn);
    QCOMPARE(boardPicture(board), drawn);
    // A step back reaches the LCD.
    ride.forms.ctl().Command2_Click(0);
    for (const LcdText &text : lcdFareTexts(lcd->state(), lcd->fareTable())) {
        if (text.role == LcdText::Role::Number)
            ticket = text.text.toInt();
        if (text.role == LcdText::Role::Fare && ticket == 1)
            QCOMPARE(text.text, QString::number(fare(5, 1)));
    }

    board.setModel(BoardModels::standard());
    QVERIFY(!board.lcd());
    QCOMPARE(&ride.forms.board(), static_cast<BoardDisplay *>(&board));
    QCOMPARE(board.size(), BoardModels::standard().boardPixels());
    QVERIFY(!strip.isHidden());
    QVERIFY(ride.forms.option().Frame1(3)->isEnabled());
    QCOMPARE(ride.forms.option().Combo4(0)->count(), 60);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(Form1Probe::Degit(board, k)->Value().toInt(), fare(5, k));
}

// A model of one screen ("screens": 1): the board window shows one 16:9 screen, the fare
// table on its left three fifths (its fares read back and drawn there) and the next stop on
// the rest; a number of screens other than 1 or 2 is refused with the key's path.
void TestLcdDisplay::oneScreenModel()
{
    const QByteArray file = R"({"format": "fb207-board-model", "version": 1, "kind": "lcd", "id": "lcd-one",
        "name": "LCD（1 画面）", "lcd": {"style": "white", "screens": 1}})";
    QString reason;
    QVERIFY(!readBoardModel(QByteArray(file).replace("\"screens\": 1", "\"screens\": 3"), &reason));
    QVERIFY2(reason.startsWith(QStringLiteral("lcd.screens:")), qPrintable(reason));
    const auto model = readBoardModel(file, &reason);
    QVERIFY2(model, qPrintable(reason));
    QCOMPARE(model->lcd.screens, 1);

    Ride ride(6, false);
    ride.setRoute(5);
    Form1 &board = ride.forms.form1();
    board.setModel(*model);
    LcdDisplay *lcd = board.lcd();
    QVERIFY(lcd);
    QCOMPARE(board.size(), QSize(640, 360));
    const QImage screen = lcd->screens();
    QCOMPARE(screen.size(), QSize(1920, 1080));
    // Ink in a box of the screen: more than its ground.
    auto inked = [&screen](const QRect &box) {
        const QImage part = screen.copy(box);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (part.pixel(x, y) != part.pixel(0, 0))
                    return true;
        return false;
    };
    int ticket = 0;
    QList<int> seen;
    for (const LcdText &text : lcdFareTexts(lcd->state(), lcd->fareTable())) {
        if (text.role == LcdText::Role::Number)
            seen << (ticket = text.text.toInt());
        if (text.role == LcdText::Role::Fare) {
            QCOMPARE(text.text, QString::number(fare(6, ticket)));
            QVERIFY(text.box.right() < 1920 * 3 / 5);
            QVERIFY(inked(text.box));
        }
    }
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6}));
    const QRect pane = lcd->panes().stop;
    QCOMPARE(pane, QRect(1152, 0, 768, 1080));
    for (const LcdText &text : lcdStopTexts(lcd->state(), pane.size()))
        if (text.role == LcdText::Role::Next) {
            QCOMPARE(text.text, QStringLiteral("停留所6"));
            QVERIFY(inked(text.box.translated(pane.topLeft())));
        }
}

QTEST_MAIN(TestLcdDisplay)
#include "test_lcd_display.moc"
