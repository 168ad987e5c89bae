#include "gtfs/FeedRoutes.h"

#include "fare/RouteFiles.h"
#include "fare/RoutesCsv.h"
#include "gtfs/RouteNumbers.h"
#include "platform/AppError.h"

namespace FeedRoutes {

GtfsImport::Result make(GtfsImport::Batch &batch, const QString &routeId, int pattern, int number,
                        const GtfsImport::Request &options)
{
    GtfsImport::Request request = options;
    request.routeId = routeId;
    request.pattern = pattern;
    request.tripId.clear();
    GtfsImport::Result result = batch.import(request);
    result.route.number = QString::number(number);
    return result;
}

QList<PatternRef> chosenPatterns(const GtfsImport::Listing &listing, bool mainOnly)
{
    QList<PatternRef> chosen;
    for (int r = 0; r < int(listing.routes.size()); ++r) {
        const QList<GtfsImport::Pattern> &patterns = listing.routes[r].patterns;
        // The patterns come most used first, so the first of a direction is its main one.
        QSet<QString> directions;
        for (int p = 0; p < int(patterns.size()); ++p) {
            if (patterns[p].tripIds.isEmpty())
                continue;
            if (mainOnly && directions.contains(patterns[p].direction))
                continue;
            directions.insert(patterns[p].direction);
            chosen.append({r, p});
        }
    }
    return chosen;
}

QSet<int> takenNumbers(const QString &folder, bool ownRoutes)
{
    const QList<int> files = fareFileNumbers(folder);
    QSet<int> taken(files.begin(), files.end());
    if (ownRoutes)
        for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(folder))
            taken.remove(entry.number.toInt());
    return taken;
}

QList<int> proposedNumbers(const GtfsImport::Listing &listing, const QList<PatternRef> &chosen,
                           const QSet<int> &taken, int first)
{
    // Every pattern carries its route's short name: propose gives a shared number to the
    // first that asks, which is the route's most used pattern.
    QStringList shortNames;
    for (const PatternRef &ref : chosen)
        shortNames << listing.routes.at(ref.route).shortName;
    return RouteNumbers::propose(shortNames, taken, first);
}

int importAll(GtfsImport::Batch &batch, const QList<PatternRef> &chosen, const QList<int> &numbers,
              const RouteStore::Folders &folders, const GtfsImport::Request &options,
              const std::function<void(const Made &)> &report)
{
    RouteStore::removeLeftovers(folders);
    int failed = 0;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        Made made;
        made.pattern = chosen[i];
        made.number = numbers.value(i);
        if (made.number != 0) {
            try {
                const QString &routeId = batch.listing().routes.at(made.pattern.route).id;
                made.result = make(batch, routeId, made.pattern.pattern + 1, made.number, options);
                RouteStore::write(folders, made.result.route);
            } catch (const AppError &error) {
                made.error = error.description();
            }
        }
        if (!made.written())
            ++failed;
        if (report)
            report(made);
    }
    return failed;
}

} // namespace FeedRoutes
