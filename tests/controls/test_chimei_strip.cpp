#include "controls/ChimeiCtl_B.h"
#include "controls/DotFont.h"
#include "platform_gui/Colour.h"

#include "ScriptedHost.h"

#include <QFrame>
#include <QTest>

namespace {

constexpr quint32 kBack = 0x404040;
constexpr quint32 kFore = 0x0080C0FF;

// A lit dot of one cell: column a, row b of its 16 x 16 dots.
struct Dot
{
    int a;
    int b;
    bool operator==(const Dot &) const = default;
};

// The lit dots of the cell whose top is `top` (dots sit at x = 2 + 2a, y = top + 2b).
QList<Dot> cellDots(const QImage &strip, int top)
{
    const QRgb fore = colourFromBgr(kFore).rgb();
    QList<Dot> dots;
    for (int b = 0; b < 16; ++b)
        for (int a = 0; a < 16; ++a)
            if (strip.valid(2 + 2 * a, top + 2 * b) && strip.pixel(2 + 2 * a, top + 2 * b) == fore)
                dots.append({a, b});
    return dots;
}

// Rows of the strip holding at least one lit dot.
QList<int> litRows(const QImage &strip)
{
    const QRgb back = colourFromBgr(kBack).rgb();
    QList<int> rows;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) != back) {
                rows.append(y);
                break;
            }
    return rows;
}

// The dots of `text` drawn upright by the Gothic face at (dx, dy) of an empty canvas, in the
// order cellDots gives them.
QList<Dot> glyphDots(const QString &text, int dx, int dy = 0)
{
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    DotFont::shared().draw(canvas, text, DotFace::Gothic, false, dx, dy);
    QList<Dot> dots;
    for (int b = 0; b < 16; ++b)
        for (int a = 0; a < 16; ++a)
            if ((canvas.pixel(a, b) & 0xFFFFFF) == 0)
                dots.append({a, b});
    return dots;
}

QRect bounds(const QList<Dot> &dots)
{
    QRect r;
    for (const Dot &d : dots)
        r |= QRect(d.a, d.b, 1, 1);
    return r;
}

} // namespace

class TestChimeiStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cellsSitInTheirRows_data();
    void cellsSitInTheirRows();
    void blackPixelsBecomeDots();
    void characterForms_data();
    void characterForms();
    void gothicNudge();
    void minchoIsItsOwnFace_data();
    void minchoIsItsOwnFace();
    void mixedFaces_data();
    void mixedFaces();
    void boldThickens();
    void namesReadRight_data();
    void namesReadRight();
    void loneHalfWidthIsCentred();
    void cornerBracketsTurn_data();
    void cornerBracketsTurn();
    void smallKanaSitUpperRight_data();
    void smallKanaSitUpperRight();
    void emptyNameAndBackColourBlank();
    void appearanceErasesAndResizes();
    void viewportShowsStrip();
    void sixthCellIsWhole_data();
    void sixthCellIsWhole();
    void unlitDots_data();
    void unlitDots();
    void savedState();
    void missingFontsAreReported();
    void drawsFromTheFacesGiven();

private:
    QImage stripOf(const QString &name, int fontMode = 0, int mode = 2, bool bold = false);

    ScriptedHost *m_host = nullptr;
    ChimeiCtl_B *m_ctl = nullptr;
};

void TestChimeiStrip::init()
{
    m_host = new ScriptedHost;
    m_ctl = new ChimeiCtl_B;
}

void TestChimeiStrip::cleanup()
{
    delete m_ctl;
    delete m_host;
}

QImage TestChimeiStrip::stripOf(const QString &name, int fontMode, int mode, bool bold)
{
    m_ctl->setFontMode(qint16(fontMode));
    m_ctl->setMode(qint16(mode));
    m_ctl->setFontBold(bold);
    m_ctl->SetChimei(name);
    return m_ctl->Picture1();
}

void TestChimeiStrip::cellsSitInTheirRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("cellTops");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stripTop");

    QTest::newRow("one, centred") << QStringLiteral("駅") << 2 << QList<int>{80} << 192 << 0;
    QTest::newRow("two, Mode 2") << QStringLiteral("駅前") << 2 << QList<int>{48, 112} << 192 << 0;
    QTest::newRow("two, Mode 1") << QStringLiteral("駅前") << 1 << QList<int>{32, 128} << 192 << 0;
    QTest::newRow("six fill the strip")
        << QStringLiteral("中央郵便局前") << 2 << QList<int>{0, 32, 64, 96, 128, 160} << 192 << 0;
    // A long name waits below the viewport to enter from the bottom.
    QTest::newRow("seven scroll")
        << QStringLiteral("市民病院前東口") << 2 << QList<int>{0, 32, 64, 96, 128, 160, 192}
        << 224 << 192;
    // The half-width letter after seven kanji is an eighth cell, not lost below the strip.
    QTest::newRow("seven kanji and a letter")
        << QStringLiteral("市民病院前東口A") << 2
        << QList<int>{0, 32, 64, 96, 128, 160, 192, 224} << 256 << 192;
}

void TestChimeiStrip::cellsSitInTheirRows()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QList<int>, cellTops);
    QFETCH(int, height);
    QFETCH(int, stripTop);

    const QImage strip = stripOf(name, 0, mode);
    QCOMPARE(strip.height(), height);
    QCOMPARE(m_ctl->stripTop(), stripTop);
    for (int top : cellTops)
        QVERIFY2(!cellDots(strip, top).isEmpty(), qPrintable(QString::number(top)));
    for (int y : litRows(strip)) {
        const bool inCell = std::any_of(cellTops.begin(), cellTops.end(),
                                        [y](int top) { return y >= top && y < top + 32; });
        QVERIFY2(inCell, qPrintable(QStringLiteral("lit row %1").arg(y)));
    }
}

void TestChimeiStrip::blackPixelsBecomeDots()
{
    const QImage strip = stripOf(QStringLiteral("駅"));
    const QRgb back = colourFromBgr(kBack).rgb();
    const QRgb fore = colourFromBgr(kFore).rgb();
    // Only the dot grid lights, in exactly the dot colour: every dot keeps a background
    // pixel to its right and below it.
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb px = strip.pixel(x, y);
            if (px == back)
                continue;
            QCOMPARE(px, fore);
            QVERIFY(x >= 2 && x % 2 == 0 && y >= 80 && y < 112 && y % 2 == 0);
        }
    }
    // Row 1 of the 16-dot Gothic 駅: dots in columns 2-8 and 10-14.
    QList<int> row1;
    for (const Dot &d : cellDots(strip, 80))
        if (d.b == 1)
            row1.append(d.a);
    QCOMPARE(row1, (QList<int>{2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
}

void TestChimeiStrip::characterForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("form");
    QTest::newRow("long vowel is a vertical stroke") << QStringLiteral("ー") << "stroke";
    QTest::newRow("arrow points down") << QStringLiteral("→") << "down";
    QTest::newRow("bracket opens downward") << QStringLiteral("（") << "arch";
    QTest::newRow("full stop in the upper right") << QStringLiteral("。") << "corner";
    QTest::newRow("comma in the upper right") << QStringLiteral("、") << "corner";
    QTest::newRow("dash stands upright") << QStringLiteral("‐") << "upright";
    QTest::newRow("full-width minus stands upright") << QStringLiteral("－") << "upright";
    QTest::newRow("half-width long vowel stands upright") << QStringLiteral("ｰ") << "upright";
}

void TestChimeiStrip::characterForms()
{
    QFETCH(QString, name);
    QFETCH(QString, form);
    const QList<Dot> dots = cellDots(stripOf(name), 80);
    QVERIFY(!dots.isEmpty());
    const QRect box = bounds(dots);
    auto rowDots = [&dots](int b) {
        QList<int> as;
        for (const Dot &d : dots)
            if (d.b == b)
                as.append(d.a);
        return as;
    };

    if (form == "stroke") {
        QVERIFY(box.width() <= 2);
        QVERIFY(box.height() >= 12);
    } else if (form == "upright") {
        QVERIFY(box.width() <= 2);
        QVERIFY(box.height() >= 4);
    } else if (form == "down") {
        // A vertical shaft whose widest row, the head, is in its lower half.
        QVERIFY(box.height() > box.width());
        int widest = box.top();
        for (int b = box.top(); b <= box.bottom(); ++b)
            if (rowDots(b).size() > rowDots(widest).size())
                widest = b;
        QVERIFY2(widest > box.center().y(), qPrintable(QString::number(widest)));
    } else if (form == "arch") {
        // Wider than tall; the top row lies in the middle, the bottom row holds both ends.
        QVERIFY(box.width() > box.height());
        const QList<int> top = rowDots(box.top());
        const QList<int> bottom = rowDots(box.bottom());
        QVERIFY(*std::min_element(bottom.begin(), bottom.end()) < top.first());
        QVERIFY(*std::max_element(bottom.begin(), bottom.end()) > top.last());
    } else if (form == "corner") {
        QVERIFY2(box.left() >= 8 && box.bottom() < 8,
                 qPrintable(QStringLiteral("%1,%2").arg(box.left()).arg(box.bottom())));
    }
}

void TestChimeiStrip::gothicNudge()
{
    // 申 sits one dot column further right with the Gothic rule than the Gothic face draws
    // it: its frame's left edge and its long middle stroke (the fullest column) both move
    // by one.
    auto columns = [](const QList<Dot> &dots) {
        QList<int> perColumn(16);
        for (const Dot &d : dots)
            ++perColumn[d.a];
        const auto fullest = std::max_element(perColumn.begin(), perColumn.end());
        return QPoint(bounds(dots).left(), int(fullest - perColumn.begin()));
    };
    const QPoint nudged = columns(cellDots(stripOf(QStringLiteral("申"), 0), 80));
    const QPoint asDrawn = columns(glyphDots(QStringLiteral("申"), 0));
    QCOMPARE(nudged, asDrawn + QPoint(1, 1));
}

void TestChimeiStrip::minchoIsItsOwnFace_data()
{
    // FontMode 4 draws full-width letters and digits Gothic, everything else Mincho: its
    // letters and digits differ from mode 1 only when the Mincho face draws them its own way.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gothicMode"); // a mode that draws the name Gothic
    QTest::newRow("kanji 漢") << QStringLiteral("漢") << 0;
    QTest::newRow("kanji 駅") << QStringLiteral("駅") << 0;
    QTest::newRow("kana あ") << QStringLiteral("あ") << 0;
    QTest::newRow("full-width letter Ａ") << QStringLiteral("Ａ") << 4;
    QTest::newRow("full-width digit １") << QStringLiteral("１") << 4;
}

void TestChimeiStrip::minchoIsItsOwnFace()
{
    QFETCH(QString, name);
    QFETCH(int, gothicMode);
    const QList<Dot> mincho = cellDots(stripOf(name, 1), 80);
    const QList<Dot> gothic = cellDots(stripOf(name, gothicMode), 80);
    QVERIFY(!mincho.isEmpty());
    QVERIFY(mincho != gothic);
    // Drawn whole in its cell, as tall as the Gothic form give or take a dot or two.
    QVERIFY2(qAbs(bounds(mincho).height() - bounds(gothic).height()) <= 2,
             qPrintable(QStringLiteral("%1 / %2").arg(bounds(mincho).height()).arg(bounds(gothic).height())));
}

void TestChimeiStrip::mixedFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sameAsMode");
    QTest::addColumn<int>("otherMode");
    QTest::newRow("kanji in Gothic") << QStringLiteral("駅") << 0 << 1;
    QTest::newRow("kana in Mincho") << QStringLiteral("え") << 1 << 0;
}

void TestChimeiStrip::mixedFaces()
{
    QFETCH(QString, name);
    QFETCH(int, sameAsMode);
    QFETCH(int, otherMode);
    const QImage mixed = stripOf(name, 2);
    QCOMPARE(mixed, stripOf(name, sameAsMode));
    QVERIFY(mixed != stripOf(name, otherMode));
}

void TestChimeiStrip::boldThickens()
{
    const QList<Dot> regular = cellDots(stripOf(QStringLiteral("駅")), 80);
    const QList<Dot> bold = cellDots(stripOf(QStringLiteral("駅"), 0, 2, true), 80);
    QVERIFY(bold.size() > regular.size());
}

void TestChimeiStrip::namesReadRight_data()
{
    // Each cell as "text@column" (the column where the glyph is drawn in its cell), "-" for
    // a cell checked elsewhere; then the tops of the cells on the strip.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<int>>("tops");

    auto row = [](const char16_t *name, const char16_t *cells, QList<int> tops) {
        const QString n = QString::fromUtf16(name);
        QTest::newRow(qPrintable(n)) << n << QString::fromUtf16(cells).split(u' ') << tops;
    };
    row(u"高砂4丁目", u"高@0 砂@0 4@4 丁@0 目@0", {4, 42, 80, 118, 156});
    row(u"NHK前", u"NH@0 K@4 前@0", {16, 80, 144});
    // A kana and its sound mark share a cell; the kana before them stands alone, centred.
    row(u"ｽﾎﾟｰﾂ公園入口", u"ｽ@4 ﾎﾟ@0 - 公@0 園@0 入@0 口@0", {0, 32, 64, 96, 128, 160, 192});
    row(u"ﾊﾟﾊﾞｽ", u"ﾊﾟ@0 ﾊﾞ@0 ｽ@4", {16, 80, 144});
    row(u"ＪＲ北駅", u"Ｊ@0 Ｒ@0 北@0 駅@0", {8, 56, 104, 152});
    row(u"JR北駅", u"JR@0 北@0 駅@0", {16, 80, 144});
    row(u"ﾊﾞｽ", u"ﾊﾞ@0 ｽ@4", {48, 112});
    row(u"駅A", u"駅@0 A@4", {48, 112});
}

void TestChimeiStrip::namesReadRight()
{
    QFETCH(QString, name);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, tops);

    const QImage strip = stripOf(name);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i) == u"-")
            continue;
        const QStringList textAt = cells.at(i).split(u'@');
        const QList<Dot> expected = glyphDots(textAt.at(0), textAt.at(1).toInt());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(cellDots(strip, tops.at(i)), expected);
    }
    // Nothing lights outside the cells.
    for (int y : litRows(strip)) {
        QVERIFY2(std::any_of(tops.begin(), tops.end(),
                             [y](int top) { return y >= top && y < top + 32; }),
                 qPrintable(QStringLiteral("lit row %1").arg(y)));
    }
}

void TestChimeiStrip::loneHalfWidthIsCentred()
{
    // The digit of 高砂4丁目 stands in the middle of its cell, as wide left as right of it.
    const QRect box = bounds(cellDots(stripOf(QStringLiteral("高砂4丁目")), 80));
    QVERIFY(box.isValid());
    QVERIFY2(qAbs(box.left() - (15 - box.right())) <= 1,
             qPrintable(QStringLiteral("%1..%2").arg(box.left()).arg(box.right())));
}

void TestChimeiStrip::cornerBracketsTurn_data()
{
    // A quarter turn clockwise: 「 becomes ﹁ (its hook on the right, going down), 」 becomes
    // ﹂ (its hook on the left, going up). The corner of the shape's box that stays dark
    // tells the forms apart; a mirror image (┌, ┘) has a different one.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dark");
    QTest::newRow("「") << QStringLiteral("「") << "bottom-left";
    QTest::newRow("『") << QStringLiteral("『") << "bottom-left";
    QTest::newRow("」") << QStringLiteral("」") << "top-right";
    QTest::newRow("』") << QStringLiteral("』") << "top-right";
}

void TestChimeiStrip::cornerBracketsTurn()
{
    QFETCH(QString, name);
    QFETCH(QString, dark);
    const QList<Dot> dots = cellDots(stripOf(name), 80);
    const QRect box = bounds(dots);
    auto lit = [&dots](int a, int b) {
        return std::any_of(dots.begin(), dots.end(),
                           [a, b](const Dot &d) { return d.a == a && d.b == b; });
    };
    const QMap<QString, QPoint> corners{{"top-left", box.topLeft()},
                                        {"top-right", box.topRight()},
                                        {"bottom-left", box.bottomLeft()},
                                        {"bottom-right", box.bottomRight()}};
    for (auto it = corners.begin(); it != corners.end(); ++it)
        QCOMPARE(lit(it->x(), it->y()), it.key() != dark);
}

void TestChimeiStrip::smallKanaSitUpperRight_data()
{
    QTest::addColumn<QString>("small");
    QTest::newRow("ゃ") << QStringLiteral("ゃ");
    QTest::newRow("ッ") << QStringLiteral("ッ");
    QTest::newRow("ぁ") << QStringLiteral("ぁ");
}

void TestChimeiStrip::smallKanaSitUpperRight()
{
    // The glyph of the face moved 2 dots right and 3 up, into the upper right of the cell.
    QFETCH(QString, small);
    const QList<Dot> dots = cellDots(stripOf(small), 80);
    QCOMPARE(dots, glyphDots(small, 2, -3));
    const QRect box = bounds(dots);
    QVERIFY(box.center().x() >= 8 && box.center().y() < 8);
}

void TestChimeiStrip::emptyNameAndBackColourBlank()
{
    auto allOf = [](const QImage &image, quint32 colour) {
        const QRgb c = colourFromBgr(colour).rgb();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != c)
                    return false;
        return true;
    };
    stripOf(QStringLiteral("中央郵便局前"));
    QVERIFY(!allOf(m_ctl->Picture1(), kBack));
    m_ctl->SetChimei(QString());
    QVERIFY(allOf(m_ctl->Picture1(), kBack));
    QCOMPARE(m_ctl->stripTop(), 0);

    stripOf(QStringLiteral("駅"));
    m_ctl->setBackColor(0x102030);
    QVERIFY(allOf(m_ctl->Picture1(), 0x102030));
}

void TestChimeiStrip::appearanceErasesAndResizes()
{
    // The window onto the strip stays 35 x 192 where it was placed; the edge lies around it.
    QCOMPARE(m_ctl->dotWindow().size(), QSize(35, 192));
    QCOMPARE(m_ctl->size(), QSize(39, 196));
    const QPoint window = m_ctl->pos() + m_ctl->dotWindow().topLeft();
    const QImage before = stripOf(QStringLiteral("駅"));
    m_ctl->setAppearance(0);
    QVERIFY(litRows(m_ctl->Picture1()).isEmpty());
    QCOMPARE(m_ctl->Picture2()->size(), QSize(37, 194));
    QCOMPARE(m_ctl->pos() + m_ctl->dotWindow().topLeft(), window);
    m_ctl->setAppearance(1);
    QCOMPARE(m_ctl->Picture2()->size(), QSize(39, 196));
    QCOMPARE(m_ctl->pos() + m_ctl->dotWindow().topLeft(), window);
    QCOMPARE(stripOf(QStringLiteral("駅")), before);
}

void TestChimeiStrip::viewportShowsStrip()
{
    // The board's strip: flat edge, the strip drawn inside it.
    m_ctl->readProperties(ChimeiCtl_B::boardProperties());
    m_ctl->setBackColor(kBack);
    m_ctl->setForeColor(kFore);
    const QImage strip = stripOf(QStringLiteral("駅"));
    const QImage shown = m_ctl->grab().toImage();
    const QPoint inner = m_ctl->dotWindow().topLeft();
    QCOMPARE(inner, QPoint(1, 1));
    int lit = 0;
    for (const Dot &d : cellDots(strip, 80)) {
        const QPoint dot(2 + 2 * d.a, 80 + 2 * d.b);
        QCOMPARE(shown.pixel(inner + dot), strip.pixel(dot));
        ++lit;
    }
    QVERIFY(lit > 20);
    QCOMPARE(QColor(shown.pixel(inner + QPoint(3, 81))), colourFromBgr(kBack));
}

void TestChimeiStrip::sixthCellIsWhole_data()
{
    QTest::addColumn<int>("appearance");
    QTest::newRow("flat edge") << 0;
    QTest::newRow("sunken edge") << 1;
}

void TestChimeiStrip::sixthCellIsWhole()
{
    // 前 lights dot row 15: as the sixth cell, pixel row 190 of the strip. On the board, as
    // drawn on screen, every dot row of every cell shows, and the whole edge around them.
    QFETCH(int, appearance);
    QWidget board;
    board.resize(80, 240);
    QPalette pal = board.palette();
    pal.setColor(QPalette::Window, Qt::white);
    board.setPalette(pal);
    board.setAutoFillBackground(true);
    auto *ctl = new ChimeiCtl_B(&board);
    ctl->setAppearance(qint16(appearance));
    ctl->setBackColor(kBack);
    ctl->setForeColor(kFore);
    ctl->placeWindow(QPoint(20, 20));
    ctl->SetChimei(QStringLiteral("中央郵便局前"));
    const QImage strip = ctl->Picture1();
    const QImage shown = board.grab().toImage();
    const QPoint window(20, 20);

    const QList<Dot> last = cellDots(strip, 160);
    QVERIFY(std::any_of(last.begin(), last.end(), [](const Dot &d) { return d.b == 15; }));
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 35; ++x)
            QCOMPARE(shown.pixel(window + QPoint(x, y)), strip.pixel(x, y));

    // The edge: the columns and rows just outside the window are edge, not the board.
    const QRgb white = QColor(Qt::white).rgb();
    const QRgb back = colourFromBgr(kBack).rgb();
    for (int y = 0; y < 192; ++y) {
        for (int x : {19, 55}) {
            const QRgb px = shown.pixel(x, window.y() + y);
            QVERIFY2(px != white && px != back, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    for (int x = 0; x < 35; ++x) {
        for (int y : {19, 212}) {
            const QRgb px = shown.pixel(window.x() + x, y);
            QVERIFY2(px != white && px != back, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestChimeiStrip::unlitDots_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("name");
    QTest::newRow("off") << false << QStringLiteral("駅前");
    QTest::newRow("on") << true << QStringLiteral("駅前");
    // A long name waits below the window: the window shows no strip at all.
    QTest::newRow("on, nothing of the strip in view") << true << QStringLiteral("市民病院前東口");
}

void TestChimeiStrip::unlitDots()
{
    // Read from the window as drawn: lit dots in the dot colour; when the unlit dots are
    // shown, every other dot position in the dot colour mixed 15 % into the background
    // (0x404040 and 0xFFC080 make 93, 83, 74); all else background.
    QFETCH(bool, on);
    QFETCH(QString, name);
    m_ctl->setUnlitDots(on);
    m_ctl->SetChimei(name);
    const QImage shown = m_ctl->grab().toImage();
    const QPoint window = m_ctl->dotWindow().topLeft();
    const QRgb back = colourFromBgr(kBack).rgb();
    const QRgb lit = colourFromBgr(kFore).rgb();
    const QRgb dim = on ? qRgb(93, 83, 74) : back;
    int litCount = 0;
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 35; ++x) {
            const QRgb px = shown.pixel(window + QPoint(x, y));
            const bool dotPlace = x >= 2 && x <= 32 && x % 2 == 0 && y % 2 == 0;
            if (dotPlace && px == lit) {
                ++litCount;
                continue;
            }
            QCOMPARE(QColor(px), QColor(dotPlace ? dim : back));
        }
    }
    QCOMPARE(litCount > 0, m_ctl->stripTop() == 0);
}

void TestChimeiStrip::savedState()
{
    // A fresh control differs from the saved defaults in its colours only.
    QCOMPARE(m_ctl->writeProperties(),
             (QVariantMap{{"BackColor", QVariant::fromValue(quint32(0x404040))},
                          {"ForeColor", QVariant::fromValue(quint32(0x0080C0FF))}}));
    QCOMPARE(ChimeiCtl_B::boardProperties(),
             (QVariantMap{{"ForeColor", QVariant::fromValue(quint32(0x80C0FF))},
                          {"Appearance", QVariant::fromValue(qint16(0))}}));

    // Missing keys restore their defaults.
    m_ctl->readProperties({});
    QCOMPARE(m_ctl->BackColor(), 0x808080u);
    QCOMPARE(m_ctl->ForeColor(), 0x00BEFFu);
    QCOMPARE(m_ctl->Appearance(), 1);

    // Every property survives a round trip; restoring Appearance fits the edge around the
    // window.
    m_ctl->setSpeed(40);
    m_ctl->setScrollStartWait(0);
    m_ctl->setMode(0);
    m_ctl->setFontMode(3);
    m_ctl->setFontBold(true);
    ChimeiCtl_B copy;
    QVariantMap saved = m_ctl->writeProperties();
    saved.insert("Appearance", QVariant::fromValue(qint16(0)));
    copy.readProperties(saved);
    QCOMPARE(copy.Speed(), 40);
    QCOMPARE(copy.ScrollStartWait(), 0);
    QCOMPARE(copy.Mode(), 0);
    QCOMPARE(copy.FontMode(), 3);
    QCOMPARE(copy.FontBold(), true);
    QCOMPARE(copy.Appearance(), 0);
    QCOMPARE(copy.Picture2()->size(), QSize(37, 194));
    QCOMPARE(copy.dotWindow(), QRect(1, 1, 35, 192));
}

void TestChimeiStrip::missingFontsAreReported()
{
    const QString none = QStringLiteral("/no/such/font.pcf.gz");
    DotFont font(DotFontFiles{none, none, none, none, none, none, none, none});
    QCOMPARE(font.missingFiles().size(), 8);
    font.reportMissing(nullptr);
    font.reportMissing(nullptr);
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY(m_host->messages.first().text.contains(QStringLiteral("フォントが見つかりません")));

    // Not a blank strip: the desktop's face still gives dots.
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    font.draw(canvas, QStringLiteral("駅"), DotFace::Gothic, false, 0, 0);
    int black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            black += (canvas.pixel(x, y) & 0xFFFFFF) == 0;
    QVERIFY(black > 20);
}

// Given other faces (the docs' pictures give another Mincho file), the strip draws from
// them: with the Gothic file as its Mincho, the Mincho mode draws 漢 as the Gothic does.
void TestChimeiStrip::drawsFromTheFacesGiven()
{
    const QImage gothic = stripOf(QStringLiteral("漢"), 0);
    QVERIFY(stripOf(QStringLiteral("漢"), 1) != gothic);
    DotFontFiles files = DotFontFiles::system();
    files.mincho = files.gothic;
    const DotFont font(files);
    m_ctl->setDotFont(&font);
    QCOMPARE(stripOf(QStringLiteral("漢"), 1), gothic);
    m_ctl->setDotFont(nullptr);
}

QTEST_MAIN(TestChimeiStrip)
#include "test_chimei_strip.moc"
