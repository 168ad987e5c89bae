// The CSV reader of GTFS feed tables over arbitrary bytes: the header and every row
// read, or an AppError; never a crash or a hang.
#include "gtfs/GtfsFeed.h"
#include "platform/AppError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        GtfsTable table(bytes, QStringLiteral("fuzz.txt"));
        const int id = table.column(QStringLiteral("stop_id"));
        const int name = table.column(QStringLiteral("stop_name"));
        GtfsTable::Row row;
        qsizetype total = 0;
        while (table.next(row))
            total += row.value(id).size() + row.value(name).size() + row.value(int(row.fields.size())).size();
        (void)total;
        table.requiredColumn(QStringLiteral("trip_id"));
    } catch (const AppError &) {
    }
    return 0;
}
