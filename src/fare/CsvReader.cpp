#include "fare/CsvReader.h"

#include "platform/AppError.h"

#include <QByteArray>

namespace {

[[noreturn]] void badFormat(const QString &displayName, int line, int column, const QString &text)
{
    throw AppError(AppError::BadFileFormat, csvPosition(displayName, line, column) + text);
}

bool isContinuation(uchar c) { return (c & 0xC0) == 0x80; }

// The length of the longest start of p[0, n) made of whole UTF-8 characters; `bad` tells
// whether what follows it is no character at all, rather than one that n cuts off.
qsizetype wholeUtf8(const uchar *p, qsizetype n, bool &bad)
{
    bad = false;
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
            bad = true;
            return i;
        }
        if (i + 1 >= n)
            return i;
        if (p[i + 1] < low || p[i + 1] > high) {
            bad = true;
            return i;
        }
        for (int k = 2; k < length; ++k) {
            if (i + k >= n)
                return i;
            if (!isContinuation(p[i + k])) {
                bad = true;
                return i;
            }
        }
        i += length;
    }
    return i;
}

// A field decoded from `bytes` bytes, given back the room a character of several bytes left
// over: the decoder makes room for a character a byte, and a kept name of kana and kanji
// would hold three times its size.
QString fitted(QString text, qsizetype bytes)
{
    if (text.size() < bytes)
        text.squeeze();
    return text;
}

QString notUtf8(uchar byte)
{
    return QStringLiteral("UTF-8 の文字として読めないバイト 0x%1 があります（UTF-8 で保存してください）。")
        .arg(QString::number(byte, 16).toUpper());
}

} // namespace

void Utf8Blocks::feed(const QByteArray &block)
{
    const QByteArray bytes = m_carry.isEmpty() ? block : m_carry + block;
    bool bad = false;
    const qsizetype whole = wholeUtf8(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), bad);
    const QByteArrayView read(bytes.constData(), whole);
    const qsizetype lastLine = read.lastIndexOf('\n');
    if (lastLine >= 0) {
        m_line += int(read.count('\n'));
        m_commas = int(read.sliced(lastLine + 1).count(','));
    } else {
        m_commas += int(read.count(','));
    }
    if (bad)
        fail(uchar(bytes.at(whole)));
    m_carry = bytes.sliced(whole);
}

void Utf8Blocks::finish()
{
    if (!m_carry.isEmpty())
        fail(uchar(m_carry.at(0)));
}

void Utf8Blocks::fail(uchar byte) const
{
    badFormat(m_displayName, m_line, m_commas + 1, notUtf8(byte));
}

void checkUtf8(const CsvBlocks &blocks, const QString &displayName)
{
    Utf8Blocks check(displayName);
    for (QByteArray block = blocks(); !block.isEmpty(); block = blocks())
        check.feed(block);
    check.finish();
}

QString csvPosition(const QString &displayName, int line, int column)
{
    if (column <= 0)
        return QStringLiteral("%1:%2: ").arg(displayName).arg(line);
    return QStringLiteral("%1:%2:%3: ").arg(displayName).arg(line).arg(column);
}

qsizetype firstBadUtf8Byte(const QByteArray &bytes)
{
    bool bad = false;
    const qsizetype whole = wholeUtf8(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), bad);
    return whole == bytes.size() ? -1 : whole;
}

CsvReader::CsvReader(const QByteArray &bytes, const QString &displayName, CsvLimits limits)
    : m_bytes(bytes), m_displayName(displayName), m_limits(limits)
{
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    const qsizetype bad = firstBadUtf8Byte(m_bytes);
    if (bad >= 0) {
        const QByteArrayView before = QByteArrayView(m_bytes).sliced(m_pos, bad - m_pos);
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const int line = int(before.count('\n')) + 1;
        const int column = int(before.sliced(lineStart).count(',')) + 1;
        badFormat(displayName, line, column, notUtf8(uchar(m_bytes.at(bad))));
    }
}

CsvReader::CsvReader(CsvBlocks blocks, const QString &displayName, CsvLimits limits)
    : m_displayName(displayName), m_limits(limits), m_more(std::move(blocks)), m_check(displayName)
{
    while (m_bytes.size() < 3 && moreBlocks()) {
    }
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

// Read by blocks, the record from m_pos is made whole: its line end (outside quotes, as
// next() reads them) or the end of the file is in m_bytes.
void CsvReader::fillRecord()
{
    if (!m_more)
        return;
    if (m_recordStart != m_pos) {
        m_recordStart = m_pos;
        m_recordEnd = -1;
        m_scan = m_pos;
        m_quotes = 0;
        m_fieldStart = true;
    }
    while (m_recordEnd < 0) {
        const char *s = m_bytes.constData();
        for (const qsizetype n = m_bytes.size(); m_scan < n; ++m_scan) {
            const char c = s[m_scan];
            // 1: within a quoted field, 2: a quote in it, which "" makes a quote again.
            if (m_quotes == 1) {
                if (c == '"')
                    m_quotes = 2;
                continue;
            }
            if (m_quotes == 2) {
                if (c == '"') {
                    m_quotes = 1;
                    continue;
                }
                m_quotes = 0;
            }
            if (c == '\n') {
                m_recordEnd = m_scan + 1;
                break;
            }
            if (c == '"' && m_fieldStart) {
                m_quotes = 1;
                m_fieldStart = false;
                continue;
            }
            m_fieldStart = c == ',';
        }
        if (m_recordEnd < 0 && !moreBlocks())
            return;
    }
}

// The next block after what the records before have used; false at the end of the file.
bool CsvReader::moreBlocks()
{
    if (!m_more)
        return false;
    if (m_pos > 0) {
        m_bytes.remove(0, m_pos);
        m_scan -= m_pos;
        m_recordStart -= m_pos;
        m_pos = 0;
    }
    const QByteArray block = m_more();
    if (block.isEmpty()) {
        m_check.finish();
        m_more = nullptr;
        return false;
    }
    m_check.feed(block);
    m_bytes += block;
    return true;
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
    // Skip empty lines.
    for (fillRecord(); m_pos < m_bytes.size() && atLineEnd(); fillRecord()) {
        m_pos += m_bytes.at(m_pos) == '\r' ? 2 : 1;
        ++m_line;
    }
    const qsizetype n = m_bytes.size();
    const char *s = m_bytes.constData();
    if (m_pos >= n)
        return false;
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
                m_line += int(part.count('\n'));
                text += part;
                m_pos = quote + 1;
                if (m_pos < n && s[m_pos] == '"') {
                    text += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            field.text = fitted(QString::fromUtf8(text), text.size());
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
            field.text = fitted(QString::fromUtf8(s + start, m_pos - start), m_pos - start);
        }
        record.fields.append(std::move(field));

        if (m_pos >= n)
            return true;
        if (s[m_pos] == ',') {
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
