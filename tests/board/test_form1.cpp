/*
 * Drives the board window together with its console: the start-up run by the first show(), the
 * saved position in twips, the cell format dialog, the clock and dragging by mouse. The
 * ScriptedHost, built before the Forms, answers the dialog through cellFormatAnswer and supplies
 * the time, so no test waits for a user or a real minute. Cells are checked by value and by shown
 * text, since formatting changes the text alone. A test that shows the board has to fill the cells
 * afterwards, because start-up blanks them. The rule for keeping a frame on screen is checked on
 * plain rectangles first, then through a restored board.
 */
#include "DegitReader.h"
#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/ScreenPlace.h"
#include "console/frmCtl.h"
#include "controls/M_Degit.h"
#include "settings/SettingsRecord.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

// Qt Test calls a slot ending in _data to fill the table for the slot of the same name, which then
// runs once per row with a host and Forms of its own where it needs them.
class TestForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUp();
    void formInfoInTwips();
    void keptOnScreen_data();
    void keptOnScreen();
    void restoredBoardComesOnScreen();
    void doubleClickWithoutUserSetDoesNothing();
    void confirmedFormatAppliesToAllCells();
    void cancelledFormatChangesOnlyTheCell();
    void clock_data();
    void clock();
    void drag_data();
    void drag();
};

void TestForm1::startUp()
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // Moved away first, so that (0, 0) after show() can only come from the start-up.
    board.move(200, 100);
    board.show();

    // Showing the board ran the start-up: cells blank, labels numbered in white, picture set.
    QCOMPARE(board.pos(), QPoint(0, 0));
    QCOMPARE(shownText(*Form1Probe::Degit(board, 1)), QStringLiteral("    "));
    QCOMPARE(Form1Probe::Degit(board, 60)->DegitStyle(), 1);
    QVERIFY(Form1Probe::lblSeiriNum(board, 1)->isVisible());
    QCOMPARE(Form1Probe::lblSeiriNum(board, 60)->text(), QStringLiteral("６０"));
    QCOMPARE(board.seiriNumColor(60), 0xFFFFFFu);
    // The pictures are one pixel wider than the window, 691 against 690, so the two widths cannot
    // stand in for each other.
    QCOMPARE(board.Picture().size(), QSize(691, 317));
    QCOMPARE(board.Picture(), board.imgRes(0));
    QCOMPARE(board.imgRes(1).size(), QSize(691, 317));
    QCOMPARE(board.imgRes(2).size(), QSize(691, 317));
    QCOMPARE(board.size(), QSize(690, 317));
    QVERIFY(board.windowFlags() & Qt::FramelessWindowHint);

    // The console is shown in the bottom-right corner of the screen.
    frmCtl &ctl = forms.ctl();
    QVERIFY(ctl.isVisible());
    // The console goes by the whole screen, task bars included, while a restored board is held to
    // the available area.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Its whole frame, placed again once the window manager has framed it (the first drawing).
    QVERIFY(QTest::qWaitForWindowExposed(&ctl));
    QTRY_COMPARE_WITH_TIMEOUT(ctl.frameGeometry().bottomRight(), screen.bottomRight(), 2000);

    // The region cuts the corner pixels only.
    const QRegion mask = board.mask();
    // The window's pixels run from 0 to 689 and 0 to 316, so these are two opposite corners; their
    // neighbours along the edge must stay inside the region.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(689, 316)));
    QVERIFY(mask.contains(QPoint(1, 0)));
    QVERIFY(mask.contains(QPoint(688, 316)));

    // A second showing does not start again.
    board.move(50, 60);
    // A start-up run again by this second show would put the board back at (0, 0).
    board.hide();
    board.show();
    QCOMPARE(board.pos(), QPoint(50, 60));
}

void TestForm1::formInfoInTwips()
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // One pixel is 15 twips: 1500 gives 100, and 757 gives 50 with 7 twips left over. On the way
    // back 33 and 44 pixels become 495 and 660.
    forms.record().BoardPos.BoardLeft = 1500;
    forms.record().BoardPos.BoardTop = 757;
    board.SetFormInfo();
    QCOMPARE(board.pos(), QPoint(100, 50));
    board.move(33, 44);
    board.GetFormInfo();
    QCOMPARE(forms.record().BoardPos.BoardLeft, 495);
    QCOMPARE(forms.record().BoardPos.BoardTop, 660);
}

void TestForm1::keptOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("kept");

    // Two screens side by side: 0..1023 x 0..767 and 1024..2943 x 0..1079 (a task bar of
    // 40 pixels at the bottom of the second).
    QTest::newRow("inside") << QRect(100, 100, 400, 200) << QPoint(100, 100);
    // The second screen ends at x 2943, so a frame starting at 2880 shows 64 columns, just enough
    // to be left where it is.
    QTest::newRow("64 pixels seen at the right edge") << QRect(2880, 500, 400, 200) << QPoint(2880, 500);
    // One column fewer and the frame is brought fully inside: 1024 + 1920 - 400 = 2544.
    QTest::newRow("63 pixels seen at the right edge") << QRect(2881, 500, 400, 200) << QPoint(2544, 500);
    // Rows -137 to 62 leave 63 rows on screen, so the limit holds for the height as well.
    QTest::newRow("63 pixels seen above") << QRect(300, -137, 400, 200) << QPoint(300, 0);
    // Columns 900 to 1023 lie on the first screen and the other 276 on the second; a frame split
    // like this is not moved.
    QTest::newRow("across both screens") << QRect(900, 100, 400, 200) << QPoint(900, 100);
    QTest::newRow("far right of the second") << QRect(5000, 300, 400, 200) << QPoint(2544, 300);
    // The usable area ends at y 1040, so only 20 rows show, and the frame moves up to 1040 - 200 =
    // 840.
    QTest::newRow("under the task bar") << QRect(1500, 1020, 400, 200) << QPoint(1500, 840);
    QTest::newRow("far left of the first") << QRect(-3000, -50, 400, 200) << QPoint(0, 0);
    // The first screen is 768 high, which gives 768 - 200 = 568; x already fits and is kept.
    QTest::newRow("below the first only") << QRect(200, 900, 400, 200) << QPoint(200, 568);
    // A frame of 3000 columns fits neither screen, so its left edge is what is kept in view.
    QTest::newRow("larger than the screen") << QRect(-5000, 10, 3000, 200) << QPoint(0, 10);
}

void TestForm1::keptOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, kept);
    const QList<QRect> areas{QRect(0, 0, 1024, 768), QRect(1024, 0, 1920, 1040)};
    QCOMPARE(ScreenPlace::keptOnScreen(frame, areas), kept);
}

void TestForm1::restoredBoardComesOnScreen()
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // Saved on a larger monitor, far right and below this screen.
    forms.record().BoardPos.BoardLeft = 3000 * 15;
    // Together with the left value this is pixel (3000, 2000), so the check needs a test screen
    // that ends before that point.
    forms.record().BoardPos.BoardTop = 2000 * 15;
    board.SetFormInfo();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(board.frameGeometry().bottomRight(), area.bottomRight());
}

void TestForm1::doubleClickWithoutUserSetDoesNothing()
{
    ScriptedHost host;
    int asked = 0;
    host.cellFormatAnswer = [&](qint16, qint16 &, qint16 &shift, qint16 &) {
        ++asked;
        // If the dialog were asked after all, this shift would turn " 120" into "120 " and the
        // text check would fail too.
        shift = 1;
        return 1;
    };
    Forms forms;
    Form1 &board = forms.form1();
    Form1Probe::Degit(board, 7)->setUserSet(false);
    Form1Probe::Degit(board, 7)->setValue(120);
    board.Degit_DblClick(7);
    QCOMPARE(asked, 0);
    // The console is disabled while the dialog is open, so a refused double-click must not leave
    // it that way.
    QVERIFY(forms.ctl().isEnabled());
    QCOMPARE(shownText(*Form1Probe::Degit(board, 7)), QStringLiteral(" 120"));
}

void TestForm1::confirmedFormatAppliesToAllCells()
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // Starts as true, so the check below also fails if the dialog was never asked.
    bool consoleEnabledDuringDialog = true;
    qint16 offered = 0;
    host.cellFormatAnswer = [&](qint16 digits, qint16 &zeroMode, qint16 &shift, qint16 &fillZero) {
        // Runs in place of the open dialog, the one moment at which the disabled console can be
        // seen.
        consoleEnabledDuringDialog = forms.ctl().isEnabled();
        offered = digits;
        zeroMode = 1;
        shift = 1;
        fillZero = 0;
        return 1;
    };
    board.show(); // starts up, which blanks the cells
    for (int i = 1; i <= 60; ++i)
        Form1Probe::Degit(board, i)->setValue(i * 10);
    // A cell holding 0 is needed to show the zero mode at work: it must read "  0 " after the
    // change.
    Form1Probe::Degit(board, 3)->setValue(0);

    // A real double-click on cell 7 opens the dialog.
    QTest::mouseDClick(Form1Probe::Degit(board, 7), Qt::LeftButton);

    QCOMPARE(offered, qint16(4));
    QVERIFY(!consoleEnabledDuringDialog);
    QVERIFY(forms.ctl().isEnabled());
    for (int i = 1; i <= 60; ++i) {
        QCOMPARE(Form1Probe::Degit(board, i)->Shift(), 1);
        QCOMPARE(Form1Probe::Degit(board, i)->ZeroMode(), 1);
        QCOMPARE(Form1Probe::Degit(board, i)->Value(), QVariant(i == 3 ? 0 : i * 10));
    }
    // The shift moves a number one place to the left within the four places, so 10 reads " 10 "
    // and 600 reads "600 ", while the values stay as they were.
    QCOMPARE(shownText(*Form1Probe::Degit(board, 1)), QStringLiteral(" 10 "));
    QCOMPARE(shownText(*Form1Probe::Degit(board, 3)), QStringLiteral("  0 "));
    QCOMPARE(shownText(*Form1Probe::Degit(board, 60)), QStringLiteral("600 "));
}

void TestForm1::cancelledFormatChangesOnlyTheCell()
{
    ScriptedHost host;
    // The settings are written through the references before 0 is returned. The double-clicked
    // cell keeps them even so; the returned value settles whether the other cells get them too.
    host.cellFormatAnswer = [](qint16, qint16 &zeroMode, qint16 &, qint16 &fillZero) {
        zeroMode = 1;
        fillZero = 3;
        return 0;
    };
    Forms forms;
    Form1 &board = forms.form1();
    Form1Probe::Degit(board, 7)->setValue(5);
    Form1Probe::Degit(board, 8)->setValue(5);
    board.Degit_DblClick(7);

    QVERIFY(forms.ctl().isEnabled());
    QCOMPARE(Form1Probe::Degit(board, 7)->FillZero(), 3);
    QCOMPARE(Form1Probe::Degit(board, 7)->ZeroMode(), 1);
    // Filling to three digits makes 5 into 005, and the fourth place stays blank.
    QCOMPARE(shownText(*Form1Probe::Degit(board, 7)), QStringLiteral(" 005"));
    QCOMPARE(Form1Probe::Degit(board, 8)->FillZero(), 0);
    QCOMPARE(shownText(*Form1Probe::Degit(board, 8)), QStringLiteral("   5"));
}

void TestForm1::clock_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("hourShown");
    QTest::addColumn<QString>("minuteShown");

    QTest::newRow("09:05") << QTime(9, 5, 30) << 9 << 5 << " 9" << " 5";
    // A zero is shown as two blanks, though the cell's value is still 0; hence the separate
    // columns for number and text.
    QTest::newRow("10:00") << QTime(10, 0, 0) << 10 << 0 << "10" << "  ";
    QTest::newRow("00:59") << QTime(0, 59, 59) << 0 << 59 << "  " << "59";
    QTest::newRow("23:40") << QTime(23, 40, 1) << 23 << 40 << "23" << "40";
}

void TestForm1::clock()
{
    QFETCH(QTime, time);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, hourShown);
    QFETCH(QString, minuteShown);

    // The clock's first second ends at `time`.
    ScriptedHost host;
    // Set before the Forms exist and one second early, so the first tick lands on the row's time:
    // for 10:00:00 the clock starts at 09:59:59 and the hour has to change with the tick.
    host.setNow(QDateTime(QDate(2024, 4, 1), time).addSecs(-1));
    Forms forms;
    Form1 &board = forms.form1();
    QCOMPARE(Form1Probe::Timer1(board)->interval(), 1000);
    host.advance(1000);
    QCOMPARE(Form1Probe::TimeDegit(board, 0)->Value().toInt(), hour);
    QCOMPARE(Form1Probe::TimeDegit(board, 1)->Value().toInt(), minute);
    QCOMPARE(shownText(*Form1Probe::TimeDegit(board, 0)), hourShown);
    QCOMPARE(shownText(*Form1Probe::TimeDegit(board, 1)), minuteShown);
    // It goes on: a minute later, the next minute.
    host.advance(60000);
    // In the row 00:59:59 this is 01:00:59, so the hour must move on along with the minute.
    const QTime later = time.addSecs(60);
    QCOMPARE(Form1Probe::TimeDegit(board, 0)->Value().toInt(), later.hour());
    QCOMPARE(Form1Probe::TimeDegit(board, 1)->Value().toInt(), later.minute());
}

void TestForm1::drag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<QPoint>("moved");

    QTest::newRow("left on the picture") << Qt::LeftButton << false << QPoint(40, 25);
    QTest::newRow("right on the picture") << Qt::RightButton << false << QPoint(0, 0);
    // A press on a label must not start a drag, although the label lies on the board.
    QTest::newRow("left on a label") << Qt::LeftButton << true << QPoint(0, 0);
}

void TestForm1::drag()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, onLabel);
    QFETCH(QPoint, moved);

    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    board.show();
    // Moved after show(), since the start-up would put the board back at (0, 0).
    board.move(100, 100);
    const QPoint start = board.pos();

    QWidget *target = onLabel ? static_cast<QWidget *>(Form1Probe::lblSeiriNum(board, 12)) : &board;
    const QPoint local(5, 5);
    // Taken before the press, while the board is at rest; the later global points are this one
    // plus the drag of (40, 25).
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The window follows the mouse (the offscreen platform cannot move it itself).
    QMouseEvent drag(QEvent::MouseMove, local + QPoint(40, 25), global + QPoint(40, 25),
                     Qt::NoButton, button, Qt::NoModifier);
    // The move event names no button of its own and carries the pressed one only as held, as a
    // real drag does.
    QApplication::sendEvent(target, &drag);
    // A window that followed the mouse has the pointer at the same local point again, so only the
    // global point is offset.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global + QPoint(40, 25), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);

    QCOMPARE(board.pos() - start, moved);
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
