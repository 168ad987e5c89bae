// A whole GTFS feed from outside: arbitrary bytes as a .zip, listed and imported route by
// route (alone, and in a batch on a Saturday with the platforms kept and without fare
// tables allowed), each route's files made. Every outcome is a result or an AppError;
// never a crash, a hang or a huge read.
#include "fare/Hy3File.h"
#include "fare/RouteData.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <unistd.h>

namespace {

// The archive is handed to the reader as a file, as hy3tool gets it; removed at exit.
struct ScratchFile
{
    QString path = QDir::tempPath() + QStringLiteral("/fb207-fuzz-feed-%1.zip").arg(qint64(getpid()));
    ~ScratchFile() { QFile::remove(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ScratchFile scratch;
    const QString &path = scratch.path;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // Each route's files as RouteStore would write them.
    auto make = [](const GtfsImport::Result &result) {
        (void)Hy3File::write(result.route.stops);
        (void)routeDescriptionText(result.route.description);
        try {
            (void)routeAnnouncements(result.route);
        } catch (const AppError &) {
        }
    };
    try {
        const GtfsFeed feed(path);
        const GtfsImport::Listing listing = GtfsImport::list(feed);
        (void)GtfsImport::listingText(listing);
        for (const GtfsImport::Route &route : listing.routes) {
            try {
                GtfsImport::Request request;
                request.routeId = route.id;
                make(GtfsImport::import(feed, request));
            } catch (const AppError &) {
            }
        }
    } catch (const AppError &) {
    }
    try {
        GtfsImport::Batch batch(std::make_unique<GtfsFeed>(path), {GtfsImport::ServiceDay::Kind::Saturday, {}});
        for (const GtfsImport::Route &route : batch.listing().routes) {
            for (int pattern = 1; pattern <= route.patterns.size(); ++pattern) {
                try {
                    GtfsImport::Request request;
                    request.routeId = route.id;
                    request.pattern = pattern;
                    request.keepPlatforms = true;
                    request.withoutFares = true;
                    make(batch.import(request));
                } catch (const AppError &) {
                }
            }
        }
    } catch (const AppError &) {
    }
    return 0;
}
