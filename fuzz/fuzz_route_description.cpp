// Route description reader: any bytes give a description, without a crash or a hang, no
// text longer than its limit and no more per-stop lines, languages or notes than their
// limits, each time one of the service day or unknown; writing it and reading it back
// gives it again.
#include "fare/RouteDescription.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    const RouteDescription read = parseRouteDescription(bytes);
    for (const QString *text : {&read.operatorName, &read.name, &read.headsign, &read.feedRouteId,
                                &read.serviceDays, &read.direction, &read.credit.publisher, &read.credit.url,
                                &read.credit.licence, &read.credit.date})
        if (text->size() > RouteDescription::kMaxTextLength)
            std::abort();
    if (read.stopSeconds.size() > RouteDescription::kMaxStops || read.readings.size() > RouteDescription::kMaxStops
        || read.notes.size() > RouteDescription::kMaxNotes || read.names.size() > RouteDescription::kMaxLanguages)
        std::abort();
    for (const QStringList &names : read.names)
        if (names.size() > RouteDescription::kMaxStops)
            std::abort();
    for (int seconds : read.stopSeconds)
        if (seconds < -1 || seconds >= 48 * 3600)
            std::abort();
    const RouteDescription again = parseRouteDescription(routeDescriptionText(read));
    if (!(again == read))
        std::abort();
    return 0;
}
