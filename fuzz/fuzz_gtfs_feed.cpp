// A whole GTFS feed from outside: arbitrary bytes as a .zip, listed and imported route by
// route. Every outcome is a result or an AppError; never a crash, a hang or a huge read.
#include "fare/Hy3File.h"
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
    try {
        const GtfsFeed feed(path);
        const GtfsImport::Listing listing = GtfsImport::list(feed);
        (void)GtfsImport::listingText(listing);
        for (const GtfsImport::Route &route : listing.routes) {
            try {
                GtfsImport::Request request;
                request.routeId = route.id;
                const GtfsImport::Result result = GtfsImport::import(feed, request);
                (void)Hy3File::write(result.route.stops);
            } catch (const AppError &) {
            }
        }
    } catch (const AppError &) {
    }
    return 0;
}
