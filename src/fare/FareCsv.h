#pragma once

#include "fare/DataIo.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Fare data as a spreadsheet keeps it: a header row "name,ticket,c1,…,cN" (N ≤ 150),
// then one row per stop in route order with the stop name, its ticket number and the
// columns Col(1..N). Columns left out, and empty cells, are 0. Text is UTF-8.
namespace FareCsv {

constexpr qsizetype kMaxInputBytes = 16 * 1024 * 1024; // far above 301 full rows

// The stops of the CSV text. AppError "file:line:column: …" for a bad header, a name
// without a CP932 form, a number that is not one or lies outside −32768..32767, a row
// with more cells than the header and more than 301 stops.
std::vector<FareRow> read(const QByteArray &bytes, const QString &displayName);

// The CSV text (UTF-8, LF line ends) of the stops, with all 150 columns.
QByteArray write(const std::vector<FareRow> &stops);

} // namespace FareCsv
