/*
 * Goes from a feed's listing to written routes in steps: chosenPatterns picks patterns,
 * proposedNumbers finds numbers outside those of takenNumbers, jobsOf joins the two by position,
 * and importAll makes and writes the routes. The lists run parallel, so chosen and numbers must
 * come from the same listing in the same order. A job number of 0 travels through to importAll,
 * which counts it as failed without importing it.
 */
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
    // A trip id would win over the pattern number in the import, so one left in the options must
    // go.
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
        // With mainOnly, patterns of directions 0, 0, 1 give the first and the third; an empty
        // direction counts as a direction of its own.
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

QList<Job> jobsOf(const GtfsImport::Listing &listing, const QList<PatternRef> &chosen, const QList<int> &numbers)
{
    QList<Job> jobs;
    // The 0-based index goes up by one because pattern 0 would leave the choice to the import. A
    // list of numbers that is too short gives 0, no number.
    for (qsizetype i = 0; i < chosen.size(); ++i)
        jobs.append({listing.routes.at(chosen[i].route).id, chosen[i].pattern + 1, numbers.value(i)});
    return jobs;
}

int importAll(GtfsImport::Batch &batch, const QList<Job> &jobs, const RouteStore::Folders &folders,
              const GtfsImport::Request &options, const Hooks &hooks)
{
    RouteStore::removeLeftovers(folders);
    RouteStore::Writer writer(folders, hooks.groupBytes);
    // The jobs done since the last group was put in place, reported once it is.
    QList<Made> done;
    int failed = 0;
    // Writes the held routes, then reports the waiting jobs. A route that was not refused gets an
    // empty error and so stays written; a job that had failed before keeps its own error.
    auto putGroup = [&] {
        const QHash<QString, QString> refused = writer.put();
        for (Made &made : done) {
            if (made.written())
                made.error = refused.value(made.entry.number);
            if (!made.written())
                ++failed;
            if (hooks.report)
                hooks.report(made);
        }
        done.clear();
    };
    auto cancelled = [&] { return hooks.cancel && *hooks.cancel; };
    for (int i = 0; i < int(jobs.size()) && !cancelled(); ++i) {
        if (hooks.starting)
            hooks.starting(i);
        Made made;
        made.job = i;
        made.number = jobs[i].number;
        if (made.number != 0) {
            try {
                GtfsImport::Result result = make(batch, jobs[i].routeId, jobs[i].pattern, made.number, options);
                // Asked again because the cancel may come during the import; the routes held so
                // far are still put in place after the loop.
                if (cancelled())
                    break;
                // A route the caller takes skips done, so it is not counted as failed either.
                if (hooks.take && !hooks.take(i, result))
                    continue;
                // Comes after the take hook, which may have changed the route.
                writer.add(result.route);
                made.entry = result.route.entry();
                made.stops = int(result.route.stops.size());
                made.warnings = result.warnings;
                made.hasNoFare = result.hasNoFare();
            } catch (const AppError &error) {
                made.error = error.description();
            }
        }
        done.append(std::move(made));
        // Nothing held: what is done is told at once.
        if (writer.isFull() || writer.isEmpty())
            putGroup();
    }
    // The last group is seldom full, and a cancel also ends here.
    putGroup();
    return failed;
}

} // namespace FeedRoutes
