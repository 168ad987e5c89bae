#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Comma-separated text as spreadsheets and open-data feeds write it: UTF-8 (a leading
// byte-order mark is dropped), records ended by LF or CR LF, fields that may be enclosed
// in double quotes (then they may hold commas, line breaks and "" for one quote).
// Empty lines are skipped. Positions are 1-based: the physical line where a field
// starts and its column, the field's number within the record (A = 1 in a spreadsheet).
//
// Every failure is an AppError whose description begins "file:line:column: ".
struct CsvField
{
    QString text;
    int line = 0;
    int column = 0;
};

struct CsvRecord
{
    QList<CsvField> fields;
    int line = 0;
};

// A file read a block at a time: each call gives the next block of its bytes, an empty one
// at its end. A failure to read is an AppError naming the file.
using CsvBlocks = std::function<QByteArray()>;

// Bounds on what one file may hold, so that a small file cannot make the reader build
// millions of fields; 0 = no bound.
struct CsvLimits
{
    int fieldsPerRecord = 0;
    qint64 records = 0;
};

// The check of a file's bytes for UTF-8 as they come a block at a time: an AppError, as
// CsvReader's whole-bytes constructor gives it, for the first byte that is not part of a
// UTF-8 character.
class Utf8Blocks
{
public:
    explicit Utf8Blocks(const QString &displayName = {}) : m_displayName(displayName) {}
    void feed(const QByteArray &block);
    // The end of the file: a character it cuts off fails.
    void finish();

private:
    [[noreturn]] void fail(uchar byte) const;

    QString m_displayName;
    int m_line = 1;
    int m_commas = 0;     // on the line so far
    QByteArray m_carry;   // the start of a character the block before cut off
};

class CsvReader
{
public:
    // Checks that `bytes` is UTF-8 (AppError naming the line and column of the first bad
    // byte otherwise) and prepares to read its records. The bytes are shared, not copied,
    // and each record is decoded as it is read.
    CsvReader(const QByteArray &bytes, const QString &displayName, CsvLimits limits = {});
    // Reads the records of a file as its blocks come, keeping only the blocks the next
    // record lies in, so that a large file costs memory for a record and a block. Its bytes
    // are checked for UTF-8 as they come: a bad byte fails the record it is in, or the one
    // before it, where the constructor above would fail at once (checkUtf8 first for that).
    CsvReader(CsvBlocks blocks, const QString &displayName, CsvLimits limits = {});

    // The next record; false at the end. AppError for a quoted field that is never
    // closed or is followed by anything but a comma or a line end, and for a record or a
    // file beyond the limits.
    bool next(CsvRecord &record);

    const QString &displayName() const { return m_displayName; }

private:
    bool atLineEnd() const;
    void fillRecord();
    bool moreBlocks();

    QByteArray m_bytes; // all of the file, or the blocks from the next record on
    QString m_displayName;
    CsvLimits m_limits;
    qsizetype m_pos = 0;
    int m_line = 1;
    qint64 m_records = 0;

    // Read by blocks: the blocks still to come (none once they have ended), the bytes' check,
    // and how far the record at m_recordStart is known to go (m_recordEnd once its line
    // end is found), with the state of its quotes at m_scan.
    CsvBlocks m_more;
    Utf8Blocks m_check;
    qsizetype m_recordStart = -1;
    qsizetype m_recordEnd = -1;
    qsizetype m_scan = 0;
    int m_quotes = 0;
    bool m_fieldStart = true;
};

// Reads `blocks` to their end and fails as the whole-bytes constructor of CsvReader does
// for their first byte that is not part of a UTF-8 character (naming its line and column).
void checkUtf8(const CsvBlocks &blocks, const QString &displayName);

// "file:line:column: text" (or "file:line: text" for column 0), the position prefix of
// every message about a text file.
QString csvPosition(const QString &displayName, int line, int column);

// A field as a CSV file writes it (UTF-8): in double quotes, with "" for a quote, when it
// holds a comma, a quote or a line break or has blanks at its ends; as it is otherwise.
QByteArray csvQuoted(const QString &text);

// The offset of the first byte that is not part of a well-formed UTF-8 sequence, or -1
// when all of `bytes` is UTF-8.
qsizetype firstBadUtf8Byte(const QByteArray &bytes);
