// Route description reader: any bytes give a description, without a crash or a hang, no
// text longer than its limit and no more stop times than its limit, each one a time of
// the service day or unknown; writing it and reading it back gives it again.
#include "fare/RouteDescription.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    const RouteDescription read = parseRouteDescription(bytes);
    for (const QString *text : {&read.operatorName, &read.name, &read.headsign})
        if (text->size() > RouteDescription::kMaxTextLength)
            std::abort();
    if (read.stopSeconds.size() > RouteDescription::kMaxStops)
        std::abort();
    for (int seconds : read.stopSeconds)
        if (seconds < -1 || seconds >= 48 * 3600)
            std::abort();
    const RouteDescription again = parseRouteDescription(routeDescriptionText(read));
    if (again.operatorName != read.operatorName || again.name != read.name
        || again.headsign != read.headsign || again.stopSeconds != read.stopSeconds)
        std::abort();
    return 0;
}
