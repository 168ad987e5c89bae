// hy3tool as a user runs it: the files it writes, what it prints and its exit status.
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "fare/RoutesCsv.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Hy3ToolRun.h"
#include <QtEndian>

namespace {


// Returns void because QVERIFY leaves its function with a bare return when the check fails. The
// QFile closes as it goes out of scope, so the bytes are on disk before a test starts hy3tool on
// them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, just like one that holds nothing. Two missing files
// would therefore compare equal, so the tests that compare packed files check hy3tool's exit code
// first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fixes the byte order whatever the host uses: 301 (0x012D) becomes 2D 01, and -2 becomes FE FF.
// Building expected files from this keeps them independent of hy3tool's own writer.
QByteArray le16(qint16 v)
{
    char b[2];
    qToLittleEndian<qint16>(v, b);
    return QByteArray(b, 2);
}

// A record as the board reads it: name length, CP932 name, ticket, 150 columns.
QByteArray record(const QString &name, qint16 ticket, const QList<qint16> &cols)
{
    // The length in front of the name counts CP932 bytes, not characters, so it has to be taken
    // after encoding: 本町 is two characters but gives 4.
    const QByteArray bytes = Cp932::encode(name);
    QByteArray out = le16(qint16(bytes.size())) + bytes + le16(ticket);
    // Columns that the caller leaves out become 0, so {170, -1} stands for c1 = 170, c2 = -1 and
    // 148 zeros. The list counts from 0, the column names from 1.
    for (int k = 0; k < 150; ++k)
        out += le16(cols.value(k, 0));
    return out;
}

// The header row that unpack writes.
QString fullHeader()
{
    QString header = QStringLiteral("name,ticket");
    for (int k = 1; k <= 150; ++k)
        header += QStringLiteral(",c%1").arg(k);
    return header + u'\n';
}

// A row of unpack's CSV: the name as written, the ticket, all 150 columns.
QString fullRow(const QString &nameField, qint16 ticket, const QList<qint16> &cols)
{
    QString row = nameField + u',' + QString::number(ticket);
    // Unpack writes zeros out rather than leaving cells empty, so a row has 152 fields even when
    // the packed CSV had only a name and a ticket.
    for (int k = 0; k < 150; ++k)
        row += u',' + QString::number(cols.value(k, 0));
    return row + u'\n';
}

QByteArray rows(int count)
{
    QByteArray csv = "name,ticket,c1\n";
    for (int i = 1; i <= count; ++i)
        csv += "stop" + QByteArray::number(i) + ',' + QByteArray::number(i) + ",170\n";
    return csv;
}

// A feed of two routes. L (short name 7) runs three stop patterns in two directions:
// A 駅前 → 本町 → 港 (4 trips, 3 on weekdays), B 駅前 → 本町 (3 trips, 2 on holidays) and
// C 港 → 本町 → 駅前 (2 trips); its fares are 170 yen a zone, 220 for two. M (no short
// name) runs 駅前 → 港 on weekdays and has no fare rule. 港 is a pole named after its
// platform. Weekdays run service wd, Saturdays and Sundays ho; 2027-01-11, a Monday, is a
// holiday (calendar_dates.txt). Without `fares` the feed has no fare tables.
void writePatternFeed(const QString &folder, bool fares = true)
{
    QDir().mkpath(folder);
    // The trips decide the ranking that the tests expect. Over all days A, B and C have 4, 3 and 2
    // trips; on weekdays 3, 1 and 1; on holidays 1, 2 and 1. Changing a service_id here moves the
    // expected rows of everyPattern_data and singleRouteByDay_data.
    QList<std::pair<QString, QByteArray>> tables = {
        {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nK,岬交通,https://example.jp/,Asia/Tokyo\n"},
        {"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nL,K,7,環状線,3\nM,K,,港線,3\n"},
        {"calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                         "wd,1,1,1,1,1,0,0,20270101,20271231\nho,0,0,0,0,0,1,1,20270101,20271231\n"},
        {"calendar_dates.txt", "service_id,date,exception_type\nwd,20270111,2\nho,20270111,1\n"},
        {"trips.txt", "route_id,service_id,trip_id,trip_headsign,direction_id\n"
                      "L,wd,a1,港,0\nL,wd,a2,港,0\nL,wd,a3,港,0\nL,ho,a4,港,0\n"
                      "L,wd,b1,本町,0\nL,ho,b2,本町,0\nL,ho,b3,本町,0\n"
                      "L,wd,c1,駅前,1\nL,ho,c2,駅前,1\nM,wd,m1,港,0\n"},
        {"stops.txt", "stop_id,stop_name,zone_id\nS1,駅前,Z1\nS2,本町,Z2\nS3,港2番のりば,Z3\n"},
    };
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    const QList<std::pair<QByteArray, QByteArray>> starts = {{"a1", "08:00"}, {"a2", "09:00"}, {"a3", "10:00"},
                                                             {"a4", "11:00"}, {"b1", "08:30"}, {"b2", "12:00"},
                                                             {"b3", "13:00"}, {"c1", "08:10"}, {"c2", "12:10"},
                                                             {"m1", "07:00"}};
    // The first letter of a trip id picks its stop list, so a trip added to `starts` must follow
    // the a, b, c or m naming; any other letter would run M's two stops.
    for (const auto &[trip, start] : starts) {
        const QList<QByteArray> stops = trip.startsWith('a') ? QList<QByteArray>{"S1", "S2", "S3"}
                                      : trip.startsWith('b') ? QList<QByteArray>{"S1", "S2"}
                                      : trip.startsWith('c') ? QList<QByteArray>{"S3", "S2", "S1"}
                                                             : QList<QByteArray>{"S1", "S3"};
        for (int i = 0; i < stops.size(); ++i) {
            // Stops are five minutes apart: c1 starts at 08:10 and calls at 08:10, 08:15 and
            // 08:20. Only the minutes are counted up, with no carry into the hour, so a start must
            // leave room for its later stops before the hour ends.
            const QByteArray at = start.left(3) + QByteArray::number(start.mid(3).toInt() + 5 * i).rightJustified(2, '0') + ":00";
            times += trip + ',' + at + ',' + at + ',' + stops[i] + ',' + QByteArray::number(i + 1) + '\n';
        }
    }
    tables.append(std::pair<QString, QByteArray>{"stop_times.txt", times});
    // Both fare tables are written or neither is. The rules name route L alone, in both directions
    // between its zones, which leaves M without a fare and lets everyPattern look for the warning
    // about it.
    if (fares) {
        tables.append(std::pair<QString, QByteArray>{"fare_attributes.txt", "fare_id,price,currency_type\nf1,170,JPY\nf2,220,JPY\n"});
        tables.append(std::pair<QString, QByteArray>{"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\n"
                                         "f1,L,Z1,Z2\nf1,L,Z2,Z3\nf1,L,Z3,Z2\nf1,L,Z2,Z1\nf2,L,Z1,Z3\nf2,L,Z3,Z1\n"});
    }
    // as_const keeps the loop from detaching the list, which a range-for over a non-const QList
    // may do.
    for (const auto &[name, text] : std::as_const(tables))
        writeFile(QDir(folder).filePath(name), text);
}

// The rows of routes.csv in `folder`, each "number route pattern direction headsign trips
// first→last", in number order.
QStringList routeRows(const QString &folder)
{
    QStringList rows;
    // The fields are joined by single spaces and everyPattern splits them again by position. An
    // empty field leaves two spaces in a row, as in "2 M 1 0 港  駅前→港" for a route with no trips on
    // the day chosen, and no field may itself contain a space.
    for (const RoutesCsv::Entry &e : RoutesCsv::read(readFile(QDir(folder).filePath("routes.csv")), "routes.csv"))
        rows << QStringList{e.number, e.routeId, e.pattern, e.direction, e.headsign, e.trips,
                            e.firstStop + "→" + e.lastStop}.join(u' ');
    return rows;
}

// Returns no rows when the file cannot be opened, so callers check for rows before they use
// front() or back().
std::vector<FareRow> readHy3(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // readCount is an argument, so it runs before readRecords starts and takes the count off the
    // front of the file. The records are then read from where it stopped.
    return Hy3File::readRecords(file, Hy3File::readCount(file, path), path);
}

} // namespace

// Qt Test runs a slot once for every row that the slot of the same name with _data supplies. Where
// a test makes its own input, it does so in a fresh temporary folder that is also hy3tool's
// working directory; the relative names in the arguments then come back unchanged in the messages
// and can be compared exactly.
class TestHy3Tool : public QObject
{
    Q_OBJECT

private slots:
    void twoStopFileLayout()
    {
        QTemporaryDir dir;
        // The first stop has no cells for c1 and c2, which must be packed as zeros, and -1 checks
        // that a negative fare keeps its sign.
        writeFile(dir.filePath("in.csv"), "name,ticket,c1,c2\n本町,1\n駅前,2,170,-1\n");
        const Hy3ToolRun run = runHy3tool({"pack", "in.csv", "out.hy3"}, dir.path());
        // The error text is compared before the exit code, so that a failing run shows what
        // hy3tool said and not just a number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        const QByteArray file = readFile(dir.filePath("out.hy3"));
        // 304 is the fixed part of a record: 2 bytes of name length, 2 of ticket and 150 × 2 of
        // columns. The 4 is the name, two characters of two bytes each, and the leading 2 is the
        // count.
        QCOMPARE(file.size(), 618); // 2 + 2 × (304 + 4)
        QCOMPARE(file, le16(2) + record("本町", 1, {}) + record("駅前", 2, {170, -1}));
    }

    void roundTrip()
    {
        // BOM, CR LF, quoted names with a comma, a quote and a line break, an empty name,
        // blanks around numbers, the 16-bit limits in the last column, missing cells.
        QByteArray csv = "\xEF\xBB\xBFName, Ticket";
        for (int k = 1; k <= 150; ++k)
            csv += ",c" + QByteArray::number(k);
        csv += "\r\n\"駅前, 北口\",1,170\r\n"
               "\"\"\"港\"\"\",2, 180 ,-1\r\n"
               ",3\r\n"
               "\"二行\r\nの名前\",4";
        // After the ticket, 150 commas open the fields c1 to c150. The number that follows lands
        // in c150 and the 149 fields before it stay empty, which must read as 0.
        csv += QByteArray(150, ',');
        csv += "32767\r\n"
               "ｽﾎﾟｰﾂ公園,-32768,,,5\r\n";
        QTemporaryDir dir;
        writeFile(dir.filePath("in.csv"), csv);
        QCOMPARE(runHy3tool({"pack", "in.csv", "a.hy3"}, dir.path()).exitCode, 0);

        const Hy3ToolRun unpacked = runHy3tool({"unpack", "a.hy3"}, dir.path());
        QCOMPARE(unpacked.exitCode, 0);
        QList<qint16> last(150, 0);
        last[149] = 32767;
        // The expected text is the canonical form: blanks around numbers are gone, rows end in LF,
        // and quotes appear on the names with a comma, a quote or a line break. The CR LF inside
        // the fourth name belongs to the name and is kept.
        const QString expected = fullHeader() + fullRow("\"駅前, 北口\"", 1, {170})
            + fullRow("\"\"\"港\"\"\"", 2, {180, -1}) + fullRow("", 3, {})
            + fullRow("\"二行\r\nの名前\"", 4, last) + fullRow("ｽﾎﾟｰﾂ公園", -32768, {0, 0, 5});
        QCOMPARE(unpacked.out, expected);

        // The unpacked text packs back into the same bytes.
        writeFile(dir.filePath("again.csv"), unpacked.out.toUtf8());
        QCOMPARE(runHy3tool({"pack", "again.csv", "b.hy3"}, dir.path()).exitCode, 0);
        // The second CSV differs from the first in quoting, blanks and line ends, so equal bytes
        // show that none of those reach the packed file and that unpack lost nothing.
        QCOMPARE(readFile(dir.filePath("b.hy3")), readFile(dir.filePath("a.hy3")));
    }

    // Messages start with file, line and field. The third number counts comma-separated fields,
    // not characters: 2.5 in "x,1,1,2.5" is reported at 2:4. An empty file has no field to point
    // at, so its message gives only the line.
    void packErrors_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("name without CP932 form")
            << QByteArray("name,ticket\n本町,1\n東한,2\n")
            << "in.csv:3:1: 停留所名「東한」の 2 文字目「한」(U+D55C) は Shift_JIS (CP932) にない文字です。";
        // These four bytes are one character but two UTF-16 units in a QString. The message must
        // count it as the first character and print the full code point U+1F68C, not half of a
        // surrogate pair.
        QTest::newRow("character outside the BMP")
            << QByteArray("name,ticket\n\xF0\x9F\x9A\x8C,1\n")
            << "in.csv:2:1: 停留所名「🚌」の 1 文字目「🚌」(U+1F68C) は Shift_JIS (CP932) にない文字です。";
        QTest::newRow("fare above 32767") << QByteArray("name,ticket,c1\nx,1,32768\n")
                                          << "in.csv:2:3: c1 の値 32768 は -32768..32767 の範囲外です。";
        QTest::newRow("ticket below -32768")
            << QByteArray("name,ticket,c1\nx,1,0\ny,-32769,0\n")
            << "in.csv:3:2: ticket の値 -32769 は -32768..32767 の範囲外です。";
        // This number does not fit in 64 bits either. It must still be reported as out of range
        // and with all its digits, not as text that is no integer.
        QTest::newRow("huge number") << QByteArray("name,ticket,c1\nx,1,99999999999999999999\n")
                                     << "in.csv:2:3: c1 の値 99999999999999999999 は -32768..32767 の範囲外です。";
        QTest::newRow("not an integer") << QByteArray("name,ticket,c1,c2\nx,1,1,2.5\n")
                                        << "in.csv:2:4: c2 の「2.5」は整数ではありません。";
        QTest::newRow("302 stops") << rows(302)
                                   << "in.csv:303:1: 停留所が 301 件を超えています（運賃データに入るのは 301 件まで）。";
        QTest::newRow("header out of order")
            << QByteArray("name,ticket,c2\nx,1,2\n")
            << "in.csv:1:3: 見出し「c2」は「c1」のはずです（見出しは name,ticket,c1,c2,… の順）。";
        QByteArray wide = "name,ticket";
        for (int k = 1; k <= 151; ++k)
            wide += ",c" + QByteArray::number(k);
        // Two fields precede c1, so column 151 is field 153.
        QTest::newRow("151 columns") << wide + "\n" << "in.csv:1:153: 見出しの列が多すぎます（c150 までです）。";
        QTest::newRow("cell right of the header")
            << QByteArray("name,ticket,c1\nx,1,2,3\n")
            << "in.csv:2:4: 見出しより右の列に値「3」があります（見出しは 3 列です）。";
        QTest::newRow("quote never closed")
            << QByteArray("name,ticket\nx,1\n\"本町,2\ny,3\n")
            << "in.csv:3:1: 引用符 \" で始まる欄が閉じられないままファイルが終わっています。";
        QTest::newRow("text after closing quote") << QByteArray("name,ticket\n\"本\"町,2\n")
                                                  << "in.csv:2:1: 閉じた引用符 \" の後に区切りの , でない文字があります。";
        // 0x96 is the first byte of 本 in Shift_JIS and cannot begin a UTF-8 character, so the
        // error falls on the third line and not on the ASCII lines before it.
        QTest::newRow("saved as Shift_JIS")
            << QByteArray("name,ticket\nx,1,\n\x96\x7B\x92\xAC,2\n")
            << "in.csv:3:1: UTF-8 の文字として読めないバイト 0x96 があります（UTF-8 で保存してください）。";
        QTest::newRow("empty file") << QByteArray()
                                    << "in.csv:1: 見出しの行 name,ticket,c1,… がありません（ファイルが空です）。";
    }

    void packErrors()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath("in.csv"), csv);
        const Hy3ToolRun run = runHy3tool({"pack", "in.csv", "out.hy3"}, dir.path());
        // The whole of standard error is compared, so a second message or an added warning fails
        // the test as well.
        QCOMPARE(run.err, message + u'\n');
        QCOMPARE(run.exitCode, 1);
        // Neither the output nor a temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.csv"});
    }

    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("hy3");
        QTest::addColumn<QString>("message");
        // The count takes bytes 0 and 1, the first record 2 to 309 and the second starts at 310.
        // Cutting at 500 therefore leaves the first record whole and breaks the second, and the
        // offset reported is where the data ends.
        const QByteArray twoStops = le16(2) + record("本町", 1, {}) + record("駅前", 2, {170});
        QTest::newRow("cut in the second record")
            << twoStops.left(500)
            << "t.hy3: バイト 500: 運賃データ「t.hy3」が途中で終わっています（2 件のうち 2 件目が欠けています）。";
        // The name length promises 10 bytes and 3 follow, so the data ends at 2 + 2 + 3 = 7.
        QTest::newRow("cut in a name")
            << le16(1) + le16(10) + QByteArray("abc")
            << "t.hy3: バイト 7: 運賃データ「t.hy3」が途中で終わっています（1 件のうち 1 件目が欠けています）。";
        QTest::newRow("one byte")
            << QByteArray("\x01", 1)
            << "t.hy3: バイト 1: 運賃データ「t.hy3」にデータの数がありません（ファイルが空か短すぎます）。";
        // mid(2) drops the true count, so that only the count is wrong. It is refused at offset 0,
        // before the reader could run out of records.
        QTest::newRow("302 records") << le16(302) + twoStops.mid(2)
                                     << "t.hy3: バイト 0: 停留所の数 302 は 301 件を超えています。";
        QTest::newRow("negative count") << le16(-2) + twoStops.mid(2)
                                        << "t.hy3: バイト 0: 停留所の数が負の値 -2 です。";
    }

    void readErrors()
    {
        QFETCH(QByteArray, hy3);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath("t.hy3"), hy3);
        // Both commands must refuse a broken file with the same words. The empty standard output
        // shows that unpack prints no rows of a file it cannot read to the end.
        for (const QString &command : {QStringLiteral("check"), QStringLiteral("unpack")}) {
            const Hy3ToolRun run = runHy3tool({command, "t.hy3"}, dir.path());
            QCOMPARE(run.err, message + u'\n');
            QCOMPARE(run.out, QString());
            QCOMPARE(run.exitCode, 1);
        }
    }

    void missingFiles()
    {
        QTemporaryDir dir;
        const Hy3ToolRun unpack = runHy3tool({"unpack", "none.hy3"}, dir.path());
        QCOMPARE(unpack.err, QStringLiteral("none.hy3: ファイルがありません。\n"));
        QCOMPARE(unpack.exitCode, 1);
        const Hy3ToolRun pack = runHy3tool({"pack", "none.csv", "out.hy3"}, dir.path());
        QCOMPARE(pack.err, QStringLiteral("none.csv: ファイルがありません。\n"));
        QCOMPARE(pack.exitCode, 1);
        // The folder was empty at the start, so this also shows that the failed pack left neither
        // an output nor a temporary file.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // An input that is not a regular file is named as such, for every command.
    void inputNotAFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("check a folder") << QStringList{"check", "in"};
        QTest::newRow("unpack a folder") << QStringList{"unpack", "in"};
        QTest::newRow("pack a folder") << QStringList{"pack", "in", "out.hy3"};
        QTest::newRow("check a FIFO") << QStringList{"check", "fifo"};
        QTest::newRow("pack a FIFO") << QStringList{"pack", "fifo", "out.hy3"};
    }

    void inputNotAFile()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("in"));
        // Opening a FIFO for reading normally blocks until someone writes to it. hy3tool has to
        // look at the file type first, or it would hang here until runHy3tool gives up after 60
        // seconds and aborts the test program.
        QCOMPARE(QProcess::execute("mkfifo", {dir.filePath("fifo")}), 0);
        const Hy3ToolRun run = runHy3tool(args, dir.path());
        QCOMPARE(run.err, args[1] + QStringLiteral(": 通常のファイルではありません（フォルダーや装置は読みません）。\n"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFile::exists(dir.filePath("out.hy3")));
    }

    // A disk that fills up while the output is written: a message, exit 1 and the old
    // file as it was, with no temporary file left behind.
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("in.csv"), rows(3));
        writeFile(dir.filePath("out.hy3"), "old");
        // Three stops with five-byte names need 2 + 3 × 309 = 929 bytes, so a limit of 100 makes
        // the write fail. The limit must stay below that size for the test to mean anything.
        const Hy3ToolRun run = runHy3tool({"pack", "in.csv", "out.hy3"}, dir.path(), 100);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("out.hy3: 書けません（")), qPrintable(run.err));
        QCOMPARE(readFile(dir.filePath("out.hy3")), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"in.csv", "out.hy3"}));
    }

    void standardOutputLost_data()
    {
        QTest::addColumn<QStringList>("args");

        // FB207_DEMO_DIR is joined to the file name by the compiler, so it must be defined as a
        // string literal. No working directory is set for these runs; the paths have to be valid
        // from where the test itself runs.
        QTest::newRow("unpack") << QStringList{"unpack", FB207_DEMO_DIR "/310.hy3"};
        QTest::newRow("check") << QStringList{"check", FB207_DEMO_DIR "/310.hy3"};
        QTest::newRow("gtfs list") << QStringList{
            "gtfs", qEnvironmentVariable("FB207_TEST_DATA") + "/../../data/demo/fare/gtfs-jp-donan-100310", "--list"};
        QTest::newRow("help") << QStringList{"help"};
    }

    // Standard output on a full disk: the output is lost, and hy3tool says so and fails.
    void standardOutputLost()
    {
        QFETCH(QStringList, args);

        // runHy3tool collects standard output through a pipe, which would accept the text. Here it
        // goes to /dev/full instead, a device on which writes fail with ENOSPC, so the process is
        // started directly.
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(HY3TOOL_PATH), args);
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(err, QStringLiteral("hy3tool: 標準出力（/dev/full）に書けません（No space left on device）。\n"));
        QCOMPARE(process.exitCode(), 1);
    }

    void smallMemory_data()
    {
        QTest::addColumn<qint64>("hugeStops"); // 0: the shared feed as it is
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");

        // The second row uses 120 × 1024 × 1024 = 125,829,120 bytes, more than the 100,000,000
        // allowed, so the table cannot be held in memory however sparingly it is read.
        QTest::newRow("shared feed") << qint64(0) << 0 << QString();
        QTest::newRow("table larger than memory")
            << qint64(120) * 1024 * 1024 << 1 << QStringLiteral("feed/stops.txt: 読めません（メモリが足りません）。\n");
    }

    // With 100 MB of memory: a feed's tables take only the room they need, and a table
    // larger than the memory there is is a message, never an abort.
    void smallMemory()
    {
        QFETCH(qint64, hugeStops);
        QFETCH(int, exitCode);
        QFETCH(QString, err);

        QTemporaryDir dir;
        const QDir shared(qEnvironmentVariable("FB207_TEST_DATA") + "/../../data/demo/fare/gtfs-jp-donan-100310");
        QVERIFY(QDir().mkpath(dir.filePath("feed")));
        // The feed is copied because stops.txt may be enlarged below, and the shared folder must
        // stay as it is for the other tests.
        for (const QString &name : shared.entryList(QDir::Files))
            QVERIFY(QFile::copy(shared.filePath(name), dir.filePath("feed/" + name)));
        if (hugeStops > 0) {
            QFile stops(dir.filePath("feed/stops.txt"));
            // ReadWrite keeps the contents; WriteOnly alone would truncate the file. The resize
            // then only adds zero bytes after the real table.
            QVERIFY(stops.open(QIODevice::ReadWrite));
            QVERIFY(stops.resize(hugeStops)); // sparse: costs no disk
        }
        // The 0 leaves the file size unlimited. The address space limit also counts the program
        // and its libraries, so the room left for the feed is less than 100 MB.
        const Hy3ToolRun run = runHy3tool({"gtfs", "feed", "--list"}, dir.path(), 0, 100'000'000);
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0)
            QVERIFY(run.out.startsWith(QStringLiteral("路線 100310: ")));
    }

    // A FIFO in the output's place stays a FIFO (a device node would too).
    void outputNotAFileIsRefused()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("in.csv"), rows(3));
        QCOMPARE(QProcess::execute("mkfifo", {dir.filePath("out.hy3")}), 0);
        const Hy3ToolRun run = runHy3tool({"pack", "in.csv", "out.hy3"}, dir.path());
        QCOMPARE(run.err, QStringLiteral("out.hy3: 通常のファイルではないので書き換えません。\n"));
        QCOMPARE(run.exitCode, 1);
        const QFileInfo info(dir.filePath("out.hy3"));
        // Replacing the output by renaming a finished file over it would turn the FIFO into a
        // regular file, which isFile() would show.
        QVERIFY(info.exists() && !info.isFile());
        // QDir::Files leaves out FIFOs, so out.hy3 is not expected in this list although it still
        // exists.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.csv"});
    }

    // Bytes that are not Shift-JIS in a name: check warns, unpack writes nothing rather
    // than a name that pack would then refuse.
    void namesThatAreNotShiftJis()
    {
        QTemporaryDir dir;
        const QByteArray badName = QByteArray("\x96\x7B\xFF", 3); // 本, then a byte no text holds
        // The three bad bytes replace the four of 本町, which start after the two-byte length. The
        // length is then set to 3 to match; left at 4, it would take the first ticket byte into
        // the name and shift the rest of the record.
        const QByteArray rec = record("本町", 1, {}).replace(2, 4, badName).replace(0, 2, le16(3));
        writeFile(dir.filePath("t.hy3"), le16(2) + rec + record("駅前", 2, {170}));
        const Hy3ToolRun check = runHy3tool({"check", "t.hy3"}, dir.path());
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.out, QStringLiteral("t.hy3: 停留所 2 件、名前のある停留所 2 件、最大の整理券番号 2\n"));
        // U+001A stands in the message for the byte 0xFF that could not be decoded; 本 before it is
        // still readable.
        QCOMPARE(check.err, QStringLiteral("hy3tool: 警告: t.hy3: 1 件目の停留所名「本\u001A」に Shift_JIS として読めないバイトがあります。\n"));
        const Hy3ToolRun unpack = runHy3tool({"unpack", "t.hy3"}, dir.path());
        QCOMPARE(unpack.exitCode, 1);
        QCOMPARE(unpack.out, QString());
        QCOMPARE(unpack.err, QStringLiteral("t.hy3: 1 件目の停留所名「本\u001A」に Shift_JIS として読めないバイトがあります。\n"
                                            "名前を変えずに CSV にできないので書きません。\n"));
    }

    // The board reads the records and ignores what follows them; check says so and passes.
    void bytesAfterTheLastRecord()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("t.hy3"), le16(2) + record("本町", 1, {}) + record("駅前", 2, {170}) + "xy");
        // The records end at 2 + 2 × 308 = 618, so the two added bytes start at that offset. The
        // warning goes to standard error, which keeps unpack's CSV on standard output free of it.
        const QString warning = QStringLiteral(
            "hy3tool: 警告: t.hy3: バイト 618: 2 件目の記録の後に 2 バイトの余分なデータがあります（盤は読みません）。\n");
        const Hy3ToolRun check = runHy3tool({"check", "t.hy3"}, dir.path());
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.out, QStringLiteral("t.hy3: 停留所 2 件、名前のある停留所 2 件、最大の整理券番号 2\n"));
        QCOMPARE(check.err, warning);
        const Hy3ToolRun unpack = runHy3tool({"unpack", "t.hy3"}, dir.path());
        QCOMPARE(unpack.exitCode, 0);
        QCOMPARE(unpack.err, warning);
        QVERIFY(unpack.out.startsWith(fullHeader() + fullRow("本町", 1, {})));
    }

    void checkSummary_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The highest ticket belongs to the stop without a name and is not on the last row:
        // unnamed stops count for the maximum, and the maximum is not simply the last ticket.
        QTest::newRow("three stops, one unnamed")
            << QByteArray("name,ticket\n本町,1\n,5\n港,3\n")
            << "x.hy3: 停留所 3 件、名前のある停留所 2 件、最大の整理券番号 5\n" << QString();
        // 301 is the largest count allowed, the counterpart of the 302 stops that pack refuses.
        QTest::newRow("301 stops") << rows(301)
                                   << "x.hy3: 停留所 301 件、名前のある停留所 301 件、最大の整理券番号 301\n"
                                   << QString();
        QTest::newRow("one stop")
            << QByteArray("name,ticket\n本町,1\n")
            << "x.hy3: 停留所 1 件、名前のある停留所 1 件、最大の整理券番号 1\n"
            << "hy3tool: 警告: x.hy3: 停留所が 1 件だけです。盤はどの区間でもこの系統を設定しません（2 件以上必要です）。\n";
    }

    void checkSummary()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        writeFile(dir.filePath("x.csv"), csv);
        QCOMPARE(runHy3tool({"pack", "x.csv", "x.hy3"}, dir.path()).exitCode, 0);
        const Hy3ToolRun run = runHy3tool({"check", "x.hy3"}, dir.path());
        QCOMPARE(run.out, out);
        // An empty `err` demands that check gives no warning at all. The single-stop row does
        // warn, yet the exit status stays 0 for it too.
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, 0);
    }

    void nameWarnings()
    {
        // Characters the strip draws from the outline face: pack and check name the stop.
        QTemporaryDir dir;
        writeFile(dir.filePath("x.csv"), "name,ticket\n本町,1\n①番のりば,2\n駅前,3\n");
        const QString extension = QStringLiteral(
            "2 件目の停留所名「①番のりば」の 1 文字目「①」は Shift_JIS にない CP932 の拡張文字です。"
            "停名表示では 16 ドットの字体にないので、代わりの字体で表示します。\n");
        const Hy3ToolRun pack = runHy3tool({"pack", "x.csv", "x.hy3"}, dir.path());
        QCOMPARE(pack.exitCode, 0);
        QCOMPARE(pack.err, "hy3tool: 警告: x.csv: " + extension);
        const Hy3ToolRun check = runHy3tool({"check", "x.hy3"}, dir.path());
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.err, "hy3tool: 警告: x.hy3: " + extension);
    }

    // The demo route packed at build time: a distance-fare route whose names exercise the strip.
    void demoRoute()
    {
        QFile file(QStringLiteral(FB207_DEMO_DIR "/12.hy3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const int count = Hy3File::readCount(file, "12.hy3");
        const std::vector<FareRow> stops = Hy3File::readRecords(file, count, "12.hy3");
        // The count is taken off first and the records follow it, so being at the end here means
        // that the file holds exactly `count` records and nothing after them.
        QVERIFY(file.atEnd());
        QVERIFY(count >= 25 && count <= 40);

        QList<qsizetype> lengths;
        // The table is a triangle. Stop j has fares in the columns k < j, those of the stops
        // before it, and zeros from its own column on. For stop 3, c1 and c2 are at least 170, c1
        // is not below c2, and c3 to c150 are 0.
        for (int j = 1; j <= count; ++j) {
            const FareRow &stop = stops[size_t(j - 1)];
            QCOMPARE(stop.SeiriNum, qint16(j));
            lengths << stop.Chimei.size();
            for (int k = 1; k <= 150; ++k) {
                if (k >= j) {
                    QCOMPARE(stop.col(k), qint16(0));
                    continue;
                }
                // Fares start at the base fare and grow with the distance travelled.
                QVERIFY(stop.col(k) >= 170);
                if (k > 1)
                    QVERIFY(stop.col(k - 1) >= stop.col(k));
                // Compares with the stop before, j - 1, in the same column. For j = k + 1 that
                // stop is k itself, whose column k is 0, so there is no fare to compare with.
                if (j > k + 1)
                    QVERIFY(stop.col(k) >= stops[size_t(j - 2)].col(k));
            }
        }
        // The checks above would also pass for a flat fare; this one requires that the last stop
        // costs more from stop 1 than the second does.
        QVERIFY(stops.back().col(1) > stops[1].col(1));
        for (qsizetype length : {1, 2, 6, 7})
            QVERIFY2(lengths.contains(length), qPrintable(QString::number(length)));
        QVERIFY(*std::max_element(lengths.begin(), lengths.end()) > 15);
        auto anyName = [&](auto predicate) {
            return std::any_of(stops.begin(), stops.end(),
                               [&](const FareRow &s) { return predicate(s.Chimei); });
        };
        // A name made only of double-byte characters encodes to exactly twice its length, as 駅前
        // does with 4 bytes for 2 characters. Fewer bytes mean that it contains a single-byte
        // character, such as half-width kana or ASCII.
        QVERIFY(anyName([](const QString &n) { return Cp932::encode(n).size() < 2 * n.size(); }));
        QVERIFY(anyName([](const QString &n) { return n.contains(u'ー'); }));
        QVERIFY(anyName([](const QString &n) { return n.contains(u'（') || n.contains(u'('); }));
    }

    // check-tape answers for an announcement file what the program would do with it, and
    // why it refuses one, at which line.
    void checkTape_data()
    {
        QTest::addColumn<QString>("text"); // the file, written in Shift_JIS
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // Two rows have text in the first field and two have 1 in the second, which gives the two
        // counts of 2. The third field is 1 in a single row, so it cannot be the source of either.
        QTest::newRow("taken") << "ご乗車ありがとうございます,0,0\r\n次は本町です,1,1\r\n,1,0\r\n" << 0
                               << "t.csv: 行 3、読み上げる行 2、運賃送りの行 2\n";
        QTest::newRow("a flag that is no number") << "一,0,0\r\n\r\n二,x,0\r\n" << 1
                                                  << "t.csv: 3 行目: 2 つ目か 3 つ目の欄";
        QTest::newRow("cut short") << "一,0,0\r\n二,1" << 1 << "t.csv: 2 行目: 3 つの欄";
        QTest::newRow("too many fields") << "一,0,0,二,0,0\r\n" << 1 << "t.csv: 1 行目: ファイルの行の数より";
        QTest::newRow("empty") << "" << 1 << "t.csv: 行が 1 つもありません";
    }

    void checkTape()
    {
        QFETCH(QString, text);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QTemporaryDir dir;
        writeFile(dir.filePath("t.csv"), Cp932::encode(text));
        const Hy3ToolRun run = runHy3tool({"check-tape", "t.csv"}, dir.path());
        QCOMPARE(run.exitCode, exitCode);
        // The summary is expected on standard output and a refusal on standard error. Only the
        // start is compared, and both streams are printed when it does not match.
        QVERIFY2((exitCode == 0 ? run.out : run.err).startsWith(said), qPrintable(run.out + run.err));
    }

    // --all writes every pattern as a route of its own (--main the most used of each
    // direction, as the day chosen ranks them): the route's short name goes to its most
    // used pattern, the others take the lowest free numbers; routes.csv and the line
    // printed for each say which pattern, direction, headsign and trips it is.
    void everyPattern_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("rows");
        // L's short name 7 goes to pattern 1. Its other two patterns take 1 and 2, and M, which
        // has no short name, gets 3.
        const QStringList every = {"1 L 2 0 本町 3 駅前→本町", "2 L 3 1 駅前 2 港→駅前", "3 M 1 0 港 1 駅前→港",
                                   "7 L 1 0 港 4 駅前→港"};
        const QStringList weekdays = {"1 L 3 1 駅前 1 港→駅前", "2 M 1 0 港 1 駅前→港", "7 L 1 0 港 3 駅前→港"};
        // Pattern numbers follow the day chosen: on holidays 駅前→本町 leads with 2 trips, so it
        // becomes pattern 1 and takes the 7. M does not run then; it is still written, with its
        // trips field empty.
        const QStringList holidays = {"1 L 3 1 駅前 1 港→駅前", "2 M 1 0 港  駅前→港", "7 L 1 0 本町 2 駅前→本町"};
        QTest::newRow("every pattern") << QStringList{} << every;
        QTest::newRow("main") << QStringList{"--main"}
                              << QStringList{"1 L 3 1 駅前 2 港→駅前", "2 M 1 0 港 1 駅前→港", "7 L 1 0 港 4 駅前→港"};
        QTest::newRow("main on weekdays") << QStringList{"--main", "--service", "weekday"} << weekdays;
        QTest::newRow("main on holidays") << QStringList{"--main", "--service=holiday"} << holidays;
        QTest::newRow("main on a Tuesday") << QStringList{"--main", "--date", "20270112"} << weekdays;
        QTest::newRow("main on a holiday Monday") << QStringList{"--main", "--date", "20270111"} << holidays;
        // The option changes the stop names alone. The headsign stays 港 because it comes from
        // trips.txt, while the stop is 港2番のりば in stops.txt.
        QTest::newRow("keeping platforms")
            << QStringList{"--keep-platforms"}
            << QStringList{"1 L 2 0 本町 3 駅前→本町", "2 L 3 1 駅前 2 港2番のりば→駅前", "3 M 1 0 港 1 駅前→港2番のりば",
                           "7 L 1 0 港 4 駅前→港2番のりば"};
    }

    void everyPattern()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        writePatternFeed(dir.filePath("feed"));
        const Hy3ToolRun run = runHy3tool(QStringList{"gtfs", "feed", "--all", "--out", "out"} + options, dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(routeRows(dir.filePath("out")), rows);
        // M has no fare rule: written all the same, with a warning.
        QVERIFY2(run.err.contains(QStringLiteral("hy3tool: 警告: 路線「M」: 運賃が 1 つもありません")), qPrintable(run.err));

        QStringList files{"routes.csv"};
        for (const QString &row : rows) {
            // Splitting keeps empty parts, so cells[6] is still "first→last" when the trips field
            // is blank.
            const QStringList cells = row.split(u' ');
            const QString number = cells[0];
            files << number + ".hy3" << number + "route.txt" << number + "tp.csv";
            // The fare data holds the pattern's stops, first and last as routes.csv names them.
            const std::vector<FareRow> fareRows = readHy3(dir.filePath("out/" + number + ".hy3"));
            QVERIFY(!fareRows.empty());
            QCOMPARE(fareRows.front().Chimei + "→" + fareRows.back().Chimei, cells[6]);
            QVERIFY2(run.out.contains(QStringLiteral("%1.hy3: 路線 %2 ").arg(number, cells[1])), qPrintable(run.out));
        }
        // Both lists are sorted the same way before they are compared, because the order in which
        // QDir lists names need not match QString's.
        files.sort();
        QStringList found = QDir(dir.filePath("out")).entryList(QDir::Files);
        found.sort();
        QCOMPARE(found, files);
        // One line per route made, naming the pattern with its direction, headsign and trips.
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // The extra line is the total that names routes.csv, and it must come last.
        QCOMPARE(lines.size(), rows.size() + 1);
        QCOMPARE(lines.last(), QStringLiteral("out/routes.csv: 系統 %1 件").arg(rows.size()));
        const QString mainLine = lines.filter(QStringLiteral("7.hy3: ")).value(0);
        // Rows are in number order and 7 is the highest number in these feeds, so the last row
        // describes 7.hy3. value(0) gives an empty string when no such line was printed, which
        // fails the check instead of reading past the list.
        const QStringList main = rows.last().split(u' ');
        QVERIFY2(mainLine.startsWith(QStringLiteral("7.hy3: 路線 L 7 環状線 パターン 1（方向 0、行先 %1、%2 便、")
                                         .arg(main[4], main[5])),
                 qPrintable(mainLine));
    }

    // --route with --service or --date takes the pattern most used on that day and the
    // times of its first trip that runs on it.
    void singleRouteByDay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("stops");
        QTest::addColumn<QString>("firstTime");
        QTest::newRow("any day") << QStringList{} << "駅前→港" << "8:00";
        QTest::newRow("weekday") << QStringList{"--service", "weekday"} << "駅前→港" << "8:00";
        // b1 leaves earlier, at 08:30, but runs on weekdays. The first trip of this pattern on a
        // holiday is b2 at 12:00, so picking the time without regard to the day would show here.
        QTest::newRow("holiday") << QStringList{"--service", "holiday"} << "駅前→本町" << "12:00";
        QTest::newRow("saturday") << QStringList{"--service", "saturday"} << "駅前→本町" << "12:00";
        QTest::newRow("holiday Monday") << QStringList{"--date", "20270111"} << "駅前→本町" << "12:00";
        QTest::newRow("third on holidays") << QStringList{"--service", "holiday", "--pattern", "3"} << "港→駅前" << "12:10";
        // 2027-01-16 is a Saturday. 駅前→港 and 港→駅前 both have one trip then, and the tie leaves 駅前→港
        // second with a4 at 11:00, the other third with c2 at 12:10.
        QTest::newRow("second on holidays") << QStringList{"--date", "20270116", "--pattern", "2"} << "駅前→港" << "11:00";
    }

    void singleRouteByDay()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, stops);
        QFETCH(QString, firstTime);
        QTemporaryDir dir;
        writePatternFeed(dir.filePath("feed"));
        const Hy3ToolRun run = runHy3tool(QStringList{"gtfs", "feed", "--route", "L", "--number", "4", "--out", "out"} + options,
                                          dir.path());
        QCOMPARE(run.exitCode, 0);
        const std::vector<FareRow> fareRows = readHy3(dir.filePath("out/4.hy3"));
        QVERIFY(!fareRows.empty());
        QCOMPARE(fareRows.front().Chimei + "→" + fareRows.back().Chimei, stops);
        const RouteDescription described = parseRouteDescription(readFile(dir.filePath("out/4route.txt")));
        QVERIFY(!described.stopSeconds.isEmpty());
        const int seconds = described.stopSeconds.first();
        // Seconds since midnight become hours without padding and minutes with two digits: 43800 /
        // 3600 = 12 and 43800 / 60 % 60 = 10 give 12:10, while 28800 gives 8:00.
        QCOMPARE(QStringLiteral("%1:%2").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QChar(u'0')), firstTime);
    }

    // One number imported again for another route: routes.csv names the route its files
    // now hold, not the one they held before.
    void oneNumberTwice()
    {
        QTemporaryDir dir;
        writePatternFeed(dir.filePath("feed"));
        for (const char *route : {"L", "M"}) {
            const Hy3ToolRun run = runHy3tool({"gtfs", "feed", "--route", route, "--number", "5", "--out", "out"}, dir.path());
            QCOMPARE(run.exitCode, 0);
        }
        // A single row means that the second import replaced the entry for number 5 and did not
        // add another beside it.
        QCOMPARE(routeRows(dir.filePath("out")), QStringList{"5 M 1 0 港 1 駅前→港"});
        const std::vector<FareRow> fareRows = readHy3(dir.filePath("out/5.hy3"));
        // M's pattern has two stops and L's most used one has three, so the count shows whose fare
        // data the file holds.
        QCOMPARE(int(fareRows.size()), 2);
        QCOMPARE(RoutesCsv::read(readFile(dir.filePath("out/routes.csv")), "routes.csv").value(0).name, QStringLiteral("港線"));
    }

    // --all puts routes in place a group at a time: a route whose file cannot be put in
    // place (a folder where its route description goes) is named and passed over, and the
    // others of its group are written and listed.
    void groupWithARouteRefused()
    {
        QTemporaryDir dir;
        writePatternFeed(dir.filePath("feed"));
        // M is given number 3 when every pattern is imported, so a folder of this name blocks one
        // of M's three files and none of L's.
        QVERIFY(QDir().mkpath(dir.filePath("out/3route.txt")));
        const Hy3ToolRun run = runHy3tool({"gtfs", "feed", "--all", "--out", "out"}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("hy3tool: 路線「M」を取り込めません: out/3route.txt: "
                                                 "通常のファイルではないので書き換えません。\n")),
                 qPrintable(run.err));
        QCOMPARE(routeRows(dir.filePath("out")),
                 (QStringList{"1 L 2 0 本町 3 駅前→本町", "2 L 3 1 駅前 2 港→駅前", "7 L 1 0 港 4 駅前→港"}));
        QStringList found = QDir(dir.filePath("out")).entryList(QDir::Files);
        found.sort();
        // Neither 3.hy3 nor 3tp.csv may remain, although nothing blocked those two: a route's
        // files are put in place together or not at all. The blocking folder is not listed because
        // QDir::Files covers files only.
        QCOMPARE(found, (QStringList{"1.hy3", "1route.txt", "1tp.csv", "2.hy3", "2route.txt", "2tp.csv", "7.hy3",
                                     "7route.txt", "7tp.csv", "routes.csv"}));
        QVERIFY(run.out.endsWith(QStringLiteral("out/routes.csv: 系統 3 件\n")));
    }

    // A feed without fare tables is refused, naming the option that imports it with
    // every fare 0.
    void feedWithoutFares_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("all") << QStringList{"--all"};
        QTest::newRow("one route") << QStringList{"--route", "L", "--number", "7"};
    }

    void feedWithoutFares()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        writePatternFeed(dir.filePath("feed"), false);
        const QStringList line = QStringList{"gtfs", "feed", "--out", "out"} + args;
        const Hy3ToolRun refused = runHy3tool(line, dir.path());
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.out, QString());
        QCOMPARE(refused.err, QStringLiteral("feed: 運賃の表（fare_attributes.txt と fare_rules.txt）がありません。"
                                             "運賃を 0 のままにして取り込むには --without-fares を付けてください。\n"));
        QVERIFY(QDir(dir.filePath("out")).isEmpty());

        const Hy3ToolRun run = runHy3tool(line + QStringList{"--without-fares"}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.startsWith(QStringLiteral("hy3tool: 警告: feed: 運賃の表がないので、運賃はすべて 0 にします（--without-fares）。\n")),
                 qPrintable(run.err));
        // The warning for the whole feed takes the place of the one per route, which would repeat
        // that there are no fares.
        QVERIFY2(!run.err.contains(QStringLiteral("運賃が 1 つもありません")), qPrintable(run.err));
        // Both rows produce 7.hy3: --all gives L's short name to its most used pattern, and the
        // other row asks for that number. Either way it is the pattern with three stops.
        const std::vector<FareRow> fareRows = readHy3(dir.filePath("out/7.hy3"));
        QCOMPARE(int(fareRows.size()), 3);
        for (const FareRow &row : fareRows)
            for (int k = 1; k <= 150; ++k)
                QCOMPARE(row.col(k), qint16(0));
    }
};

// The tests need no window, so the program runs on a QCoreApplication and works without a display.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestHy3Tool)
#include "test_hy3tool.moc"
