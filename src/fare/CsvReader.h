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

class CsvReader
{
public:
    // Checks that `bytes` is UTF-8 (AppError naming the line and column of the first bad
    // byte otherwise) and prepares to read its records.
    CsvReader(const QByteArray &bytes, const QString &displayName);

    // The next record; false at the end. AppError for a quoted field that is never
    // closed or is followed by anything but a comma or a line end.
    bool next(CsvRecord &record);

    const QString &displayName() const { return m_displayName; }

private:
    QString m_text;
    QString m_displayName;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// "file:line:column: text" (or "file:line: text" for column 0), the position prefix of
// every message about a text file.
QString csvPosition(const QString &displayName, int line, int column);

// The offset of the first byte that is not part of a well-formed UTF-8 sequence, or -1
// when all of `bytes` is UTF-8.
qsizetype firstBadUtf8Byte(const QByteArray &bytes);
