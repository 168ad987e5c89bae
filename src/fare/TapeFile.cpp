#include "fare/TapeFile.h"

#include "platform/BoundedFile.h"
#include "platform/Cp932.h"

#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Walks the fields of the file one by one. A field ends at a comma or a line end, which
// the walk then steps over; a field that begins with a double quote runs to the next
// double quote (commas and line ends included) and the rest up to the closing comma or
// line end is dropped.
class FieldWalk
{
public:
    explicit FieldWalk(QStringView text) : m_text(text) {}

    qsizetype position() const { return m_pos; }

    // True when nothing but blanks and line ends is left.
    bool onlyBlanksLeft() const
    {
        for (qsizetype i = m_pos; i < m_text.size(); ++i) {
            if (!isBlank(m_text[i]) && !isLineEnd(m_text[i]))
                return false;
        }
        return true;
    }

    // Passes over lines that hold only blanks, so that a row starts on a line with data.
    void skipBlankLines()
    {
        for (;;) {
            qsizetype i = m_pos;
            while (i < m_text.size() && isBlank(m_text[i]))
                ++i;
            if (i >= m_text.size() || !isLineEnd(m_text[i]))
                return;
            m_pos = i;
            stepOverLineEnd();
        }
    }

    // The next field; none when the text ended before the field began.
    std::optional<QString> next()
    {
        if (m_pos >= m_text.size())
            return std::nullopt;
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;

        QString field;
        if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
            const qsizetype start = m_pos + 1;
            qsizetype close = m_text.indexOf(u'"', start);
            if (close < 0)
                close = m_text.size();
            field = m_text.sliced(start, close - start).toString();
            m_pos = qMin(close + 1, m_text.size());
            while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
            qsizetype end = m_pos;
            while (end > start && isBlank(m_text[end - 1]))
                --end;
            field = m_text.sliced(start, end - start).toString();
        }

        if (m_pos < m_text.size()) {
            if (m_text[m_pos] == u',')
                ++m_pos;
            else
                stepOverLineEnd();
        }
        return field;
    }

private:
    void stepOverLineEnd()
    {
        if (m_text[m_pos] == u'\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\n')
            m_pos += 2;
        else
            ++m_pos;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// A flag field: a decimal integer that fits 16 bits, blanks around it allowed; an empty
// field counts as 0.
std::optional<qint16> parseFlag(const QString &field)
{
    const QString digits = field.trimmed();
    if (digits.isEmpty())
        return qint16(0);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits[i];
        const bool sign = i == 0 && (c == u'+' || c == u'-') && digits.size() > 1;
        if (!sign && !(c >= u'0' && c <= u'9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok || value < std::numeric_limits<qint16>::min()
        || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

} // namespace

qsizetype countTapeLines(QStringView text)
{
    qsizetype lines = 0;
    qsizetype i = 0;
    bool open = false; // text seen since the last line end
    while (i < text.size()) {
        if (isLineEnd(text[i])) {
            ++lines;
            open = false;
            i += (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            open = true;
            ++i;
        }
    }
    return lines + (open ? 1 : 0);
}

TapeFileRead readTapeFile(const QByteArray &bytes)
{
    TapeFileRead read;
    if (bytes.size() > kTapeFileMaxBytes) {
        read.error = TapeFileError::TooLarge;
        return read;
    }
    const QString text = Cp932::decode(bytes);
    const qsizetype lines = countTapeLines(text);
    if (lines == 0) {
        read.error = TapeFileError::NoLines;
        return read;
    }

    std::vector<TapeRow> &rows = read.table.emplace(size_t(lines));
    FieldWalk walk(text);
    size_t filled = 0;
    for (;;) {
        walk.skipBlankLines();
        if (walk.onlyBlanksLeft())
            break;
        // The row's first line, should the row be refused (counted only then).
        const qsizetype rowStart = walk.position();
        const auto stopHere = [&](TapeFileError error) {
            // The lines before the row's line, which an open line after them would count.
            const QStringView before = QStringView(text).first(rowStart);
            const bool atLineStart = before.isEmpty() || isLineEnd(before.back());
            read.error = error;
            read.line = countTapeLines(before) + (atLineStart ? 1 : 0);
        };
        if (filled == rows.size()) {
            stopHere(TapeFileError::TooManyRows);
            break;
        }
        // Each field lands in the row as soon as it is read, so a row that fails
        // half-way keeps its first fields.
        TapeRow &row = rows[filled++];
        const std::optional<QString> words = walk.next();
        if (!words) {
            stopHere(TapeFileError::CutShort);
            break;
        }
        row.text = *words;
        TapeFileError error = TapeFileError::None;
        for (qint16 *flag : {&row.fareFlag, &row.sndFlag}) {
            const std::optional<QString> field = walk.next();
            if (!field) {
                error = TapeFileError::CutShort;
                break;
            }
            const std::optional<qint16> value = parseFlag(*field);
            if (!value) {
                error = TapeFileError::NotANumber;
                break;
            }
            *flag = *value;
        }
        if (error != TapeFileError::None) {
            stopHere(error);
            break;
        }
    }
    return read;
}

TapeFileRead loadTapeFile(const QString &path)
{
    const BoundedFile file = readBoundedFile(path, kTapeFileMaxBytes);
    TapeFileRead read;
    switch (file.status) {
    case BoundedFile::Status::NotAFile:
    case BoundedFile::Status::CannotOpen:
        read.error = TapeFileError::Missing;
        return read;
    case BoundedFile::Status::TooLarge:
        read.error = TapeFileError::TooLarge;
        return read;
    case BoundedFile::Status::Ok:
    case BoundedFile::Status::ReadError:
        break;
    }
    // What a failed read delivered is read like a file that ends there.
    return readTapeFile(file.bytes);
}
