// The fare CSV reader over arbitrary text: it returns the stops or throws AppError, and
// whatever it accepts writes back into CSV that reads as the same stops.
#include "console/FareCsv.h"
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
    if (reread.size() != stops.size())
        abort();
    for (size_t i = 0; i < stops.size(); ++i)
        if (reread[i].Chimei != stops[i].Chimei || reread[i].SeiriNum != stops[i].SeiriNum
            || reread[i].Col != stops[i].Col)
            abort();
    return 0;
}
