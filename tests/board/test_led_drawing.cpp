#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "platform/Colour.h"

#include <QFrame>
#include <QLabel>
#include <QtTest>

// The glow look of the scaled board: the same board at its own size, round dots and smoothed
// segments when enlarged, the rest of the panel where the pixel look has it, and the window
// showing what a snapshot shows.
class TestLedDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAtOwnSize();
    void onlyTheLightsAndPrintChange_data();
    void onlyTheLightsAndPrintChange();
    void dotsAreRound_data();
    void dotsAreRound();
    void windowShowsWhatASnapshotShows();
};

namespace {

constexpr quint32 kLit = 0x008CFF;  // RGB(255, 140, 0), as the demo lights its digits
constexpr quint32 kGround = 0x0A0A0A;

// Fares in the board's first cells and a two-cell name standing in the strip.
void fillBoard(Form1 &board, int base)
{
    for (int k = 1; k <= board.cellCount(); ++k) {
        Form1Probe::Degit(board, k)->setDegitForeColor(kLit);
        Form1Probe::Degit(board, k)->setValue(k <= 12 ? base + 10 * k : 0);
    }
    ChimeiCtl_B &strip = *Form1Probe::ChimeiCtl(board);
    strip.setBackColor(kGround);
    strip.setForeColor(kLit);
    strip.SetChimei(QStringLiteral("本町"));
}

// The board on screen, filled.
struct ShownBoard
{
    ScriptedHost host;
    Forms forms;
    Form1 &board = forms.form1();
    bool exposed = false;

    ShownBoard()
    {
        board.show();
        exposed = QTest::qWaitForWindowExposed(&board);
        fillBoard(board, 150);
    }
};

QImage shown(Form1 &board)
{
    QCoreApplication::processEvents();
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The top-left of the strip's window in the board's pixels.
QPoint stripWindowOrigin(Form1 &board)
{
    const QFrame *viewport = Form1Probe::ChimeiCtl(board)->Picture2();
    return viewport->mapTo(&board, viewport->contentsRect().topLeft());
}

} // namespace

void TestLedDrawing::sameAtOwnSize()
{
    ShownBoard onScreen;
    Form1 &board = onScreen.board;
    QVERIFY(onScreen.exposed);
    const QImage pixels = shown(board);

    board.setLedDrawing(LedDrawing::Glow);
    QCOMPARE(shown(board), pixels);
    QCOMPARE(boardPicture(board, 1), pixels);
}

void TestLedDrawing::onlyTheLightsAndPrintChange_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void TestLedDrawing::onlyTheLightsAndPrintChange()
{
    QFETCH(int, scale);
    ShownBoard onScreen;
    Form1 &board = onScreen.board;
    QVERIFY(onScreen.exposed);
    const QImage pixels = boardPicture(board, scale);
    board.setLedDrawing(LedDrawing::Glow);
    const QImage glow = boardPicture(board, scale);
    QCOMPARE(glow.size(), pixels.size());

    // Inside the grid the cells' frames and bands stay as they are: only the digits and the
    // printed ticket numbers are drawn anew. (Outside it lie the strip and the panel's print.)
    const BoardModel &model = board.model();
    QRegion grid, drawnAnew;
    for (int k = 1; k <= model.cellsPerPage(); ++k) {
        grid += model.labelRect(k).united(model.degitRect(k)).adjusted(-3, -2, 4, 3);
        drawnAnew += model.degitRect(k);
        drawnAnew += model.labelRect(k);
    }
    int changedDigits = 0;
    for (int y = 0; y < glow.height(); ++y) {
        for (int x = 0; x < glow.width(); ++x) {
            if (glow.pixel(x, y) == pixels.pixel(x, y))
                continue;
            const QPoint at(x / scale, y / scale);
            if (grid.contains(at)) {
                QVERIFY2(drawnAnew.contains(at), qPrintable(QStringLiteral("frame pixel %1,%2 changed")
                                                                .arg(at.x()).arg(at.y())));
                changedDigits += model.degitRect(1).contains(at) ? 1 : 0;
            }
        }
    }
    // Cell 1 lights 160: its segments are smoothed.
    QVERIFY(changedDigits > 0);
}

void TestLedDrawing::dotsAreRound_data()
{
    onlyTheLightsAndPrintChange_data();
}

void TestLedDrawing::dotsAreRound()
{
    QFETCH(int, scale);
    ShownBoard onScreen;
    Form1 &board = onScreen.board;
    QVERIFY(onScreen.exposed);
    const ChimeiCtl_B &strip = *Form1Probe::ChimeiCtl(board);
    const QImage pixels = boardPicture(board, scale);
    board.setLedDrawing(LedDrawing::Glow);
    const QImage glow = boardPicture(board, scale);
    const QPoint origin = stripWindowOrigin(board) * scale;
    const QRgb lit = colourFromBgr(kLit).rgb(), ground = colourFromBgr(kGround).rgb();

    // Every lit dot of the name: its own enlarged pixel lit whole, the corners of the square
    // of two board pixels around it dark (at 2x that square is 4 pixels wide, at 3x 5).
    const QImage &dots = strip.Picture1();
    const int grow = scale / 2;
    int litDots = 0;
    for (int y = 0; y < dots.height(); ++y) {
        for (int x = 0; x < dots.width(); ++x) {
            if (dots.pixel(x, y) != lit)
                continue;
            ++litDots;
            const QPoint at = origin + QPoint(x, y + strip.stripTop()) * scale;
            for (int i = 0; i < scale * scale; ++i)
                QCOMPARE(glow.pixel(at + QPoint(i % scale, i / scale)), lit);
            const QRect box(at - QPoint(grow, grow), QSize(scale + 2 * grow, scale + 2 * grow));
            for (const QPoint &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                QCOMPARE(glow.pixel(corner), ground);
        }
    }
    QVERIFY(litDots > 50);
    QVERIFY(pixels != glow);
}

void TestLedDrawing::windowShowsWhatASnapshotShows()
{
    ShownBoard onScreen;
    Form1 &board = onScreen.board;
    QVERIFY(onScreen.exposed);
    board.setScale(2);
    board.setLedDrawing(LedDrawing::Glow);
    shown(board);
    // A change while scaled is drawn into what the window already shows.
    fillBoard(board, 300);
    Form1Probe::lblSeiriNum(board, 1)->setText(QStringLiteral("な し"));
    shown(board);
    // The strip's window alone.
    Form1Probe::ChimeiCtl(board)->SetChimei(QStringLiteral("駅前"));
    const QImage window = shown(board);

    board.setScale(1);
    QCOMPARE(window, boardPicture(board, 2));
    board.setLedDrawing(LedDrawing::Pixels);
    QVERIFY(window != boardPicture(board, 2));
}

QTEST_MAIN(TestLedDrawing)
#include "test_led_drawing.moc"
