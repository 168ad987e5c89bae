/*
 * Checks the arithmetic behind vertically written names: how a name is cut into cells, where the
 * cells stand on the strip, and how each glyph is chosen, moved, turned and given a face. Most
 * checks are tables: Qt Test runs a slot once for each row its _data partner adds, and the slot
 * fetches the columns by name and type. Expected values are written out as numbers, so a change of
 * layout constants shows up here.
 */
#include "controls/ChimeiLayout.h"

#include <QTest>

using namespace ChimeiLayout;
using namespace Qt::StringLiterals;

// Lets a DotFace be stored in a test table and fetched from it again.
Q_DECLARE_METATYPE(DotFace)

class TestChimeiLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void hugeNameKeepsItsFirstCells();
    void glyphRules_data();
    void glyphRules();
    void pieces_data();
    void pieces();
    void quarterTurn();
    void faceChoice_data();
    void faceChoice();
};

void TestChimeiLayout::plan_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("firstOffset");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("stripHeight");
    QTest::addColumn<bool>("scrolls");

    // `texts` lists the cells separated by slashes. Splitting an empty string would give one empty
    // text, so the empty name gets an empty list and thus a count of 0 cells.
    auto row = [](const char *tag, const QString &name, int mode, const QString &texts,
                  int firstOffset, int pitch, int stripHeight, bool scrolls) {
        QTest::newRow(tag) << name << mode
                           << (texts.isEmpty() ? QStringList() : texts.split(u'/')) << firstOffset
                           << pitch << stripHeight << scrolls;
    };
    row("empty", QString(), 2, QString(), 0, 0, 192, false);
    // A cell is 32 pixels high, so a single one is centred at (192 - 32) / 2 = 80; with no second
    // cell the pitch is 0.
    row("one cell", u"駅"_s, 2, u"駅"_s, 80, 0, 192, false);
    // Mode 2 draws two cells closer together: tops at 48 and 112, with 48 pixels free above and
    // below. Modes 0 and 5 put them at 32 and 128, leaving 32.
    row("two cells, Mode 2", u"駅前"_s, 2, u"駅/前"_s, 48, 64, 192, false);
    row("two cells, Mode 0", u"駅前"_s, 0, u"駅/前"_s, 32, 96, 192, false);
    row("two cells, Mode 5", u"駅前"_s, 5, u"駅/前"_s, 32, 96, 192, false);
    row("three cells", u"市役所"_s, 2, u"市/役/所"_s, 16, 64, 192, false);
    row("four cells", u"中央公園"_s, 0, u"中/央/公/園"_s, 8, 48, 192, false);
    // 192 / 5 is rounded down to a pitch of 38. The last top is 4 + 4 * 38 = 156 and its cell ends
    // at 188, so 4 pixels stay free at both ends.
    row("five cells", u"市民会館前"_s, 2, u"市/民/会/館/前"_s, 4, 38, 192, false);
    row("six cells", u"中央郵便局前"_s, 2, u"中/央/郵/便/局/前"_s, 0, 32, 192, false);
    // Seven cells need 7 * 32 = 224 pixels, more than the 192 in view, so the strip grows and
    // scrolls. Six fill it exactly and stand still.
    row("seven cells", u"市民病院前東口"_s, 2, u"市/民/病/院/前/東/口"_s, 0, 32, 224, true);
    row("twenty cells", u"国立中央総合病院前北口通り三丁目交差点前"_s, 2,
        u"国/立/中/央/総/合/病/院/前/北/口/通/り/三/丁/目/交/差/点/前"_s, 0, 32, 640, true);
    // Half-width characters: two in a row share a cell, one without a partner has its own.
    row("single digit", u"高砂4丁目"_s, 2, u"高/砂/4/丁/目"_s, 4, 38, 192, false);
    row("letters before kanji", u"NHK前"_s, 2, u"NH/K/前"_s, 16, 64, 192, false);
    // ﾎ and its sound mark stay in one cell, which leaves ｽ alone. Plain pairing from the left
    // would also give three cells, so only the texts tell the two apart.
    row("half-width kana", u"ｽﾎﾟｰﾂ公園入口"_s, 2, u"ｽ/ﾎﾟ/ｰﾂ/公/園/入/口"_s, 0, 32, 224, true);
    row("full-width letters", u"ＪＲ北駅"_s, 2, u"Ｊ/Ｒ/北/駅"_s, 8, 48, 192, false);
    row("letter pair", u"JR北駅"_s, 2, u"JR/北/駅"_s, 16, 64, 192, false);
    row("odd half-width run", u"ﾊﾞｽ"_s, 2, u"ﾊﾞ/ｽ"_s, 48, 64, 192, false);
    row("half-width pairs", u"ｱｲｳｴ"_s, 2, u"ｱｲ/ｳｴ"_s, 48, 64, 192, false);
    row("full then half", u"駅A"_s, 2, u"駅/A"_s, 48, 64, 192, false);
    row("single half-width", u"A"_s, 2, u"A"_s, 80, 0, 192, false);
    // The half-width letter has no partner and takes a whole eighth cell: 8 * 32 = 256.
    row("fifteen bytes", u"市民病院前東口A"_s, 2, u"市/民/病/院/前/東/口/A"_s, 0, 32, 256, true);
    // No CP932 form: a cell of its own, never merged with a half-width neighbour.
    row("hangul", u"東한A"_s, 2, u"東/한/A"_s, 16, 64, 192, false);
    // The emoji is two UTF-16 units but must stay one cell, and the letters on either side must
    // not pair across it.
    row("emoji", u"A🚌B"_s, 2, u"A/🚌/B"_s, 16, 64, 192, false);
}

void TestChimeiLayout::plan()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QStringList, texts);
    QFETCH(int, firstOffset);
    QFETCH(int, pitch);
    QFETCH(int, stripHeight);
    QFETCH(bool, scrolls);

    // The table holds plain int; the cast gives the 16-bit mode that is passed on.
    const ChimeiPlan p = planChimei(name, qint16(mode));
    QCOMPARE(p.texts, texts);
    QCOMPARE(p.cells, texts.size());
    QCOMPARE(p.layout.firstOffset, firstOffset);
    QCOMPARE(p.layout.pitch, pitch);
    QCOMPARE(p.layout.stripHeight, stripHeight);
    QCOMPARE(p.layout.scrolls, scrolls);
}

void TestChimeiLayout::hugeNameKeepsItsFirstCells()
{
    // A damaged data file may hold a stop name of thousands of characters.
    const QString name = QString(3000, QChar(u'駅')) + QStringLiteral("終");
    // 3001 characters go in. The closing 終 differs from the rest, so finding 駅 in the last cell
    // shows that the cut drops the end of the name, not its start.
    const ChimeiPlan p = planChimei(name, 2);
    QCOMPARE(p.cells, kMaxCells);
    // The cap also bounds the strip's height, which would otherwise grow by 32 pixels with each
    // cell.
    QCOMPARE(p.layout.stripHeight, 32 * kMaxCells);
    QCOMPARE(p.texts.size(), kMaxCells);
    QCOMPARE(p.texts.last(), QStringLiteral("駅"));
}

void TestChimeiLayout::glyphRules_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("transposed");

    auto row = [](const char *name, const char16_t *cell, int fontMode, const char16_t *text,
                  int dx, int dy, bool transposed) {
        QTest::newRow(name) << QString::fromUtf16(cell) << fontMode << QString::fromUtf16(text)
                            << dx << dy << transposed;
    };
    // The full-width long vowel is replaced by another character, a vertical stroke, and not
    // turned; its half-width form further down keeps its text and is turned.
    row("long vowel", u"ー", 0, u"丨", 0, 0, false);
    // The shift of one dot is expected in modes 0 and 2, which draw kanji Gothic, and not in mode
    // 1, which draws them Mincho.
    row("申 Gothic", u"申", 0, u"申", 1, 0, false);
    row("申 kanji Gothic", u"申", 2, u"申", 1, 0, false);
    row("申 Mincho", u"申", 1, u"申", 0, 0, false);
    row("山 kanji Mincho", u"山", 3, u"山", 0, 0, false);
    row("山 alphanumerics rule", u"山", 4, u"山", 0, 0, false);
    // The shift follows the mode number, not just the face: 9 gives none, although faceChoice
    // expects Gothic for the out-of-range mode 7.
    row("山 out of range", u"山", 9, u"山", 0, 0, false);
    row("bracket", u"（", 0, u"（", 0, 0, true);
    row("corner bracket", u"」", 1, u"」", 0, 0, true);
    row("wave dash", u"～", 0, u"～", 0, 0, true);
    row("arrow", u"→", 0, u"→", 0, 0, true);
    row("double arrow", u"⇔", 0, u"⇔", 0, 0, true);
    row("half-width long vowel", u"ｰ", 0, u"ｰ", 0, 0, true);
    row("full-width minus", u"－", 0, u"－", 0, 0, true);
    row("horizontal bar", u"―", 2, u"―", 0, 0, true);
    row("hyphen", u"‐", 0, u"‐", 0, 0, true);
    // A negative dy moves up: the mark goes 10 dots right and 10 up, from the lower left of its
    // cell to the upper right.
    row("full stop", u"。", 0, u"。", 10, -10, false);
    row("comma", u"、", 1, u"、", 10, -10, false);
    row("small tsu", u"っ", 0, u"っ", 2, -3, false);
    row("small katakana ke", u"ヶ", 1, u"ヶ", 2, -3, false);
    row("small ya", u"ャ", 0, u"ャ", 2, -3, false);
    row("plain kanji", u"駅", 0, u"駅", 0, 0, false);
    row("plain kana", u"や", 0, u"や", 0, 0, false);
    // Unlike the full-width bracket above, the half-width one is not turned.
    row("half-width bracket", u"(", 0, u"(", 0, 0, false);
}

void TestChimeiLayout::glyphRules()
{
    QFETCH(QString, cell);
    QFETCH(int, fontMode);
    QFETCH(QString, text);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, transposed);
    // The parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(glyphRule(cell, qint16(fontMode)), (GlyphRule{text, dx, dy, transposed}));
}

void TestChimeiLayout::pieces_data()
{
    QTest::addColumn<QString>("cell");
    // A flat list with two numbers for each piece: {0, 8, 8, 8} is one box in columns 0-7 and one
    // in columns 8-15.
    QTest::addColumn<QList<int>>("boxes");   // left, width of each piece
    QTest::addColumn<QString>("texts");

    QTest::newRow("full-width") << u"駅"_s << QList<int>{0, 16} << u"駅"_s;
    QTest::newRow("pair") << u"NH"_s << QList<int>{0, 8, 8, 8} << u"N/H"_s;
    // An 8-dot glyph alone in the 16-dot cell starts at (16 - 8) / 2 = 4.
    QTest::newRow("lone half-width, centred") << u"4"_s << QList<int>{4, 8} << u"4"_s;
    QTest::newRow("pair with a long vowel") << u"ﾟｰ"_s << QList<int>{0, 8, 8, 8} << u"ﾟ/ｰ"_s;
    QTest::newRow("no CP932 form") << u"한"_s << QList<int>{0, 16} << u"한"_s;
    QTest::newRow("long vowel replaced") << u"ー"_s << QList<int>{0, 16} << u"丨"_s;
    // DrawDot16 takes any text: what passes the canvas is left out.
    QTest::newRow("too wide") << u"駅A前"_s << QList<int>{0, 16} << u"駅"_s;
}

void TestChimeiLayout::pieces()
{
    QFETCH(QString, cell);
    QFETCH(QList<int>, boxes);
    QFETCH(QString, texts);
    // Font mode 0 throughout, since the boxes and texts are what is checked here.
    const QList<GlyphPiece> pieces = cellPieces(cell, 0);
    QList<int> gotBoxes;
    QStringList gotTexts;
    for (const GlyphPiece &p : pieces) {
        gotBoxes << p.boxLeft << p.boxWidth;
        gotTexts << p.rule.text;
    }
    QCOMPARE(gotBoxes, boxes);
    QCOMPARE(gotTexts, texts.split(u'/'));
}

void TestChimeiLayout::quarterTurn()
{
    // Clockwise: the top-left corner goes to the top right, the top right to the bottom right.
    const GlyphPiece full{{}, 0, 16};
    QCOMPARE(turnedPixel(full, 0, 0), QPoint(15, 0));
    QCOMPARE(turnedPixel(full, 15, 0), QPoint(15, 15));
    QCOMPARE(turnedPixel(full, 15, 15), QPoint(0, 15));
    // In a full box (x, y) goes to (15 - y, x), so (3, 7) gives (8, 3). Being off both diagonals,
    // this point also catches a mere swap of x and y.
    QCOMPARE(turnedPixel(full, 3, 7), QPoint(8, 3));
    // A half-width box turns about its own centre (column 4 of its 8, row 8): a horizontal
    // stroke through the middle becomes a vertical one through the middle.
    const GlyphPiece second{{}, 8, 8};
    // For this box (x, y) goes to (19 - y, x - 4): row 7 becomes column 12, and x = 9 becomes row
    // 5.
    QCOMPARE(turnedPixel(second, 9, 7), QPoint(12, 5));
    QCOMPARE(turnedPixel(second, 14, 7), QPoint(12, 10));
    // Row 8, the other middle row, lands in column 11, so a stroke two dots thick stays centred in
    // columns 11 and 12.
    QCOMPARE(turnedPixel(second, 12, 8), QPoint(11, 8));
}

void TestChimeiLayout::faceChoice_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<DotFace>("face");

    const DotFace G = DotFace::Gothic, M = DotFace::Mincho;
    QTest::newRow("0 kana") << 0 << QStringLiteral("え") << G;
    QTest::newRow("1 kanji") << 1 << QStringLiteral("駅") << M;
    QTest::newRow("1 half-width") << 1 << QStringLiteral("ｱｲ") << M;
    QTest::newRow("2 kanji") << 2 << QStringLiteral("駅") << G;
    // Mode 2 draws kanji Gothic and other full-width characters Mincho. The split goes by CP932
    // code: 亜 is the first kanji, and ① in the next row lies below it.
    QTest::newRow("2 first kanji code") << 2 << QStringLiteral("亜") << G;
    QTest::newRow("2 last code below kanji") << 2 << QStringLiteral("①") << M;
    QTest::newRow("2 kana") << 2 << QStringLiteral("え") << M;
    QTest::newRow("2 full-width letter") << 2 << QStringLiteral("Ａ") << M;
    // Half-width text goes with the kanji in mode 2, hence Gothic; mode 3 swaps the faces, so
    // there it is Mincho.
    QTest::newRow("2 half-width pair") << 2 << QStringLiteral("ｱｲ") << G;
    QTest::newRow("2 ascii pair") << 2 << QStringLiteral("AB") << G;
    QTest::newRow("3 kanji") << 3 << QStringLiteral("駅") << M;
    QTest::newRow("3 kana") << 3 << QStringLiteral("え") << G;
    QTest::newRow("3 half-width") << 3 << QStringLiteral("1") << M;
    // Mode 4 draws only full-width letters and digits Gothic. ０ and ｚ are the ends of that range
    // and ぁ lies just beyond it; half-width A1 does not count.
    QTest::newRow("4 first alnum") << 4 << QStringLiteral("０") << G;
    QTest::newRow("4 last alnum") << 4 << QStringLiteral("ｚ") << G;
    QTest::newRow("4 kana after alnum") << 4 << QStringLiteral("ぁ") << M;
    QTest::newRow("4 kanji") << 4 << QStringLiteral("駅") << M;
    QTest::newRow("4 half-width") << 4 << QStringLiteral("A1") << M;
    // Modes outside 0 to 4, negative ones included, fall back to Gothic as in mode 0.
    QTest::newRow("out of range") << 7 << QStringLiteral("え") << G;
    QTest::newRow("no selection") << -1 << QStringLiteral("え") << G;
}

void TestChimeiLayout::faceChoice()
{
    QFETCH(int, fontMode);
    QFETCH(QString, cell);
    QFETCH(DotFace, face);
    QCOMPARE(faceFor(qint16(fontMode), cell), face);
}

// Runs with a QCoreApplication only, so nothing tested here may need fonts or widgets.
QTEST_GUILESS_MAIN(TestChimeiLayout)
#include "test_chimei_layout.moc"
