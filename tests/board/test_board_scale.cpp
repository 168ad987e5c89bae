/*
 * Compares the board at 2× and 3× with its unscaled picture pixel by pixel, and checks which
 * scales a screen allows and how the menu and the kept setting carry the choice to the next start.
 * A test builds its ScriptedHost first, puts screen and settings in place, and only then creates
 * the Forms. The kept scale is read back after show(). The standard board measures 690 × 317, from
 * which the sizes and limits expected below follow.
 */
#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/BoardMenu.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "platform/SideSettings.h"

#include <QLabel>
#include <QtTest>

class TestBoardScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPixelBecomesASquare_data();
    void everyPixelBecomesASquare();
    void menuKeepsTheScale();
    void onlyScalesThatFit_data();
    void onlyScalesThatFit();
    void menuTakesMoreEntries();
    void scaledCellsTakeTheirDoubleClick();
};

namespace {

// The board as it is on screen now, after pending drawing.
QImage shown(Form1 &board)
{
    // New values and texts may only have queued a repaint, so the queue is run before the picture
    // is taken.
    QCoreApplication::processEvents();
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The fast transformation takes the nearest source pixel and blends nothing, so at scale 3 pixel
// (1, 0) fills x 3 to 5 and y 0 to 2.
QImage enlarged(const QImage &image, int scale)
{
    return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Base 150 gives cells 1 to 12 the fares 160 to 270, base 300 gives them 310 to 420; cells 13 to
// 60 get 0 either way.
void showFares(Form1 &board, int base)
{
    for (int k = 1; k <= 60; ++k)
        Form1Probe::Degit(board, k)->setValue(k <= 12 ? base + 10 * k : 0);
}

} // namespace

void TestBoardScale::everyPixelBecomesASquare_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void TestBoardScale::everyPixelBecomesASquare()
{
    QFETCH(int, scale);
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    showFares(board, 150);
    Form1Probe::ChimeiCtl(board)->SetChimei(QStringLiteral("本町"));
    const QImage one = shown(board);
    // grab() counts device pixels, so this also pins the device pixel ratio to 1, on which the
    // comparisons below rely.
    QCOMPARE(one.size(), QSize(690, 317));

    board.setScale(scale);
    QCOMPARE(board.size(), QSize(690, 317) * scale);
    QCOMPARE(shown(board), enlarged(one, scale));

    // What changes while scaled shows as it would at the board's own size.
    showFares(board, 300);
    Form1Probe::lblSeiriNum(board, 1)->setText(QStringLiteral("な し"));
    const QImage changed = shown(board);
    // Without a visible change, a board that no longer redrew anything could pass the last
    // comparison with two old pictures.
    QVERIFY(changed != enlarged(one, scale));
    board.setScale(1);
    QCOMPARE(board.size(), QSize(690, 317));
    QCOMPARE(enlarged(shown(board), scale), changed);
}

void TestBoardScale::onlyScalesThatFit_data()
{
    QTest::addColumn<QSize>("screen");   // the screen's area without task bars
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("kept");       // the scale kept from the last run
    QTest::addColumn<QString>("offered"); // the scales offered, from 1 up
    QTest::addColumn<int>("start");      // the scale the board starts at
    // At 2× the standard board needs 1380 × 634, so a width of 1280 or 1366 leaves 1× alone,
    // whatever scale was kept.
    QTest::newRow("1280×1024") << QSize(1280, 1024) << "standard" << 3 << "1" << 1;
    QTest::newRow("1366×768") << QSize(1366, 768) << "standard" << 2 << "1" << 1;
    // 1920 holds 1380 but not the 2070 of 3×, so a kept 3 starts at 2, the largest scale that
    // fits.
    QTest::newRow("1920×1080") << QSize(1920, 1080) << "standard" << 3 << "12" << 2;
    QTest::newRow("1920×1080, kept 1") << QSize(1920, 1080) << "standard" << 1 << "12" << 1;
    QTest::newRow("2560×1400") << QSize(2560, 1400) << "standard" << 3 << "123" << 3;
    // QSize() is -1 × -1, which makes the host's rectangle invalid; such a screen rules out no
    // scale.
    QTest::newRow("no screen") << QSize() << "standard" << 3 << "123" << 3;
    // The large board is taller: at 2× it fits where the standard board fits, not here.
    QTest::newRow("standard board, 1400×800") << QSize(1400, 800) << "standard" << 2 << "12" << 2;
    QTest::newRow("large board, 1400×800") << QSize(1400, 800) << "large" << 2 << "1" << 1;
}

void TestBoardScale::onlyScalesThatFit()
{
    QFETCH(QSize, screen);
    QFETCH(QString, model);
    QFETCH(int, kept);
    QFETCH(QString, offered);
    QFETCH(int, start);
    ScriptedHost host;
    host.screen = QRect(QPoint(0, 0), screen);
    SideSettings::setValue(QLatin1String(SideSettings::kBoardScale), kept);
    SideSettings::setValue(QLatin1String(SideSettings::kBoardModel), model);
    Forms forms;
    Form1 &board = forms.form1();
    board.show();
    QCOMPARE(board.scale(), start);
    // The kept choice stays for a larger screen.
    QCOMPARE(SideSettings::value(QLatin1String(SideSettings::kBoardScale)).toInt(), kept);

    BoardMenu *menu = board.menu();
    menu->offerScales();
    // Collects the enabled scales as digits, so 1 and 2 give "12" and a gap shows in the failure
    // message.
    QString enabled;
    for (int scale = 1; scale <= 3; ++scale) {
        const QAction *entry = menu->scaleEntry(scale);
        if (entry->isEnabled())
            enabled += QString::number(scale);
        // A greyed scale says why.
        QCOMPARE(entry->toolTip().contains(QStringLiteral("画面に収まりません")), !entry->isEnabled());
    }
    QCOMPARE(enabled, offered);
}

void TestBoardScale::menuKeepsTheScale()
{
    ScriptedHost host;
    {
        // This Forms ends with the block, so the next one can learn the scale only from the
        // settings.
        Forms forms;
        Form1 &board = forms.form1();
        board.show();
        BoardMenu *menu = board.menu();
        QCOMPARE(menu->scaleEntry(1)->text(), QStringLiteral("1×"));
        QCOMPARE(menu->scaleEntry(2)->text(), QStringLiteral("2×"));
        QCOMPARE(menu->scaleEntry(3)->text(), QStringLiteral("3×"));
        QCOMPARE(board.scale(), 1);
        menu->scaleEntry(3)->trigger();
        QCOMPARE(board.scale(), 3);
        QCOMPARE(board.size(), QSize(2070, 951));
        QCOMPARE(SideSettings::value(QLatin1String(SideSettings::kBoardScale)).toInt(), 3);
    }
    // The next start draws the board at the kept scale; an odd value is taken as 1.
    {
        Forms forms;
        forms.form1().show();
        QCOMPARE(forms.form1().scale(), 3);
    }
    // 7 is above the menu's largest scale, and the board falls back to 1 rather than to the
    // nearest choice, 3.
    SideSettings::setValue(QLatin1String(SideSettings::kBoardScale), 7);
    Forms forms;
    forms.form1().show();
    QCOMPARE(forms.form1().scale(), 1);
}

void TestBoardScale::menuTakesMoreEntries()
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    int ran = 0;
    QAction *entry = board.menu()->addEntry(QStringLiteral("画像として保存..."), [&ran] { ++ran; });
    const QList<QAction *> actions = board.menu()->actions();
    // Below the others, above the guide that ends the menu.
    QCOMPARE(actions.last(), board.menu()->helpEntry());
    // indexOf() gives -1 for an action that is not in the menu, so this also fails if the entry
    // was never added.
    QVERIFY(actions.indexOf(entry) > actions.indexOf(board.menu()->scaleEntry(3)));
    QVERIFY(actions.indexOf(entry) < actions.indexOf(board.menu()->helpEntry()));
    entry->trigger();
    QCOMPARE(ran, 1);
}

void TestBoardScale::scaledCellsTakeTheirDoubleClick()
{
    ScriptedHost host;
    int asked = 0;
    host.cellFormatAnswer = [&asked](qint16, qint16 &, qint16 &, qint16 &) {
        ++asked;
        return 0;
    };
    Forms forms;
    Form1 &board = forms.form1();
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.setScale(2);
    // Cell 17 at twice its place opens the format dialog; the picture beside it does not.
    const QRect cell = board.model().degitRect(17);
    // degitRect() is in unscaled pixels, hence the doubled centre. The event goes to the board and
    // not to a cell's widget, so the board itself has to find the cell under the point.
    QTest::mouseDClick(&board, Qt::LeftButton, {}, cell.center() * 2);
    QCOMPARE(asked, 1);
    QTest::mouseDClick(&board, Qt::LeftButton, {}, QPoint(4, 150) * 2);
    QCOMPARE(asked, 1);
}

QTEST_MAIN(TestBoardScale)
#include "test_board_scale.moc"
