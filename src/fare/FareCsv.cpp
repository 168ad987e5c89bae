/*
 * Converts between CSV text and fare rows. For reading, the header comes first and fixes how many
 * data columns count; each later record then becomes one row whose missing cells stay 0. The first
 * fault throws with the position of its cell, so the caller gets either all stops or none. Names
 * are checked against CP932 and the 16-bit length here, which are the conditions Hy3File sets when
 * it writes the same rows.
 */
#include "fare/FareCsv.h"

#include "fare/CsvReader.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"

#include <limits>

namespace FareCsv {

namespace {

constexpr int kFixedColumns = 2; // name, ticket

[[noreturn]] void fail(const QString &displayName, const CsvField &field, const QString &text)
{
    throw AppError(AppError::BadFileFormat,
                   csvPosition(displayName, field.line, field.column) + text);
}

QString expectedHeader(int index)
{
    if (index == 0)
        return QStringLiteral("name");
    if (index == 1)
        return QStringLiteral("ticket");
    // The two fixed columns come first, so index 2 is c1 and index 151 is c150.
    return QStringLiteral("c%1").arg(index - 1);
}

// The number of data columns N that the header names.
int readHeader(const CsvRecord &header, const QString &displayName)
{
    // Empty cells at the right end of the header are what spreadsheets add; they name nothing.
    auto fields = header.fields;
    // Stops at two columns so that an empty name or ticket heading is still reported.
    // "name,ticket,c1,," shrinks to three cells and gives N = 1.
    while (fields.size() > kFixedColumns && fields.back().text.trimmed().isEmpty())
        fields.removeLast();
    for (int i = 0; i < fields.size(); ++i) {
        const QString text = fields[i].text.trimmed();
        // Tested before the comparison, because a 153rd cell headed c151 would match the expected
        // name.
        if (i >= kFixedColumns + kFareColumns)
            fail(displayName, fields[i],
                 QStringLiteral("見出しの列が多すぎます（c%1 までです）。").arg(kFareColumns));
        if (text.compare(expectedHeader(i), Qt::CaseInsensitive) != 0)
            fail(displayName, fields[i],
                 QStringLiteral("見出し「%1」は「%2」のはずです（見出しは name,ticket,c1,c2,… の順）。")
                     .arg(text, expectedHeader(i)));
    }
    // back() is valid here: a record from the reader holds at least one field.
    if (fields.size() < kFixedColumns)
        fail(displayName, fields.back(),
             QStringLiteral("見出しに name と ticket の列がありません（見出しは name,ticket,c1,c2,… の順）。"));
    return int(fields.size()) - kFixedColumns;
}

qint16 readNumber(const CsvField &field, const QString &displayName, const QString &columnName)
{
    const QString text = field.text.trimmed();
    if (text.isEmpty())
        return 0;
    qsizetype digitsFrom = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    // A sign alone has no digits and is refused. The digit test accepts only ASCII 0 to 9, so
    // full-width digits and "1.5" are reported as not being integers.
    bool digitsOnly = text.size() > digitsFrom;
    for (qsizetype i = digitsFrom; i < text.size() && digitsOnly; ++i)
        digitsOnly = text.at(i) >= u'0' && text.at(i) <= u'9';
    if (!digitsOnly)
        fail(displayName, field,
             QStringLiteral("%1 の「%2」は整数ではありません。").arg(columnName, text));
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // The text is known to be digits by now, so a failed conversion means a number too big even
    // for 64 bits; it gets the same range message as 40000.
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        fail(displayName, field,
             QStringLiteral("%1 の値 %2 は -32768..32767 の範囲外です。").arg(columnName, text));
    return qint16(value);
}

QString readName(const CsvField &field, const QString &displayName)
{
    const qsizetype bad = Cp932::firstUnencodable(field.text);
    if (bad >= 0) {
        // A character outside the basic plane takes two UTF-16 units, so two are cut out and the
        // first code point of the result is used. If the second unit is a separate character, it
        // is ignored.
        const char32_t code = field.text.mid(bad, 2).toUcs4().value(0);
        fail(displayName, field,
             QStringLiteral("停留所名「%1」の %2 文字目「%3」(U+%4) は Shift_JIS (CP932) にない文字です。")
                 .arg(field.text)
                 .arg(bad + 1)
                 .arg(QString::fromUcs4(&code, 1))
                 .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0')));
    }
    // The binary format stores a name's length in an unsigned 16-bit field, and it is the encoded
    // bytes that count, not the characters.
    if (Cp932::encode(field.text).size() > 0xFFFF)
        fail(displayName, field, QStringLiteral("停留所名が長すぎます（65535 バイトまで）。"));
    return field.text;
}

} // namespace

std::vector<FareRow> read(const QByteArray &bytes, const QString &displayName)
{
    // No limits are passed, so the reader sets no bounds; the number of stops and the row width
    // are checked below.
    CsvReader reader(bytes, displayName);
    CsvRecord record;
    if (!reader.next(record))
        throw AppError(AppError::BadFileFormat,
                       csvPosition(displayName, 1, 0)
                           + QStringLiteral("見出しの行 name,ticket,c1,… がありません（ファイルが空です）。"));
    const int columns = readHeader(record, displayName);
    const int width = kFixedColumns + columns;

    std::vector<FareRow> stops;
    while (reader.next(record)) {
        const auto &fields = record.fields;
        // Tested before the row is converted: 301 stops pass, and the 302nd record fails at its
        // first cell.
        if (stops.size() == size_t(kFareRows))
            fail(displayName, fields.front(),
                 QStringLiteral("停留所が %1 件を超えています（運賃データに入るのは %1 件まで）。").arg(kFareRows));
        // Cells past the header are allowed only when empty (spreadsheets often add them).
        for (qsizetype i = width; i < fields.size(); ++i)
            if (!fields[i].text.trimmed().isEmpty())
                fail(displayName, fields[i],
                     QStringLiteral("見出しより右の列に値「%1」があります（見出しは %2 列です）。")
                         .arg(fields[i].text.trimmed())
                         .arg(width));
        FareRow row;
        // The name is taken untrimmed, so blanks at its ends are kept; numbers and headings are
        // trimmed.
        row.Chimei = readName(fields[0], displayName);
        if (fields.size() > 1)
            row.SeiriNum = readNumber(fields[1], displayName, QStringLiteral("ticket"));
        // Ends at the header's width or at the end of a short row, whichever comes first. For k =
        // 1 the cell is fields[2] and the target Col[0].
        for (int k = 1; k <= columns && kFixedColumns + k - 1 < fields.size(); ++k)
            row.Col[size_t(k - 1)] =
                readNumber(fields[kFixedColumns + k - 1], displayName, QStringLiteral("c%1").arg(k));
        stops.push_back(std::move(row));
    }
    return stops;
}

// The header names all 150 columns and each row fills them, zeros included, so read() finds N =
// 150 and rows of 152 cells.
QByteArray write(const std::vector<FareRow> &stops)
{
    QByteArray out = "name,ticket";
    for (int k = 1; k <= kFareColumns; ++k)
        out += ",c" + QByteArray::number(k);
    out += '\n';
    for (const FareRow &row : stops) {
        out += csvQuoted(row.Chimei);
        out += ',' + QByteArray::number(row.SeiriNum);
        for (qint16 v : row.Col)
            out += ',' + QByteArray::number(v);
        out += '\n';
    }
    return out;
}

} // namespace FareCsv
