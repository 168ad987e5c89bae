#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Reading an announcement file: CP932 text, one row of three fields (text, fare-step
// flag, sound flag) after another, fields closed by a comma or a line end. It stands
// with the fare files, below the announcements that play it, so that hy3tool can check it.

// One row of an announcement file.
struct TapeRow
{
    QString text;        // the words to speak
    qint16 fareFlag = 0; // 1: the fare display steps with this line
    qint16 sndFlag = 0;  // 1..3: the pre-announcement sound to play
};

// Why a load failed. Every failure disables the announcement frame without a message.
enum class TapeFileError {
    None,
    Missing,     // no such file, or it cannot be opened
    TooLarge,    // beyond kTapeFileMaxBytes
    NoLines,     // the file holds no line at all
    NotANumber,  // a flag field that is not a decimal 16-bit integer
    CutShort,    // the file ends inside a row
    TooManyRows, // more rows than the file has lines
};

// What a load leaves behind. `table` is set once the file was read far enough to make the
// new table: one row per line of the file, filled in file order up to where reading
// stopped, so that it holds whatever was read even when `error` is set. Without `table`
// the previous table stays as it was.
struct TapeFileRead
{
    TapeFileError error = TapeFileError::None;
    qsizetype line = 0; // the line (1-based) of the row where reading stopped; 0 without a row
    std::optional<std::vector<TapeRow>> table;
};

// Announcement files are a few kilobytes; anything beyond this is not one.
constexpr qint64 kTapeFileMaxBytes = 1024 * 1024;

// The number of lines: each CR LF (or a lone CR or LF) ends one; text after the last one
// is a line too.
qsizetype countTapeLines(QStringView text);

// Reads the bytes of an announcement file.
TapeFileRead readTapeFile(const QByteArray &bytes);

// Reads the file at `path`; a missing file answers TapeFileError::Missing.
TapeFileRead loadTapeFile(const QString &path);
