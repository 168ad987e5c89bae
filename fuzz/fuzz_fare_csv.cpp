// The fare CSV reader over arbitrary text: it returns the stops or throws AppError, and
// whatever it accepts writes back into CSV that reads as the same stops.
#include "fare/FareCsv.h"
#include "platform/AppError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<FareRow> stops;
    try {
        stops = FareCsv::read(bytes, QStringLiteral("fuzz.csv"));
    } catch (const AppError &) {
        return 0;
    }
    const auto reread = FareCsv::read(FareCsv::write(stops), QStringLiteral("again.csv"));
    if (reread != stops)
        abort();
    return 0;
}
