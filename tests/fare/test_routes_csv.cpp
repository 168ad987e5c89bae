// routes.csv as a spreadsheet opens it: names that a spreadsheet would take as formulas
// stay text, and rows a user made unreadable (in a spreadsheet or by hand) stay in the file
// when an import writes it again.
#include "fare/CsvReader.h"
#include "fare/RouteStore.h"
#include "fare/RoutesCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

RoutesCsv::Entry named(const QString &number, const QString &name)
{
    RoutesCsv::Entry entry;
    entry.number = number;
    entry.name = name;
    entry.firstStop = QStringLiteral("駅前");
    entry.lastStop = QStringLiteral("港");
    return entry;
}

// The cells of each row of a CSV text, as a spreadsheet reads them.
QList<QStringList> cells(const QByteArray &text)
{
    CsvReader reader(text, QStringLiteral("routes.csv"));
    QList<QStringList> rows;
    CsvRecord record;
    while (reader.next(record)) {
        QStringList row;
        for (const CsvField &field : record.fields)
            row << field.text;
        rows << row;
    }
    return rows;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRoutesCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formulasStayText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell"); // as the file holds it
        QTest::newRow("a link") << "=HYPERLINK(\"http://example.jp\",\"本町線\")"
                                << "'=HYPERLINK(\"http://example.jp\",\"本町線\")";
        QTest::newRow("plus") << "+81 港線" << "'+81 港線";
        QTest::newRow("minus") << "-東口-" << "'-東口-";
        QTest::newRow("at") << "@SUM(1,2)" << "'@SUM(1,2)";
        QTest::newRow("tab") << "\t=1+1" << "'\t=1+1";
        QTest::newRow("carriage return") << "\r=1+1" << "'\r=1+1";
        QTest::newRow("a plain name") << "本町線" << "本町線";
        QTest::newRow("an apostrophe inside") << "O'Brien 通り" << "O'Brien 通り";
        QTest::newRow("a formula sign inside") << "港=本町" << "港=本町";
    }

    void formulasStayText()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        const QByteArray text = RoutesCsv::write({named("12", name)});
        const QList<QStringList> rows = cells(text);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value(0), QStringLiteral("12"));
        QCOMPARE(rows[1].value(2), cell);
        // Read back, the name is the route's own.
        const QList<RoutesCsv::Entry> back = RoutesCsv::read(text, QStringLiteral("routes.csv"));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].name, name);
    }

    // A routes.csv edited in a spreadsheet: a number in full-width digits, one with a
    // letter, one too long, a row of notes only, an empty line. An import that writes
    // route 7 keeps them all, after the routes, and drops nothing.
    void unreadableRowsAreKept()
    {
        QTemporaryDir dir;
        const RouteStore::Folders folders{dir.path(), dir.path()};
        const QByteArray edited = QByteArray("\xEF\xBB\xBF")
            + QStringLiteral("系統番号,路線ID,路線名,始発,終点,パターン,方向,行先,便数,運行日,注意\r\n"
                             "12,R1,本町線,駅前,港,1,0,港,10,平日,\r\n"
                             "１２,R2,全角の番号,駅前,岬,,,,,,\r\n"
                             "12a,R3,文字入り,,,,,,,,\r\n"
                             "123456,R4,長すぎる,,,,,,,,\r\n"
                             ",,,,,,,,,,メモだけの行\r\n"
                             "\r\n")
                  .toUtf8();
        QFile file(QDir(dir.path()).filePath(RoutesCsv::kFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(edited);
        file.close();

        const QList<RoutesCsv::Entry> before = RoutesCsv::readFolder(dir.path());
        QStringList numbers;
        for (const RoutesCsv::Entry &entry : before)
            numbers << entry.number + (RoutesCsv::isUnreadable(entry) ? QStringLiteral("?") : QString());
        QCOMPARE(numbers, (QStringList{"12", "１２?", "12a?", "123456?", "?"}));

        RouteData route;
        route.number = QStringLiteral("7");
        for (const char *name : {"岬", "灯台"}) {
            FareRow row;
            row.Chimei = QString::fromUtf8(name);
            route.stops.push_back(row);
        }
        RouteStore::write(folders, route);

        const QList<QStringList> rows = cells(readAll(file.fileName()));
        QStringList firstCells;
        for (const QStringList &row : rows)
            firstCells << row.value(0);
        QCOMPARE(firstCells, (QStringList{"系統番号", "7", "12", "１２", "12a", "123456", ""}));
        QCOMPARE(rows[3].value(2), QStringLiteral("全角の番号"));
        QCOMPARE(rows[6].value(10), QStringLiteral("メモだけの行"));
        QCOMPARE(rows[2].value(2), QStringLiteral("本町線"));
    }
};

QTEST_GUILESS_MAIN(TestRoutesCsv)
#include "test_routes_csv.moc"
