// The LCD fare display's layout: the fare table in the fewest pages with the largest text
// that fits, the page's text, the turns on a clock and the names a stop goes round.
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

void TestLcdLayout::nameRound()
{
    BoardStop stop;
    stop.name = QStringLiteral("市役所前");
    stop.reading = QStringLiteral("しやくしょまえ");
    stop.names = {{QStringLiteral("zh-Hans"), QStringLiteral("市政府前")},
                  {QStringLiteral("en"), QStringLiteral("City Hall")},
                  {QStringLiteral("ko"), QString()}};
    const std::vector<std::pair<QString, QString>> expected{
        {"ja", "市役所前"}, {"en", "City Hall"}, {"ja-Hira", "しやくしょまえ"}, {"zh-Hans", "市政府前"}};
    QCOMPARE(lcdNameRound(stop), expected);
    // A name read as it is written, without other languages, stays alone.
    BoardStop kana;
    kana.name = kana.reading = QStringLiteral("さくら");
    QCOMPARE(lcdNameRound(kana).size(), size_t(1));
}

QTEST_MAIN(TestLcdLayout)
#include "test_lcd_layout.moc"
