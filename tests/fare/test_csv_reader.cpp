// The CSV reader: records as a spreadsheet writes them, decoded one record at a time, and the
// bounds that keep a small hostile file from costing gigabytes.
#include "fare/CsvReader.h"
#include "platform/AppError.h"

#include <QTest>

namespace {

// Every record of `bytes` as its fields joined by "|", or the message of the failure.
QStringList readAll(const QByteArray &bytes, CsvLimits limits = {})
{
    QStringList out;
    try {
        CsvReader reader(bytes, QStringLiteral("t.csv"), limits);
        CsvRecord record;
        while (reader.next(record)) {
            QStringList fields;
            for (const CsvField &field : record.fields)
                fields << QStringLiteral("%1@%2:%3").arg(field.text).arg(field.line).arg(field.column);
            out << fields.join(u'|');
        }
    } catch (const AppError &error) {
        out << error.description();
    }
    return out;
}

// The same as readAll, the bytes checked for UTF-8 first (as a feed's large tables are) and
// then read `size` bytes at a time.
QStringList readByBlocks(const QByteArray &bytes, qsizetype size, CsvLimits limits = {}, bool checkFirst = true)
{
    auto blocks = [&bytes, size, at = qsizetype(0)]() mutable {
        const QByteArray block = bytes.mid(at, size);
        at += block.size();
        return block;
    };
    QStringList out;
    try {
        if (checkFirst)
            checkUtf8(blocks, QStringLiteral("t.csv"));
        CsvReader reader(blocks, QStringLiteral("t.csv"), limits);
        CsvRecord record;
        while (reader.next(record)) {
            QStringList fields;
            for (const CsvField &field : record.fields)
                fields << QStringLiteral("%1@%2:%3").arg(field.text).arg(field.line).arg(field.column);
            out << fields.join(u'|');
        }
    } catch (const AppError &error) {
        out << error.description();
    }
    return out;
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("BOM, CR LF, empty lines")
            << QByteArray("\xEF\xBB\xBF" "a,本町\r\n\r\n,x\n")
            << QStringList{"a@1:1|本町@1:2", "@3:1|x@3:2"};
        QTest::newRow("quoted comma, quote and line break")
            << QByteArray("\"駅前, 北口\",\"\"\"港\"\"\"\n\"二行\r\nの名前\" ,z\n")
            << QStringList{"駅前, 北口@1:1|\"港\"@1:2", "二行\r\nの名前@2:1|z@3:2"};
        QTest::newRow("lone CR is text") << QByteArray("a\rb,c") << QStringList{"a\rb@1:1|c@1:2"};
        QTest::newRow("bad UTF-8") << QByteArray("a\nb,\x96\x7B\n")
                                   << QStringList{"t.csv:2:2: UTF-8 の文字として読めないバイト 0x96 があります（UTF-8 で保存してください）。"};
        QTest::newRow("character cut off by the end") << QByteArray("a\n,,\xE6\x9C")
                                   << QStringList{"t.csv:2:3: UTF-8 の文字として読めないバイト 0xE6 があります（UTF-8 で保存してください）。"};
        QTest::newRow("quote never closed") << QByteArray("a\n\"b\nc")
                                            << QStringList{"a@1:1", "t.csv:2:1: 引用符 \" で始まる欄が閉じられないままファイルが終わっています。"};
    }

    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        QCOMPARE(readAll(bytes), records);
    }

    // Read a block at a time, whatever the blocks cut (a character, a CR LF, a quoted line
    // break, the byte-order mark), a file gives the same records and failures.
    void blocks_data() { records_data(); }
    void blocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        for (const qsizetype size : {1, 2, 3, 5, 64})
            QCOMPARE(readByBlocks(bytes, size), records);
        QCOMPARE(readByBlocks("a,b,c\nd\n", 2, {3, 1}), (QStringList{"a@1:1|b@1:2|c@1:3", "t.csv:2: 行が多すぎます（1 行まで読みます）。"}));
        // Unchecked first, a bad byte fails the record it comes in.
        QCOMPARE(readByBlocks("a\nb,\x96\x7B\n", 1, {}, false),
                 (QStringList{"a@1:1", "t.csv:2:2: UTF-8 の文字として読めないバイト 0x96 があります（UTF-8 で保存してください）。"}));
    }

    // A record with more fields than allowed, or a file with more records, is refused at the
    // first one past the bound, naming its line.
    void limits()
    {
        const CsvLimits limits{3, 2};
        QCOMPARE(readAll("a,b,c\nd\n", limits), (QStringList{"a@1:1|b@1:2|c@1:3", "d@2:1"}));
        QCOMPARE(readAll("a,b,c,d\n", limits), QStringList{"t.csv:1: 1 行の欄が多すぎます（3 欄まで読みます）。"});
        QCOMPARE(readAll(QByteArray("x\n") + QByteArray(1000000, ','), limits).last(),
                 QStringLiteral("t.csv:2: 1 行の欄が多すぎます（3 欄まで読みます）。"));
        QCOMPARE(readAll("a\n\nb\nc\n", limits), (QStringList{"a@1:1", "b@3:1", "t.csv:4: 行が多すぎます（2 行まで読みます）。"}));
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "test_csv_reader.moc"
