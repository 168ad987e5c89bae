#pragma once

#include "fare/DataIo.h"

#include <QString>

#include <vector>

// The commands between fare data files and their CSV form. Each returns the exit status;
// failures are AppErrors with the message for the user.
namespace FareCommands {

int pack(const QString &csvPath, const QString &hy3Path);
int unpack(const QString &hy3Path);
int check(const QString &hy3Path);

struct Hy3Contents
{
    std::vector<FareRow> stops;
    std::vector<int> badNames; // records (1-based) whose name bytes are not Shift-JIS
};

// Reads and validates a whole ".hy3" file: a count of 0..301 records, every record
// complete; bytes after the last record are warned about, as the board ignores them.
Hy3Contents loadHy3(const QString &path);

// Warnings for stops that the board would refuse to set as a route.
void warnAboutRouteSet(const std::vector<FareRow> &stops, const QString &path);

} // namespace FareCommands
