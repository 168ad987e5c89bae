#include "Form1Probe.h"
#include "ScriptedHost.h"

#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/PanelPicture.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "platform_gui/Colour.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <cmath>

// The glow look of the scaled board: the same board at its own size, round dots and smoothed
// segments when enlarged, the rest of the panel where the pixel look has it, the lights drawn
// at any scale a recording draws the board at, and the window showing what a snapshot shows.
class TestLedDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAtOwnSize();
    void onlyTheLightsAndPrintChange_data();
    void onlyTheLightsAndPrintChange();
    void lightsAtAnyScale_data();
    void lightsAtAnyScale();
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

void TestLedDrawing::lightsAtAnyScale_data()
{
    // The board at 2x, and in a 1080p (2.78) and a 4K (5.57) frame.
    QTest::addColumn<qreal>("scale");
    QTest::newRow("2x") << 2.0;
    QTest::newRow("1080p") << 2.78;
    QTest::newRow("4K") << 5.57;
}

void TestLedDrawing::lightsAtAnyScale()
{
    // Drawn through its display into a target of any size, as a recording draws it: the
    // strip's lit neighbours have a dark valley between them (less than 40 % as bright as
    // their middles) and the lit segments of the fares a core nearer white than their colour.
    QFETCH(qreal, scale);
    ShownBoard onScreen;
    Form1 &board = onScreen.board;
    QVERIFY(onScreen.exposed);
    board.setLedDrawing(LedDrawing::Glow);
    QImage picture(LedLook::scaledSize(board.pictureSize(), scale), QImage::Format_RGB32);
    {
        QPainter p(&picture);
        board.drawPicture(p, picture.rect());
    }
    const qreal sx = qreal(picture.width()) / board.pictureSize().width();
    const qreal sy = qreal(picture.height()) / board.pictureSize().height();
    const QRgb lit = colourFromBgr(kLit).rgb();
    auto luma = [&](QPoint p) {
        const QRgb c = picture.pixel(p);
        return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
    };
    // The brightest pixel within a pixel of the middle of board pixel `at`.
    auto middle = [&](QPoint at) {
        const QPoint m(int((at.x() + 0.5) * sx), int((at.y() + 0.5) * sy));
        QPoint best = m;
        for (int i = 0; i < 9; ++i)
            if (luma(m + QPoint(i % 3 - 1, i / 3 - 1)) > luma(best))
                best = m + QPoint(i % 3 - 1, i / 3 - 1);
        return best;
    };

    const ChimeiCtl_B &strip = *Form1Probe::ChimeiCtl(board);
    const QImage &dots = strip.Picture1();
    const QPoint origin = stripWindowOrigin(board) + QPoint(0, strip.stripTop());
    const qreal ground = luma(middle(origin)); // the strip's first position is dark
    int pairs = 0;
    for (int y = 0; y < dots.height(); y += 2) {
        for (int x = 2; x + 2 < dots.width(); x += 2) {
            if (dots.pixel(x, y) != lit || dots.pixel(x + 2, y) != lit)
                continue;
            const QPoint from = middle(origin + QPoint(x, y)), to = middle(origin + QPoint(x + 2, y));
            qreal valley = 255;
            for (int px = from.x() + 1; px < to.x(); ++px)
                valley = qMin(valley, luma(QPoint(px, from.y())));
            const qreal centres = qMin(luma(from), luma(to)) - ground;
            QVERIFY2(valley - ground < 0.4 * centres,
                     qPrintable(QStringLiteral("dots at %1,%2: valley %3 of %4").arg(x).arg(y).arg(valley - ground).arg(centres)));
            ++pairs;
        }
    }
    QVERIFY(pairs > 10);

    // Cell 1 lights 160.
    const QRect digits = board.model().degitRect(1);
    int core = 0;
    for (int y = int(digits.top() * sy); y < int(digits.bottom() * sy); ++y)
        for (int x = int(digits.left() * sx); x < int(digits.right() * sx); ++x)
            core += qRed(picture.pixel(x, y)) == qRed(lit) && qGreen(picture.pixel(x, y)) > qGreen(lit) + 20;
    QVERIFY2(core > 10, qPrintable(QString::number(core)));

    // The panel's note under the rule is printed at that scale, as sharp as the panel drawn
    // there (not the board's own pixels enlarged).
    const BoardModel &model = board.model();
    const QImage panel = builtInPanelPicture(model, 0, sx);
    const int ruleY = model.degitRect(model.cellsPerPage()).bottom() + 10;
    const QRect note(int(model.degitRect(1).left() * sx), int((ruleY + 6) * sy),
                     int((model.degitRect(model.columns).right() - model.degitRect(1).left()) * sx), int(24 * sy));
    int ink = 0, apart = 0;
    for (int y = note.top(); y <= note.bottom(); ++y) {
        for (int x = note.left(); x <= note.right(); ++x) {
            const int shownLevel = qGray(picture.pixel(x, y)), printed = qGray(panel.pixel(x, y));
            ink += printed > 128;
            apart += std::abs(shownLevel - printed) > 32;
        }
    }
    QVERIFY(ink > 200);
    QVERIFY2(apart < ink / 20, qPrintable(QStringLiteral("%1 of %2 pixels apart").arg(apart).arg(ink)));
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
