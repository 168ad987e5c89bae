/*
 * Cuts UTF-8 bytes into records, one per call of next(). The constructor checks the whole text
 * first, so next() can search for ASCII separators and decode fields without meeting a broken
 * sequence. The byte offset and the physical line number advance together between calls, which is
 * where the positions in fields and messages come from. An exception leaves both wherever the scan
 * stopped, so a reader that has thrown is not at the start of a record. Quoting a field for output
 * is the reverse of what next() undoes.
 */
#include "fare/CsvReader.h"

#include "platform/AppError.h"

#include <QByteArray>

namespace {

[[noreturn]] void badFormat(const QString &displayName, int line, int column, const QString &text)
{
    throw AppError(AppError::BadFileFormat, csvPosition(displayName, line, column) + text);
}

bool isContinuation(uchar c) { return (c & 0xC0) == 0x80; }

} // namespace

QString csvPosition(const QString &displayName, int line, int column)
{
    if (column <= 0)
        return QStringLiteral("%1:%2: ").arg(displayName).arg(line);
    return QStringLiteral("%1:%2:%3: ").arg(displayName).arg(line).arg(column);
}

// Returns the offset of the lead byte of a broken sequence, not of the byte that broke it. For 41
// E3 81 the result is 1: E3 asks for three bytes and the text ends after two.
qsizetype firstBadUtf8Byte(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (this rules out
        // overlong forms, surrogates and code points above U+10FFFF).
        int length = 0;
        uchar low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // Only four lead bytes narrow the second byte. ED A0 80, for example, would be the
            // surrogate U+D800 and fails because A0 is above 9F.
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // Lands here for a continuation byte without a lead, for C0 and C1, which could only
            // begin overlong forms, and for F5 and above.
            return i;
        }
        if (i + 1 >= n || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if (i + k >= n || !isContinuation(p[i + k]))
                return i;
        i += length;
    }
    return -1;
}

CsvReader::CsvReader(const QByteArray &bytes, const QString &displayName, CsvLimits limits)
    : m_bytes(bytes), m_displayName(displayName), m_limits(limits)
{
    // Starting behind the mark keeps it out of the first field, where it would spoil a comparison
    // with a header name.
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    // The mark is valid UTF-8 itself, so a bad byte is never found before m_pos and the slice
    // below cannot get a negative length.
    const qsizetype bad = firstBadUtf8Byte(m_bytes);
    if (bad >= 0) {
        const QByteArrayView before = QByteArrayView(m_bytes).sliced(m_pos, bad - m_pos);
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const int line = int(before.count('\n')) + 1;
        const int column = int(before.sliced(lineStart).count(',')) + 1;
        badFormat(displayName, line, column,
                  QStringLiteral("UTF-8 の文字として読めないバイト 0x%1 があります（UTF-8 で保存してください）。")
                      .arg(QString::number(uchar(m_bytes.at(bad)), 16).toUpper()));
    }
}

// Needs m_pos to be inside the text; callers test that first. A CR without LF is no line end and
// stays in the field as text.
bool CsvReader::atLineEnd() const
{
    const qsizetype n = m_bytes.size();
    const char *s = m_bytes.constData();
    return s[m_pos] == '\n' || (s[m_pos] == '\r' && m_pos + 1 < n && s[m_pos + 1] == '\n');
}

bool CsvReader::next(CsvRecord &record)
{
    record.fields.clear();
    const qsizetype n = m_bytes.size();
    const char *s = m_bytes.constData();

    // Skip empty lines.
    while (m_pos < n && atLineEnd()) {
        m_pos += s[m_pos] == '\r' ? 2 : 1;
        ++m_line;
    }
    if (m_pos >= n)
        return false;
    // Tested after the empty lines are skipped and more text is found, so blank lines behind the
    // last permitted record do no harm.
    if (m_limits.records > 0 && m_records == m_limits.records)
        badFormat(m_displayName, m_line, 0,
                  QStringLiteral("行が多すぎます（%1 行まで読みます）。").arg(m_limits.records));
    ++m_records;

    // The separators are ASCII, so the bytes are cut at them and each field decoded alone.
    record.line = m_line;
    for (;;) {
        CsvField field;
        field.line = m_line;
        field.column = int(record.fields.size()) + 1;
        if (m_limits.fieldsPerRecord > 0 && field.column > m_limits.fieldsPerRecord)
            badFormat(m_displayName, record.line, 0,
                      QStringLiteral("1 行の欄が多すぎます（%1 欄まで読みます）。").arg(m_limits.fieldsPerRecord));
        // A quote opens a quoted field only as its very first byte; after a blank it is ordinary
        // text.
        if (m_pos < n && s[m_pos] == '"') {
            const int openLine = m_line;
            ++m_pos;
            QByteArray text;
            for (;;) {
                const qsizetype quote = m_bytes.indexOf('"', m_pos);
                if (quote < 0)
                    badFormat(m_displayName, openLine, field.column,
                              QStringLiteral("引用符 \" で始まる欄が閉じられないままファイルが終わっています。"));
                const QByteArrayView part(s + m_pos, quote - m_pos);
                // Line breaks inside the quotes count as physical lines, so later fields of the
                // same record can carry a higher line number than the record.
                m_line += int(part.count('\n'));
                text += part;
                m_pos = quote + 1;
                // Two quotes in a row stand for one, and the search goes on behind them: "a""b" is
                // gathered as a, then a quote, then b.
                if (m_pos < n && s[m_pos] == '"') {
                    text += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            field.text = QString::fromUtf8(text);
            // After the closing quote only blanks may come before the separator.
            while (m_pos < n && (s[m_pos] == ' ' || s[m_pos] == '\t'))
                ++m_pos;
            if (m_pos < n && s[m_pos] != ',' && !atLineEnd())
                badFormat(m_displayName, m_line, field.column,
                          QStringLiteral("閉じた引用符 \" の後に区切りの , でない文字があります。"));
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && s[m_pos] != ',' && !atLineEnd())
                ++m_pos;
            field.text = QString::fromUtf8(s + start, m_pos - start);
        }
        record.fields.append(std::move(field));

        // The last record needs no line break; the next call then finds the end and returns false.
        if (m_pos >= n)
            return true;
        if (s[m_pos] == ',') {
            // A comma promises another field, even at the end of the text: "a," gives two fields,
            // the second empty.
            ++m_pos;
            continue;
        }
        // Line end: LF or CR LF.
        m_pos += (s[m_pos] == '\r') ? 2 : 1;
        ++m_line;
        return true;
    }
}

QByteArray csvQuoted(const QString &text)
{
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
        || text.contains(u'\r') || text != text.trimmed();
    if (!needsQuotes)
        return text.toUtf8();
    QString escaped = text;
    // Quotes are doubled before the outer pair is added, so that pair stays single: a"b becomes
    // "a""b".
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + escaped.toUtf8() + '"';
}
