#include "controls/ChimeiLayout.h"
#include "platform/Cp932.h"

#include <QTest>

using namespace ChimeiLayout;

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
    void faceChoice_data();
    void faceChoice();
};

void TestChimeiLayout::plan_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("firstOffset");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("stripHeight");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QStringList>("slices");

    QTest::newRow("empty") << QString() << 2 << 0 << 0 << 0 << 0 << 192 << false << QStringList();
    QTest::newRow("one cell") << QStringLiteral("駅") << 2 << 2 << 1 << 80 << 0 << 192 << false
                              << QStringList{QStringLiteral("駅")};
    QTest::newRow("two cells, Mode 2")
        << QStringLiteral("駅前") << 2 << 4 << 2 << 48 << 64 << 192 << false
        << QStringList{QStringLiteral("駅"), QStringLiteral("前")};
    QTest::newRow("two cells, Mode 0")
        << QStringLiteral("駅前") << 0 << 4 << 2 << 32 << 96 << 192 << false
        << QStringList{QStringLiteral("駅"), QStringLiteral("前")};
    QTest::newRow("two cells, Mode 5") << QStringLiteral("駅前") << 5 << 4 << 2 << 32 << 96 << 192
                                       << false
                                       << QStringList{QStringLiteral("駅"), QStringLiteral("前")};
    QTest::newRow("three cells") << QStringLiteral("市役所") << 2 << 6 << 3 << 16 << 64 << 192
                                 << false
                                 << QStringList{QStringLiteral("市"), QStringLiteral("役"),
                                                QStringLiteral("所")};
    QTest::newRow("four cells") << QStringLiteral("中央公園") << 0 << 8 << 4 << 8 << 48 << 192
                                << false
                                << QStringList{QStringLiteral("中"), QStringLiteral("央"),
                                               QStringLiteral("公"), QStringLiteral("園")};
    QTest::newRow("five cells") << QStringLiteral("市民会館前") << 2 << 10 << 5 << 4 << 38 << 192
                                << false << QStringLiteral("市,民,会,館,前").split(u',');
    QTest::newRow("six cells") << QStringLiteral("中央郵便局前") << 2 << 12 << 6 << 0 << 32 << 192
                               << false << QStringLiteral("中,央,郵,便,局,前").split(u',');
    QTest::newRow("seven cells") << QStringLiteral("市民病院前東口") << 2 << 14 << 7 << 0 << 32
                                 << 224 << true << QStringLiteral("市,民,病,院,前,東,口").split(u',');
    // The odd byte makes an eighth slice, placed below the 224-pixel strip.
    QTest::newRow("fifteen bytes") << QStringLiteral("市民病院前東口A") << 2 << 15 << 7 << 0 << 32
                                   << 224 << true
                                   << QStringLiteral("市,民,病,院,前,東,口,A").split(u',');
    QTest::newRow("twenty cells")
        << QStringLiteral("国立中央総合病院前北口通り三丁目交差点前") << 2 << 40 << 20 << 0 << 32
        << 640 << true
        << QStringLiteral("国,立,中,央,総,合,病,院,前,北,口,通,り,三,丁,目,交,差,点,前")
               .split(u',');
    // Three bytes are one cell: the half-width character is drawn over the full-width one.
    QTest::newRow("full then half") << QStringLiteral("駅A") << 2 << 3 << 1 << 80 << 0 << 192
                                    << false << QStringList{QStringLiteral("駅"), QStringLiteral("A")};
    QTest::newRow("half-width pairs") << QStringLiteral("ｱｲｳｴ") << 2 << 4 << 2 << 48 << 64 << 192
                                      << false
                                      << QStringList{QStringLiteral("ｱｲ"), QStringLiteral("ｳｴ")};
    // ｱ駅 is B1 89 77: the slices cut 駅 in two, each half reads as what its bytes are.
    QTest::newRow("half then full")
        << QStringLiteral("ｱ駅") << 2 << 3 << 1 << 80 << 0 << 192 << false
        << QStringList{Cp932::decode("\xB1\x89"), QStringLiteral("w")};
    QTest::newRow("single half-width") << QStringLiteral("A") << 2 << 1 << 0 << 0 << 0 << 192
                                       << false << QStringList{QStringLiteral("A")};
}

void TestChimeiLayout::plan()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(int, bytes);
    QFETCH(int, cells);
    QFETCH(int, firstOffset);
    QFETCH(int, pitch);
    QFETCH(int, stripHeight);
    QFETCH(bool, scrolls);
    QFETCH(QStringList, slices);

    const ChimeiPlan p = planChimei(name, qint16(mode));
    QCOMPARE(p.bytes, bytes);
    QCOMPARE(p.cells, cells);
    QCOMPARE(p.layout.firstOffset, firstOffset);
    QCOMPARE(p.layout.pitch, pitch);
    QCOMPARE(p.layout.stripHeight, stripHeight);
    QCOMPARE(p.layout.scrolls, scrolls);
    QCOMPARE(p.slices, slices);
}

void TestChimeiLayout::hugeNameKeepsItsFirstCells()
{
    // A damaged data file may hold a stop name of thousands of characters.
    const QString name = QString(3000, QChar(u'駅')) + QStringLiteral("終");
    const ChimeiPlan p = planChimei(name, 2);
    QCOMPARE(p.bytes, 6002);
    QCOMPARE(p.cells, kMaxCells);
    QCOMPARE(p.layout.stripHeight, 32 * kMaxCells);
    QCOMPARE(p.slices.size(), kMaxCells);
    QCOMPARE(p.slices.last(), QStringLiteral("駅"));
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
    row("long vowel", u"ー", 0, u"丨", 0, 0, false);
    row("申 Gothic", u"申", 0, u"申", 1, 0, false);
    row("申 kanji Gothic", u"申", 2, u"申", 1, 0, false);
    row("申 Mincho", u"申", 1, u"申", 0, 0, false);
    row("山 kanji Mincho", u"山", 3, u"山", 0, 0, false);
    row("山 alphanumerics rule", u"山", 4, u"山", 0, 0, false);
    row("山 out of range", u"山", 9, u"山", 0, 0, false);
    row("bracket", u"（", 0, u"（", 0, 0, true);
    row("corner bracket", u"」", 1, u"」", 0, 0, true);
    row("wave dash", u"～", 0, u"～", 0, 0, true);
    row("arrow", u"→", 0, u"→", 0, 0, true);
    row("double arrow", u"⇔", 0, u"⇔", 0, 0, true);
    row("full stop", u"。", 0, u"。", 10, -10, false);
    row("comma", u"、", 1, u"、", 10, -10, false);
    row("plain kanji", u"駅", 0, u"駅", 0, 0, false);
    // Rules compare whole cell texts: a pair of half-width characters never matches.
    row("half-width pair", u"()", 0, u"()", 0, 0, false);
    row("half-width bar", u"ｰ", 0, u"ｰ", 0, 0, false);
}

void TestChimeiLayout::glyphRules()
{
    QFETCH(QString, cell);
    QFETCH(int, fontMode);
    QFETCH(QString, text);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, transposed);
    QCOMPARE(glyphRule(cell, qint16(fontMode)), (GlyphRule{text, dx, dy, transposed}));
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
    QTest::newRow("2 first kanji code") << 2 << QStringLiteral("亜") << G;
    QTest::newRow("2 last code below kanji") << 2 << QStringLiteral("①") << M;
    QTest::newRow("2 kana") << 2 << QStringLiteral("え") << M;
    QTest::newRow("2 full-width letter") << 2 << QStringLiteral("Ａ") << M;
    QTest::newRow("2 half-width pair") << 2 << QStringLiteral("ｱｲ") << G;
    QTest::newRow("2 ascii pair") << 2 << QStringLiteral("AB") << G;
    QTest::newRow("3 kanji") << 3 << QStringLiteral("駅") << M;
    QTest::newRow("3 kana") << 3 << QStringLiteral("え") << G;
    QTest::newRow("3 half-width") << 3 << QStringLiteral("1") << M;
    QTest::newRow("4 first alnum") << 4 << QStringLiteral("０") << G;
    QTest::newRow("4 last alnum") << 4 << QStringLiteral("ｚ") << G;
    QTest::newRow("4 kana after alnum") << 4 << QStringLiteral("ぁ") << M;
    QTest::newRow("4 kanji") << 4 << QStringLiteral("駅") << M;
    QTest::newRow("4 half-width") << 4 << QStringLiteral("A1") << M;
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

QTEST_GUILESS_MAIN(TestChimeiLayout)
#include "test_chimei_layout.moc"
