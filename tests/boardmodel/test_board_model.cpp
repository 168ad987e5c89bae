// A model's paging: how many pages a route needs, which cells each page holds and how many
// cells the board has, at the page edges (a page exactly full, one ticket over) and for
// models with more pages than a route needs.
#include "boardmodel/BoardModel.h"
#include "boardmodel/BoardModels.h"

#include <QTest>

namespace {

// A grid of rows x columns cells on each of `pages` pages; the places do not matter here.
BoardModel gridModel(int rows, int columns, int pages)
{
    BoardModel model;
    model.rows = rows;
    model.columns = columns;
    model.pages = pages;
    return model;
}

const BoardModel &builtInModel(const QString &id)
{
    for (const BoardModel &model : BoardModels::builtIn()) {
        if (model.id == id)
            return model;
    }
    qFatal("no built-in model %s", qPrintable(id));
}

} // namespace

class TestBoardModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesForRoute_data();
    void pagesForRoute();
    void pageEdges_data();
    void pageEdges();
    void builtInModels();
};

void TestBoardModel::pagesForRoute_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastTicket");
    QTest::addColumn<int>("expected");

    // Three pages of 60 (the paged model's grid).
    QTest::newRow("3 pages, 59") << 3 << 59 << 1;
    QTest::newRow("3 pages, 60") << 3 << 60 << 1;
    QTest::newRow("3 pages, 61") << 3 << 61 << 2;
    QTest::newRow("3 pages, 120") << 3 << 120 << 2;
    QTest::newRow("3 pages, 121") << 3 << 121 << 3;
    QTest::newRow("3 pages, 150") << 3 << 150 << 3;
    QTest::newRow("3 pages, 1") << 3 << 1 << 1;
    QTest::newRow("3 pages, no tickets") << 3 << 0 << 1;
    // A route longer than the board: as many pages as the board has, no more.
    QTest::newRow("2 pages, 121") << 2 << 121 << 2;
    QTest::newRow("2 pages, 150") << 2 << 150 << 2;
    QTest::newRow("1 page, 150") << 1 << 150 << 1;
    // Many pages, short route: only the pages the route's tickets reach.
    QTest::newRow("5 pages, 40") << 5 << 40 << 1;
    QTest::newRow("5 pages, 77") << 5 << 77 << 2;
}

void TestBoardModel::pagesForRoute()
{
    QFETCH(int, pages);
    QFETCH(int, lastTicket);
    QFETCH(int, expected);
    QCOMPARE(gridModel(6, 10, pages).pagesFor(lastTicket), expected);
}

void TestBoardModel::pageEdges_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QList<int>>("lastCells"); // lastCellOf(0), lastCellOf(1), ...

    // 60 on a page: a board of three pages stops at 150 cells, its last page holds 30.
    QTest::newRow("1 page") << 1 << 60 << QList<int>{60};
    QTest::newRow("2 pages") << 2 << 120 << QList<int>{60, 120};
    QTest::newRow("3 pages") << 3 << 150 << QList<int>{60, 120, 150};
    QTest::newRow("5 pages") << 5 << 150 << QList<int>{60, 120, 150, 150, 150};
}

void TestBoardModel::pageEdges()
{
    QFETCH(int, pages);
    QFETCH(int, cells);
    QFETCH(QList<int>, lastCells);

    const BoardModel model = gridModel(6, 10, pages);
    QCOMPARE(model.cells(), cells);
    QCOMPARE(model.paged(), pages > 1);
    for (int page = 0; page < lastCells.size(); ++page) {
        QCOMPARE(model.firstCellOf(page), page * 60 + 1);
        QCOMPARE(model.lastCellOf(page), lastCells.at(page));
    }
    // The page of each cell the board has, at the edges of its pages.
    const QList<std::pair<int, int>> cellPages{{1, 0}, {59, 0}, {60, 0}, {61, 1},
                                               {120, 1}, {121, 2}, {150, 2}};
    for (const auto &[cell, page] : cellPages) {
        if (cell <= cells)
            QCOMPARE(model.pageOf(cell), page);
    }
}

// The built-in LED models as the program reads them from their files.
void TestBoardModel::builtInModels()
{
    const BoardModel &standard = builtInModel(QStringLiteral("standard"));
    QCOMPARE(standard.cells(), 60);
    QCOMPARE(standard.pagesFor(150), 1);

    const BoardModel &paged = builtInModel(QStringLiteral("paged"));
    QCOMPARE(paged.cells(), 150);
    QCOMPARE(paged.pagesFor(60), 1);
    QCOMPARE(paged.pagesFor(77), 2);
    QCOMPARE(paged.pagesFor(120), 2);
    QCOMPARE(paged.lastCellOf(2), 150);

    const BoardModel &large = builtInModel(QStringLiteral("large"));
    QCOMPARE(large.cells(), 90);
    QCOMPARE(large.pagesFor(150), 1);
}

QTEST_APPLESS_MAIN(TestBoardModel)
#include "test_board_model.moc"
