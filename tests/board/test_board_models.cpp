// Boards of other models on the real windows: a paged board turns the pages that hold a
// ticket in use on the clock, a large one shows every ticket at once, and switching models
// keeps the ride.
#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/BoardMenu.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "platform/SideSettings.h"
#include "settings/SettingsStore.h"
#include "settings/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ticket k's fare is 1000 + k wherever it is due, so a cell tells which ticket it shows.
int fare(int k)
{
    return 1000 + k;
}

// A built-in model by its id.
BoardModel builtIn(const QString &id)
{
    return BoardModels::find(id, QString()).value();
}
// The windows with route 1 of `stops` stops (ticket r at stop r) in a fare data folder:
// every ticket has its fare at every stop, or with `issued` as on a real route, from the
// stop after the one that issues it.
struct Ride
{
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    Form1 &board = forms.form1();
    frmCtl &ctl = forms.ctl();

    explicit Ride(int stops, bool issued = false)
    {
        host.setProgramFolder(dir.path());
        std::vector<FareRow> rows(static_cast<size_t>(stops));
        for (int r = 1; r <= stops; ++r) {
            FareRow &row = rows[size_t(r - 1)];
            row.Chimei = QStringLiteral("停留所%1").arg(r);
            row.SeiriNum = qint16(r);
            for (int k = 1; k <= (issued ? r - 1 : stops); ++k)
                row.Col[size_t(k - 1)] = qint16(fare(k));
        }
        QFile file(dir.filePath(QStringLiteral("1.hy3")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Hy3File::write(rows));
        file.close();
        forms.settings().setText(Setting::FareDataDir, dir.path());
        ctl.setSoundPlayer([](const QString &, const QString &, bool, int) {});
        board.show();
    }

    // The route set from stop `section`, then `steps` stops on.
    void setRoute(int section = 1, int steps = 0)
    {
        ctl.Label2(0)->setText(QStringLiteral("1"));
        ctl.Label2(2)->setText(QString::number(section));
        ctl.Command1_Click(1);
        for (int i = 0; i < steps; ++i)
            ctl.Command2_Click(1);
    }
    // Cell k as a passenger sees it: on the page shown, with its number and fare.
    bool shown(int k) const { return Form1Probe::Degit(board, k)->isVisible() && Form1Probe::lblSeiriNum(board, k)->isVisible(); }
    QVariant value(int k) const { return Form1Probe::Degit(board, k)->Value(); }
    QString number(int k) const { return Form1Probe::lblSeiriNum(board, k)->text(); }
    // Lets the virtual clock run on: the board's timers turn its pages.
    void wait(int ms) { host.advance(ms); }
};

} // namespace

class TestBoardModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagedBoardTurnsPages();
    void pageScheduleKeepsTurning();
    void pagesInUseAtEachStop_data();
    void pagesInUseAtEachStop();
    void shortRouteNeverPages();
    void largeBoardShowsEveryTicket();
    void switchingKeepsTheRide();
    void aModelGoneStartsStandard();
};

void TestBoardModels::pagedBoardTurnsPages()
{
    Ride ride(77);
    ride.board.setModel(builtIn(QStringLiteral("paged")));
    ride.setRoute();
    Form1 &board = ride.board;
    QCOMPARE(board.routePages(), 2);
    QCOMPARE(board.page(), 0);
    QVERIFY(ride.shown(1) && ride.shown(60) && !ride.shown(61));
    QVERIFY(Form1Probe::pageRangeLabel(board)->isVisible());
    QCOMPARE(Form1Probe::pageRangeLabel(board)->text(), QStringLiteral("1〜60"));
    const QString stop = Form1Probe::ChimeiCtl(board)->chimei();

    const int pageMs = board.model().pageSeconds * 1000;
    ride.wait(pageMs - 1);
    QCOMPARE(board.page(), 0);
    ride.wait(1);
    // Page 2: tickets 61-77 with their fares, the range said; the strip goes on as it was.
    QCOMPARE(board.page(), 1);
    QVERIFY(!ride.shown(1) && !ride.shown(60));
    for (int k : {61, 65, 77}) {
        QVERIFY2(ride.shown(k), qPrintable(QString::number(k)));
        QCOMPARE(ride.value(k), QVariant(fare(k)));
    }
    QCOMPARE(ride.number(65), QStringLiteral("６５"));
    QCOMPARE(Form1Probe::pageRangeLabel(board)->text(), QStringLiteral("61〜120"));
    QCOMPARE(Form1Probe::ChimeiCtl(board)->chimei(), stop);

    // A late wake-up keeps the turns on time: page 1 again after the next interval.
    ride.wait(pageMs + pageMs / 2);
    QCOMPARE(board.page(), 0);
    QVERIFY(ride.shown(1) && !ride.shown(65));
    QCOMPARE(ride.value(1), QVariant(fare(1)));
    QCOMPARE(Form1Probe::pageRangeLabel(board)->text(), QStringLiteral("1〜60"));
    ride.wait(pageMs / 2);
    QCOMPARE(board.page(), 1);

    // A cleared board turns no pages.
    ride.ctl.Check1()->setChecked(true);
    QCOMPARE(board.page(), 0);
    QVERIFY(!Form1Probe::pageRangeLabel(board)->isVisible());
    ride.wait(3 * pageMs);
    QCOMPARE(board.page(), 0);
}

// Left alone, the pages go on turning on the page time, every turn setting the next.
void TestBoardModels::pageScheduleKeepsTurning()
{
    Ride ride(77);
    ride.board.setModel(builtIn(QStringLiteral("paged")));
    ride.setRoute();
    const Form1 &board = ride.board;
    const int pageMs = board.model().pageSeconds * 1000;
    for (int turn = 1; turn <= 12; ++turn) {
        ride.wait(pageMs - 1);
        QCOMPARE(board.page(), (turn - 1) % 2);
        ride.wait(1);
        QCOMPARE(board.page(), turn % 2);
        QCOMPARE(Form1Probe::pageRangeLabel(board)->text(), turn % 2 ? QStringLiteral("61〜120") : QStringLiteral("1〜60"));
        QVERIFY(ride.shown(turn % 2 ? 61 : 1));
    }
}

void TestBoardModels::pagesInUseAtEachStop_data()
{
    // A route of 150 stops on the paged board (60 tickets a page), ticket s issued at stop s
    // and fared from the next one; set from stop `section`, the tickets before it blank.
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QList<int>>("pages"); // 0-based, in turn
    QTest::newRow("stop 2: page 1 alone") << 1 << 2 << QList<int>{0};
    QTest::newRow("stop 61: page 1 alone") << 1 << 61 << QList<int>{0};
    QTest::newRow("stop 62: two pages") << 1 << 62 << QList<int>{0, 1};
    QTest::newRow("stop 140: three pages") << 1 << 140 << QList<int>{0, 1, 2};
    QTest::newRow("from stop 70, at 75: page 2 alone") << 70 << 75 << QList<int>{1};
    QTest::newRow("from stop 70, at 130: pages 2 and 3") << 70 << 130 << QList<int>{1, 2};
}

// At each stop the board starts on the first page that holds a ticket in use and turns the
// pages in use only, each for the page time; one page in use stands, its timer stopped; the
// next stop starts again from its first page in use, wherever the turns were.
void TestBoardModels::pagesInUseAtEachStop()
{
    QFETCH(int, section);
    QFETCH(int, stop);
    QFETCH(QList<int>, pages);

    Ride ride(150, true);
    ride.board.setModel(builtIn(QStringLiteral("paged")));
    ride.setRoute(section, stop - section);
    const Form1 &board = ride.board;
    QCOMPARE(board.routePages(), 3);
    QCOMPARE(QList<int>(board.pagesInUse().begin(), board.pagesInUse().end()), pages);
    const int pageMs = board.model().pageSeconds * 1000;
    for (int turn = 0; turn < 2 * int(pages.size()); ++turn) {
        const int page = pages.at(turn % pages.size());
        QCOMPARE(board.page(), page);
        QCOMPARE(Form1Probe::pageRangeLabel(board)->text(), board.pageRangeText(page));
        QVERIFY(ride.shown(board.model().firstCellOf(page)));
        ride.wait(pageMs);
    }
    QCOMPARE(Form1Probe::pageTimer(board)->isActive(), pages.size() > 1);
    QCOMPARE(board.pagesPending(), false);
    ride.wait(pageMs * int(pages.size() - 1));
    // The next stop holds the same first page in use, and its pages are still to be shown.
    ride.ctl.Command2_Click(1);
    QCOMPARE(board.page(), pages.first());
    QCOMPARE(board.pagesPending(), board.pagesInUse().size() > 1);
}

void TestBoardModels::shortRouteNeverPages()
{
    Ride ride(40);
    ride.board.setModel(builtIn(QStringLiteral("paged")));
    ride.setRoute();
    QCOMPARE(ride.board.routePages(), 1);
    ride.wait(10 * ride.board.model().pageSeconds * 1000);
    QCOMPARE(ride.board.page(), 0);
    QVERIFY(ride.shown(40) && ride.shown(60) && !ride.shown(61));
    QCOMPARE(ride.value(40), QVariant(fare(40)));
    QVERIFY(!Form1Probe::pageRangeLabel(ride.board)->isVisible());
}

void TestBoardModels::largeBoardShowsEveryTicket()
{
    Ride ride(77);
    ride.board.setModel(builtIn(QStringLiteral("large")));
    ride.setRoute();
    Form1 &board = ride.board;
    QCOMPARE(board.cellCount(), 90);
    QCOMPARE(board.size(), board.model().boardPixels());
    QCOMPARE(board.routePages(), 1);
    for (int k = 1; k <= 77; ++k)
        QVERIFY2(ride.shown(k) && ride.value(k) == QVariant(fare(k)), qPrintable(QString::number(k)));
    QCOMPARE(ride.value(78), QVariant(0));
    QCOMPARE(ride.number(90), QStringLiteral("９０"));
    // Its cells sit on its own grid, below the standard board's last row.
    QCOMPARE(QRect(Form1Probe::Degit(board, 90)->mapTo(&board, QPoint()), Form1Probe::Degit(board, 90)->size()),
             board.model().degitRect(90));
    QVERIFY(board.model().degitRect(90).bottom() > BoardModels::standard().boardPixels().height());
}

void TestBoardModels::switchingKeepsTheRide()
{
    Ride ride(77);
    ride.setRoute();
    ride.ctl.Command2_Click(1);
    ride.ctl.Command2_Click(1);
    Form1 &board = ride.board;
    Form1Probe::Degit(board, 1)->setShift(1);
    ride.forms.settings().setNumber(Setting::InfoSeiriNumOn, 1);
    ride.forms.settings().setNumber(Setting::InfoSeiriNumCell, 59);
    QCOMPARE(Form1Probe::ChimeiCtl(board)->chimei(), QStringLiteral("停留所3"));
    ride.ctl.Option4(1)->setChecked(true); // backlight ON1
    const QImage strip = Form1Probe::ChimeiCtl(board)->grab().toImage();

    board.menu()->chooseModel(builtIn(QStringLiteral("large")));
    // The strip goes on showing the stop as it did; the new face is lit as the old one was.
    QCOMPARE(Form1Probe::ChimeiCtl(board)->grab().toImage(), strip);
    QCOMPARE(board.Picture(), board.imgRes(1));
    QCOMPARE(board.Picture().size(), board.model().picture);
    const DataIo &data = ride.forms.data();
    QCOMPARE(data.KeitoNo, QStringLiteral("1"));
    QCOMPARE(data.CurIndex, 2);
    QCOMPARE(board.cellCount(), 90);
    QCOMPARE(Form1Probe::ChimeiCtl(board)->chimei(), QStringLiteral("停留所3"));
    QCOMPARE(ride.value(77), QVariant(fare(77)));
    QCOMPARE(ride.value(60), QVariant(3)); // the ticket number of stop 3 still in cell 60
    QCOMPARE(Form1Probe::Degit(board, 90)->Shift(), 1);
    QVERIFY(ride.ctl.Command2(1)->isEnabled());
    // The information cells may name every cell of the board, the numbering its last.
    QCOMPARE(ride.forms.option().Combo4(1)->count(), 90);
    QVERIFY(ride.forms.option().Combo2()->itemText(0).contains(QStringLiteral("90")));

    // Back to the standard board: a cell it does not have is no choice.
    ride.forms.settings().setNumber(Setting::InfoSeiriNumCell, 79);
    board.menu()->chooseModel(BoardModels::standard());
    QCOMPARE(board.cellCount(), 60);
    QCOMPARE(ride.forms.option().Combo4(1)->count(), 60);
    QCOMPARE(ride.forms.option().Combo4(1)->currentIndex(), -1);
    QCOMPARE(ride.value(60), QVariant(fare(60)));

    // The choice is kept: the next start builds the model chosen last.
    board.menu()->chooseModel(builtIn(QStringLiteral("paged")));
    Forms next;
    QCOMPARE(next.form1().model().id, QStringLiteral("paged"));
    QVERIFY(ride.host.messages.isEmpty());
}

void TestBoardModels::aModelGoneStartsStandard()
{
    // A user's model chosen last time whose file has since been broken.
    ScriptedHost host;
    QTemporaryDir dir;
    host.setProgramFolder(dir.path());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("models")));
    QFile broken(dir.filePath(QStringLiteral("models/mine.json")));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("{\"format\": ") > 0);
    broken.close();
    QVERIFY(SideSettings::setValue(QLatin1String(SideSettings::kBoardModel), QStringLiteral("mine")));

    Forms forms;
    forms.form1().Form_Load();
    QCOMPARE(forms.form1().model().id, QStringLiteral("standard"));
    QCOMPARE(forms.form1().cellCount(), 60);
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages[0].text.startsWith(QStringLiteral("盤の型「mine」を使えません。標準の盤で始めます。")));
    QVERIFY2(host.messages[0].text.contains(QStringLiteral("JSON として読めません")), qPrintable(host.messages[0].text));
}

QTEST_MAIN(TestBoardModels)
#include "test_board_models.moc"
