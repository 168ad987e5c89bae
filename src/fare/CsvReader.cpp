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

CsvReader::CsvReader(const QByteArray &bytes, const QString &displayName)
    : m_displayName(displayName)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    const qsizetype bad = firstBadUtf8Byte(body);
    if (bad >= 0) {
        const QByteArray before = body.left(bad);
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const int line = int(before.count('\n')) + 1;
        const int column = int(before.mid(lineStart).count(',')) + 1;
        badFormat(displayName, line, column,
                  QStringLiteral("UTF-8 の文字として読めないバイト 0x%1 があります（UTF-8 で保存してください）。")
                      .arg(QString::number(uchar(body.at(bad)), 16).toUpper()));
    }
    m_text = QString::fromUtf8(body);
}

bool CsvReader::next(CsvRecord &record)
{
    record.fields.clear();
    const qsizetype n = m_text.size();
    const QChar *s = m_text.constData();

    // Skip empty lines.
    while (m_pos < n) {
        if (s[m_pos] == u'\n') {
            ++m_pos;
            ++m_line;
        } else if (s[m_pos] == u'\r' && m_pos + 1 < n && s[m_pos + 1] == u'\n') {
            m_pos += 2;
            ++m_line;
        } else {
            break;
        }
    }
    if (m_pos >= n)
        return false;

    record.line = m_line;
    for (;;) {
        CsvField field;
        field.line = m_line;
        field.column = int(record.fields.size()) + 1;
        if (m_pos < n && s[m_pos] == u'"') {
            const int openLine = m_line;
            ++m_pos;
            for (;;) {
                if (m_pos >= n)
                    badFormat(m_displayName, openLine, field.column,
                              QStringLiteral("引用符 \" で始まる欄が閉じられないままファイルが終わっています。"));
                const QChar c = s[m_pos];
                if (c == u'"') {
                    if (m_pos + 1 < n && s[m_pos + 1] == u'"') {
                        field.text += u'"';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                if (c == u'\n')
                    ++m_line;
                field.text += c;
                ++m_pos;
            }
            // After the closing quote only blanks may come before the separator.
            while (m_pos < n && (s[m_pos] == u' ' || s[m_pos] == u'\t'))
                ++m_pos;
            if (m_pos < n && s[m_pos] != u',' && s[m_pos] != u'\n'
                && !(s[m_pos] == u'\r' && m_pos + 1 < n && s[m_pos + 1] == u'\n'))
                badFormat(m_displayName, m_line, field.column,
                          QStringLiteral("閉じた引用符 \" の後に区切りの , でない文字があります。"));
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && s[m_pos] != u',' && s[m_pos] != u'\n'
                   && !(s[m_pos] == u'\r' && m_pos + 1 < n && s[m_pos + 1] == u'\n'))
                ++m_pos;
            field.text = m_text.mid(start, m_pos - start);
        }
        record.fields.append(std::move(field));

        if (m_pos >= n)
            return true;
        if (s[m_pos] == u',') {
            ++m_pos;
            continue;
        }
        // Line end: LF or CR LF.
        m_pos += (s[m_pos] == u'\r') ? 2 : 1;
        ++m_line;
        return true;
    }
}
