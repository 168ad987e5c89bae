/*
 * Checks the board's panel: the text and face of the ticket labels in each numbering mode, the
 * blanking and placing of the fare cells, and the drawn panel picture in its three backlight
 * states. The label and cell tests build a fresh host and Forms, act on the board and read its
 * widgets back through Form1Probe. The picture tests need no board: they draw
 * BoardModels::standard() into images and judge regions by pixel brightness and colour. The class
 * has no fields, so each test sets up what it reads.
 */
#include "DegitReader.h"
#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/PanelPicture.h"
#include "board/mdl207_000.h"
#include "boardmodel/BoardModels.h"
#include "controls/M_Degit.h"
#include "platform_gui/Faces.h"

#include <QLabel>
#include <QRegion>

#include <array>
#include <QtTest>

// QtTest pairs a slot with the one of the same name plus _data: the data slot fills the table
// first, then the test runs once per row. Renaming one of a pair means renaming the other.
class TestPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void initDegitsBlanksTheFareCells();
    void cellsSitOnTheGrid_data();
    void cellsSitOnTheGrid();
    void builtInPicture();
    void backlitPrint();
};

// In modes 0 to 11 an even mode other than 0 numbers label k as k - 1, an odd one from 3 up as k,
// and label 1 holds the mode's own text: mode 2 gives label 10 "９", mode 3 gives it "１０". Modes 0
// and 1 have a number in label 1 as well, 1 and 0. Padding fills to two full-width digits, so it
// alters "９" but not "１０".
void TestPanel::labels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("zeroPad");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("face1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label60");

    const QString num = QStringLiteral("M_NumC2");
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString untouched = QStringLiteral("x");
    QTest::newRow("0") << 0 << 0 << "１" << num << "２" << "１０" << "６０";
    QTest::newRow("0 padded") << 0 << 1 << "０１" << num << "０２" << "１０" << "６０";
    QTest::newRow("1") << 1 << 0 << "０" << num << "１" << "９" << "５９";
    QTest::newRow("1 padded") << 1 << 1 << "００" << num << "０１" << "０９" << "５９";
    QTest::newRow("2") << 2 << 0 << "な し" << gothic << "１" << "９" << "５９";
    QTest::newRow("3") << 3 << 0 << "な し" << gothic << "２" << "１０" << "６０";
    QTest::newRow("4") << 4 << 0 << "無 券" << gothic << "１" << "９" << "５９";
    QTest::newRow("5 padded") << 5 << 1 << "無 券" << gothic << "０２" << "１０" << "６０";
    QTest::newRow("6 padded") << 6 << 1 << "券なし" << gothic << "０１" << "０９" << "５９";
    QTest::newRow("7") << 7 << 0 << "券なし" << gothic << "２" << "１０" << "６０";
    QTest::newRow("8") << 8 << 0 << "券無し" << gothic << "１" << "９" << "５９";
    QTest::newRow("9") << 9 << 0 << "券無し" << gothic << "２" << "１０" << "６０";
    QTest::newRow("10") << 10 << 0 << "" << gothic << "１" << "９" << "５９";
    QTest::newRow("11") << 11 << 1 << "" << gothic << "０２" << "１０" << "６０";
    QTest::newRow("-1 changes no text") << -1 << 0 << untouched << num << untouched << untouched << untouched;
    QTest::newRow("12 empties label 1 only") << 12 << 0 << "" << gothic << untouched << untouched << untouched;
}

void TestPanel::labels()
{
    QFETCH(int, mode);
    QFETCH(int, zeroPad);
    QFETCH(QString, label1);
    QFETCH(QString, face1);
    QFETCH(QString, label2);
    QFETCH(QString, label10);
    QFETCH(QString, label60);

    // Locals are destroyed in reverse order, so the host outlives the forms; the board is a
    // reference obtained from them.
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // The marker tells a label left alone from one set to empty text: mode 12 must leave "x" in
    // label 2 but clear label 1.
    for (int k = 1; k <= 60; ++k)
        Form1Probe::lblSeiriNum(board, k)->setText(QStringLiteral("x"));

    SeirikenNumSet(board, qint16(mode), qint16(zeroPad));
    QCOMPARE(Form1Probe::lblSeiriNum(board, 1)->text(), label1);
    QCOMPARE(Faces::faceName(Form1Probe::lblSeiriNum(board, 1)), face1);
    // Expected in every row, so label 1 has this size with either face, even in mode -1, which
    // changes no text.
    QCOMPARE(Form1Probe::lblSeiriNum(board, 1)->font().pointSizeF(), 10.0);
    QCOMPARE(Form1Probe::lblSeiriNum(board, 2)->text(), label2);
    QCOMPARE(Form1Probe::lblSeiriNum(board, 10)->text(), label10);
    QCOMPARE(Form1Probe::lblSeiriNum(board, 60)->text(), label60);
    // Only label 1 changes its face.
    QCOMPARE(Faces::faceName(Form1Probe::lblSeiriNum(board, 2)), QStringLiteral("M_NumC2"));
    QCOMPARE(Form1Probe::lblSeiriNum(board, 2)->font().pointSizeF(), 9.75);
    // The modes outside the table's 0 to 11, -1 and 12, must pass without a message too.
    QVERIFY(host.messages.isEmpty());
}

void TestPanel::initDegitsBlanksTheFareCells()
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // Starts at 0, unlike the check loop below, so that the information cell also holds a value
    // that could be lost. Four digits fill every place, so a place left unblanked would show.
    for (int k = 0; k <= 60; ++k)
        Form1Probe::Degit(board, k)->setValue(1234);
    InitDegits(board);
    for (int k = 1; k <= 60; ++k) {
        QCOMPARE(Form1Probe::Degit(board, k)->DegitStyle(), 1);
        QCOMPARE(shownText(*Form1Probe::Degit(board, k)), QStringLiteral("    "));
    }
    // The information cell is not touched.
    QCOMPARE(Form1Probe::Degit(board, 0)->DegitStyle(), 0);
    QCOMPARE(shownText(*Form1Probe::Degit(board, 0)), QStringLiteral("1234"));
}

// Ten cells a row: cell 17 is the seventh of the second row. The steps are not quite even (rows at
// 44, 82, 156 and 229), so the positions are given outright. A label overlaps the top of its fare
// cell: in cell 1 it covers y 30 to 45 while the fare starts at 44.
void TestPanel::cellsSitOnTheGrid_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRect>("degit");
    QTest::addColumn<QRect>("label");

    QTest::newRow("1") << 1 << QRect(102, 44, 52, 20) << QRect(102, 30, 52, 16);
    QTest::newRow("5") << 5 << QRect(333, 44, 52, 20) << QRect(332, 30, 52, 16);
    QTest::newRow("17") << 17 << QRect(448, 82, 52, 20) << QRect(447, 68, 52, 16);
    QTest::newRow("39") << 39 << QRect(563, 156, 52, 20) << QRect(562, 142, 52, 16);
    QTest::newRow("60") << 60 << QRect(621, 229, 52, 20) << QRect(621, 216, 52, 16);
}

void TestPanel::cellsSitOnTheGrid()
{
    QFETCH(int, cell);
    QFETCH(QRect, degit);
    QFETCH(QRect, label);

    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    // A widget's own position is relative to its parent, so it is mapped up to the board before
    // comparing.
    auto onBoard = [&board](const QWidget *w) { return QRect(w->mapTo(&board, QPoint()), w->size()); };
    QCOMPARE(onBoard(Form1Probe::Degit(board, cell)), degit);
    QCOMPARE(onBoard(Form1Probe::lblSeiriNum(board, cell)), label);
    QCOMPARE(Form1Probe::Degit(board, cell)->Keta(), 4);
}

void TestPanel::builtInPicture()
{
    const BoardModel &standard = BoardModels::standard();
    const QImage picture = builtInPanelPicture(standard);
    QCOMPARE(picture.size(), QSize(691, 317));
    QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 0));

    // Counts bright pixels only, so dim digits and the grey strip do not pass for print. QRect's
    // right and bottom are the last pixels inside, hence the <=.
    auto printed = [&picture](const QRect &area) {
        int bright = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                bright += qGray(picture.pixel(x, y)) > 160;
        return bright;
    };
    // Anything but pure black counts here, since the unlit digits may be far too dim for the
    // threshold above.
    auto lit = [&picture](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.pixel(x, y) != qRgb(0, 0, 0))
                    return true;
        return false;
    };
    // Every cell has its window with dim digits; outside the grid the ground is black.
    for (int cell = 1; cell <= 60; ++cell)
        QVERIFY2(lit(standard.degitRect(cell)), qPrintable(QString::number(cell)));
    QCOMPARE(picture.pixel(8, 150), qRgb(0, 0, 0));
    QCOMPARE(picture.pixel(685, 150), qRgb(0, 0, 0));
    // The grey strip behind the stop-name strip.
    const QRgb strip = picture.pixel(standard.stripRect().center());
    QVERIFY(qGray(strip) > 60 && qGray(strip) < 160);
    // Captions: above and below the strip, between margin and grid, and the bottom note.
    QVERIFY(printed(QRect(28, 4, 38, 56)) > 40);
    QVERIFY(printed(QRect(28, 256, 38, 40)) > 20);
    QVERIFY(printed(QRect(68, 30, 30, 220)) > 60);
    QVERIFY(printed(QRect(100, 265, 570, 40)) > 200);
}

void TestPanel::backlitPrint()
{
    const BoardModel &standard = BoardModels::standard();
    const std::array<QImage, 3> state{builtInPanelPicture(standard, 0), builtInPanelPicture(standard, 1),
                                      builtInPanelPicture(standard, 2)};
    // The margin takes in each cell's frame: a label and fare covering 102,30 to 153,63 widen to
    // 99,28 to 156,65. A change there counts as inside the cell.
    QRegion cells;
    for (int cell = 1; cell <= 60; ++cell)
        cells += standard.labelRect(cell).united(standard.degitRect(cell)).adjusted(-3, -2, 3, 2);

    // Pixels that differ from OFF, inside and outside the cells, and the colour they take.
    for (int s : {1, 2}) {
        QCOMPARE(state[size_t(s)].size(), QSize(691, 317));
        int inCells = 0, print = 0;
        qint64 red = 0, green = 0, blue = 0;
        for (int y = 0; y < 317; ++y) {
            for (int x = 0; x < 691; ++x) {
                const QRgb lit = state[size_t(s)].pixel(x, y);
                if (lit == state[0].pixel(x, y))
                    continue;
                if (cells.contains(QPoint(x, y))) {
                    ++inCells;
                } else {
                    ++print;
                    // Both channels sum over the same pixels, so comparing the sums compares the
                    // average colours.
                    red += qRed(lit);
                    green += qGreen(lit);
                    blue += qBlue(lit);
                }
            }
        }
        // The backlight may change the print only, never a pixel of the cells.
        QCOMPARE(inCells, 0);
        QVERIFY2(print > 2000, qPrintable(QString::number(print)));
        // ON1 glows light green, ON2 light orange.
        if (s == 1)
            QVERIFY(green > red && green > blue);
        else
            QVERIFY(red > green && green > blue);
    }
    // The captions are where the print lit up: 運賃は above the strip, the note below the grid.
    for (const QPoint &p : {QPoint(45, 30), QPoint(380, 285)}) {
        bool differs = false;
        // Searches 12 pixels each way, since the point itself may fall in a gap between strokes;
        // the flag ends both loops at the first difference.
        for (int dy = -12; dy <= 12 && !differs; ++dy)
            for (int dx = -12; dx <= 12 && !differs; ++dx)
                differs = state[1].pixel(p + QPoint(dx, dy)) != state[0].pixel(p + QPoint(dx, dy));
        QVERIFY(differs);
    }
    QVERIFY(state[1] != state[2]);
}

// Supplies main with the application object that widgets need. The class is declared in a .cpp, so
// its moc output is included after it.
QTEST_MAIN(TestPanel)
#include "test_panel.moc"
