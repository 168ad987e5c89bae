/*
 * Checks a reader that turns the bytes of a tape table into rows of a text and two numbers,
 * together with an error code. The data-driven pair encodes small files as CP932, reads them and
 * compares the error, whether a table came back, and its rows flattened into one string. The other
 * slots try an input just over the size limit, a path that does not exist, and the demo route's
 * file, which is converted from UTF-8 with LF line ends first.
 */
#include "fare/TapeFile.h"
#include "platform/Cp932.h"

#include <QFile>
#include <QTest>

#include <algorithm>

// The error column and QFETCH carry the enum inside a QVariant, which needs it known as a
// metatype.
Q_DECLARE_METATYPE(TapeFileError)

namespace {

// A table as "text|fare|sound" per row, rows joined by "/".
QString describe(const std::vector<TapeRow> &rows)
{
    // A row nothing was read into shows as "|0|0", so the expected strings also tell which rows
    // stayed blank.
    QStringList out;
    for (const TapeRow &r : rows)
        out << QStringLiteral("%1|%2|%3").arg(r.text).arg(r.fareFlag).arg(r.sndFlag);
    return out.join(u'/');
}

} // namespace

class TestTapeFile : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refusesHugeFiles();
    void missingFileIsMissing();
    void demoRouteReads();
};

void TestTapeFile::reads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TapeFileError>("error");
    QTest::addColumn<bool>("tableMade");
    QTest::addColumn<QString>("rows");

    using E = TapeFileError;
    QTest::newRow("one row per line") << "次は、本町です。,0,1\r\n次は、港です。,1,3\r\n"
                                      << E::None << true
                                      << "次は、本町です。|0|1/次は、港です。|1|3";
    QTest::newRow("quoted text holds commas")
        << "\"次は, 港です。お降りの方は, ボタンで\",1,2\r\n" << E::None << true
        << "次は, 港です。お降りの方は, ボタンで|1|2";
    QTest::newRow("blanks around fields dropped")
        << "  次は 本町です。 ,  1 ,\t2  \r\n" << E::None << true << "次は 本町です。|1|2";
    QTest::newRow("blanks inside quotes kept") << " \" 港 \" ,0,0\r\n" << E::None << true
                                               << " 港 |0|0";
    QTest::newRow("last line without line end") << "a,0,0\r\nb,1,0" << E::None << true
                                                << "a|0|0/b|1|0";
    QTest::newRow("lines ended by LF alone") << "a,0,0\nb,1,0\n" << E::None << true
                                             << "a|0|0/b|1|0";
    QTest::newRow("trailing blank line leaves an empty row")
        << "a,0,0\r\n\r\n" << E::None << true << "a|0|0/|0|0";
    // Two lines make room for two rows, but the fields are taken three at a time: the first line
    // fills both, and c finds no row left.
    QTest::newRow("six fields on one line") << "a,0,0,b,1,0\r\nc,0,2\r\n" << E::TooManyRows
                                            << true << "a|0|0/b|1|0";
    // Reading ends at the x: b keeps its text with both numbers 0, and the third row stays blank.
    QTest::newRow("flag not a number") << "a,0,0\r\nb,x,2\r\nc,0,0\r\n" << E::NotANumber << true
                                       << "a|0|0/b|0|0/|0|0";
    // A signed 16-bit number ends at 32767.
    QTest::newRow("flag beyond 16 bits") << "a,40000,0\r\n" << E::NotANumber << true << "a|0|0";
    QTest::newRow("short last row") << "a,1,2\r\nb,1\r\n" << E::CutShort << true
                                    << "a|1|2/b|1|0";
    // The open quote swallows the commas and the line end, so the whole file becomes the first
    // row's text.
    QTest::newRow("quote never closed") << "\"a,1,2\r\n" << E::CutShort << true
                                        << "a,1,2\r\n|0|0";
    QTest::newRow("empty file") << "" << E::NoLines << false << "";
}

void TestTapeFile::reads()
{
    QFETCH(QString, file);
    QFETCH(TapeFileError, error);
    QFETCH(bool, tableMade);
    QFETCH(QString, rows);

    const TapeFileRead read = readTapeFile(Cp932::encode(file));
    QCOMPARE(read.error, error);
    QCOMPARE(read.table.has_value(), tableMade);
    if (read.table)
        QCOMPARE(describe(*read.table), rows);
}

void TestTapeFile::refusesHugeFiles()
{
    // Each line is 7 bytes. The division drops 6 bytes at most and the extra line adds 7, so the
    // input is over the limit by 1 to 7 bytes.
    const QByteArray huge = QByteArray("a,0,0\r\n").repeated(kTapeFileMaxBytes / 7 + 1);
    const TapeFileRead read = readTapeFile(huge);
    QCOMPARE(read.error, TapeFileError::TooLarge);
    QVERIFY(!read.table);
}

void TestTapeFile::missingFileIsMissing()
{
    QCOMPARE(loadTapeFile(QStringLiteral("/nonexistent/12tp.csv")).error, TapeFileError::Missing);
}

// The demo route has 30 stops: from the first, 29 lines step the fares to the last.
void TestTapeFile::demoRouteReads()
{
    QFile source(qEnvironmentVariable("FB207_TEST_DATA")
                 + QStringLiteral("/../../data/demo/tape/12tp.csv"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll()).replace(u'\n', QStringLiteral("\r\n"));
    QVERIFY(Cp932::canEncode(text));
    const TapeFileRead read = readTapeFile(Cp932::encode(text));
    // QCOMPARE leaves the test on a mismatch, so a failed read does not get as far as
    // dereferencing the table.
    QCOMPARE(read.error, TapeFileError::None);
    const auto steps = std::count_if(read.table->begin(), read.table->end(),
                                     [](const TapeRow &r) { return r.fareFlag == 1; });
    QCOMPARE(steps, 29);
    QVERIFY(std::all_of(read.table->begin(), read.table->end(),
                        [](const TapeRow &r) { return !r.text.isEmpty(); }));
}

QTEST_GUILESS_MAIN(TestTapeFile)
#include "tst_tape_file.moc"
