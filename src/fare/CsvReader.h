#pragma once

#include <QList>
#include <QString>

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

// Bounds on what one file may hold, so that a small file cannot make the reader build
// millions of fields; 0 = no bound.
struct CsvLimits
{
    int fieldsPerRecord = 0;
    qint64 records = 0;
};

class CsvReader
{
public:
    // Checks that `bytes` is UTF-8 (AppError naming the line and column of the first bad
    // byte otherwise) and prepares to read its records. The bytes are shared, not copied,
    // and each record is decoded as it is read.
    CsvReader(const QByteArray &bytes, const QString &displayName, CsvLimits limits = {});

    // The next record; false at the end. AppError for a quoted field that is never
    // closed or is followed by anything but a comma or a line end, and for a record or a
    // file beyond the limits.
    bool next(CsvRecord &record);

    const QString &displayName() const { return m_displayName; }

private:
    bool atLineEnd() const;

    QByteArray m_bytes;
    QString m_displayName;
    CsvLimits m_limits;
    qsizetype m_pos = 0;
    int m_line = 1;
    qint64 m_records = 0;
};

// "file:line:column: text" (or "file:line: text" for column 0), the position prefix of
// every message about a text file.
QString csvPosition(const QString &displayName, int line, int column);

// A field as a CSV file writes it (UTF-8): in double quotes, with "" for a quote, when it
// holds a comma, a quote or a line break or has blanks at its ends; as it is otherwise.
QByteArray csvQuoted(const QString &text);

// The offset of the first byte that is not part of a well-formed UTF-8 sequence, or -1
// when all of `bytes` is UTF-8.
qsizetype firstBadUtf8Byte(const QByteArray &bytes);
