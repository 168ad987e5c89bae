#pragma once

#include "fare/DataIo.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

// The fare data file (".hy3"): a signed 16-bit record count N, then N stop records of
// an unsigned 16-bit name length L, L bytes of CP932 name, a signed 16-bit ticket number
// and 150 signed 16-bit columns. Little-endian, no header, no checksum.
namespace Hy3File {

constexpr int kRecordFixedBytes = 304; // everything of a record but the name bytes

// Reads the record count at the start of the file; AppError when the file holds fewer
// than two bytes.
qint16 readCount(QIODevice &file, const QString &displayName);

// Reads `count` records following the count; AppError when the file ends before the
// last of them (the message names the file and the record where it ended). Only reads
// as many bytes as the records announce, so a huge file costs no more than its records.
// `badNames`, when given, receives the numbers (1-based) of the records whose name bytes
// are not well-formed CP932 (such a name reads with replacement characters).
std::vector<FareRow> readRecords(QIODevice &file, int count, const QString &displayName,
                                 std::vector<int> *badNames = nullptr);

// The file bytes of the given stops (names in CP932; a name that has no CP932 form or
// more than 65535 bytes is an AppError).
QByteArray write(const std::vector<FareRow> &stops);

} // namespace Hy3File
