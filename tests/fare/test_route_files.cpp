/*
 * Checks how a typed route number becomes the number used in file names, and how those names are
 * built from it. Folder, number and ending are joined as plain text, so the folder brings its own
 * slash and an empty folder gives a bare name.
 */
#include "fare/RouteFiles.h"

#include <QTest>

class TestRouteFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routeNumberText_data();
    void routeNumberText();
    void fileNames();
};

void TestRouteFiles::routeNumberText_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("fileNumber");
    QTest::newRow("leading zeros") << "00012" << "12";
    // An empty entry, like one of zeros only, keeps a single 0, so the number is never empty.
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("all zeros") << "00000" << "0";
    QTest::newRow("plain") << "7" << "7";
    QTest::newRow("five digits") << "99999" << "99999";
}

void TestRouteFiles::routeNumberText()
{
    QFETCH(QString, entry);
    QFETCH(QString, fileNumber);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class.
    QCOMPARE(::routeNumberText(entry), fileNumber);
}

void TestRouteFiles::fileNames()
{
    QCOMPARE(fareFileName(QStringLiteral("/data/fare/"), QStringLiteral("12")),
             QStringLiteral("/data/fare/12.hy3"));
    QCOMPARE(tapeFileName(QStringLiteral("/data/tape/"), QStringLiteral("12")),
             QStringLiteral("/data/tape/12tp.csv"));
    QCOMPARE(tapeFileName(QString(), QStringLiteral("310")), QStringLiteral("310tp.csv"));
}

QTEST_GUILESS_MAIN(TestRouteFiles)
#include "test_route_files.moc"
