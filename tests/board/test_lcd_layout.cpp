// The LCD fare display's layout: the fare table in the fewest pages with the largest text
// that fits, the page's text, the turns on a clock and the names a stop goes round, with
// its reading romanised where it has no English name.
#include "board/LcdLayout.h"

#include <QTest>

namespace {

const QSize kScreen(1920, 1080);

} // namespace

class TestLcdLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fareTable_data();
    void fareTable();
    void noTickets();
    void pageText();
    void turns_data();
    void turns();
    void nameRound_data();
    void nameRound();
};

void TestLcdLayout::fareTable_data()
{
    QTest::addColumn<int>("tickets");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("perPage");

    // Six big cells; 60 still on one page; 77 and 150 in pages that share them evenly.
    QTest::newRow("6") << 6 << 1 << 6;
    QTest::newRow("60") << 60 << 1 << 60;
    QTest::newRow("77") << 77 << 2 << 39;
    QTest::newRow("150") << 150 << 3 << 50;
}

void TestLcdLayout::fareTable()
{
    QFETCH(int, tickets);
    QFETCH(int, pages);
    QFETCH(int, perPage);

    const LcdTableLimits limits = LcdTableLimits::forHeight(kScreen.height());
    const LcdFareTable table = layOutFareTable(tickets, kScreen, limits);
    QCOMPARE(table.pages, pages);
    QCOMPARE(table.perPage, perPage);
    QVERIFY(table.textPixels >= limits.minText && table.textPixels <= limits.maxText);
    QVERIFY(QRect(QPoint(), kScreen).contains(table.heading));
    QVERIFY(!table.heading.intersects(table.grid));

    int laid = 0;
    for (int p = 0; p < table.pages; ++p) {
        QVERIFY(table.countOf(p) > 0);
        laid += table.countOf(p);
        QRegion taken;
        for (int i = table.firstOf(p); i < table.firstOf(p) + table.countOf(p); ++i) {
            QCOMPARE(table.pageOf(i), p);
            const QRect cell = table.cellRect(i);
            QVERIFY2(table.grid.contains(cell), qPrintable(QString::number(i)));
            QVERIFY2(!taken.intersects(cell), qPrintable(QString::number(i)));
            taken += cell;
            // The number above the fare, both inside the cell; four digits fit across.
            const QRect number = table.numberRect(i), fare = table.fareRect(i);
            QVERIFY(cell.contains(number) && cell.contains(fare));
            QVERIFY(number.bottom() < fare.top());
            QCOMPARE(fare.height(), table.textPixels);
            QVERIFY(fare.width() >= int(4 * 0.6 * table.textPixels));
        }
    }
    QCOMPARE(laid, tickets);
}

void TestLcdLayout::noTickets()
{
    const LcdFareTable table = layOutFareTable(0, kScreen, LcdTableLimits::forHeight(kScreen.height()));
    QCOMPARE(table.pages, 0);
    QCOMPARE(table.cellRect(0), QRect());
    // A screen too small for the text still shows every ticket, one a page at the most.
    const LcdFareTable tiny = layOutFareTable(3, QSize(64, 36), {1000, 2000});
    QCOMPARE(tiny.pages, 3);
    QCOMPARE(tiny.perPage, 1);
}

void TestLcdLayout::pageText()
{
    QCOMPARE(lcdPageText(0, 3), QStringLiteral("1/3"));
    QCOMPARE(lcdPageText(2, 3), QStringLiteral("3/3"));
    QCOMPARE(lcdPageText(0, 1), QString());
}

void TestLcdLayout::turns_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("due");

    // Turns of 4 s.
    QTest::newRow("start") << qint64(0) << 3 << 0;
    QTest::newRow("just before") << qint64(3999) << 3 << 0;
    QTest::newRow("second") << qint64(4000) << 3 << 1;
    QTest::newRow("round again") << qint64(12000) << 3 << 0;
    QTest::newRow("one only") << qint64(9000) << 1 << 0;
}

void TestLcdLayout::turns()
{
    QFETCH(qint64, elapsed);
    QFETCH(int, count);
    QFETCH(int, due);
    QCOMPARE(lcdDueTurn(elapsed, 4000, count), due);
}

void TestLcdLayout::nameRound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QStringList>("names");    // tag=name
    QTest::addColumn<QStringList>("expected"); // tag=name, in the order of the round

    QTest::newRow("translations kept")
        << "市役所前" << "しやくしょまえ" << QStringList{"zh-Hans=市政府前", "en=City Hall", "ko="}
        << QStringList{"ja=市役所前", "en=City Hall", "ja-Hira=しやくしょまえ", "zh-Hans=市政府前"};
    // No English: the route's reading romanised, long vowels written plain; the other
    // languages stay.
    QTest::newRow("reading romanised") << "母恋" << "ぼこい" << QStringList{"zh-Hant=母戀"}
                                       << QStringList{"ja=母恋", "en=Bokoi", "ja-Hira=ぼこい", "zh-Hant=母戀"};
    QTest::newRow("long vowels") << "中央町" << "ちゅうおうちょう" << QStringList{"en= "}
                                 << QStringList{"ja=中央町", "en=Chuocho", "ja-Hira=ちゅうおうちょう"};
    // No reading either: the analyser's, as the announcements read the name.
    QTest::newRow("name read by the analyser") << "市役所前" << "" << QStringList{}
                                               << QStringList{"ja=市役所前", "en=Shiyakushomae"};
    QTest::newRow("name in kana") << "さくら" << "さくら" << QStringList{} << QStringList{"ja=さくら", "en=Sakura"};
    QTest::newRow("nothing readable") << "◎△" << "" << QStringList{"zh-Hans=◎△"}
                                      << QStringList{"ja=◎△", "zh-Hans=◎△"};
    QTest::newRow("a reading of signs") << "★" << "★" << QStringList{} << QStringList{"ja=★"};
}

void TestLcdLayout::nameRound()
{
    QFETCH(QString, name);
    QFETCH(QString, reading);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    BoardStop stop;
    stop.name = name;
    stop.reading = reading;
    for (const QString &tagged : names)
        stop.names.insert(tagged.section(u'=', 0, 0), tagged.section(u'=', 1));
    QStringList round;
    for (const auto &[tag, shown] : lcdNameRound(stop))
        round << tag + u'=' + shown;
    QCOMPARE(round, expected);
}

QTEST_MAIN(TestLcdLayout)
#include "test_lcd_layout.moc"
