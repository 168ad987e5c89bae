/*
 * Imports chosen patterns and writes them, writes routes that were held back, and builds previews.
 * importRoutes hands its jobs to FeedRoutes::importAll with hooks that apply the user's edits and
 * sort the results into made, held and refused within one Outcome. Held routes reach the disk only
 * through writeHeld, which adds to an Outcome given by the caller. preview goes through the same
 * applyEdits, so it shows the corrections an import would use.
 */
#include "routeimport/ImportWork.h"

#include "gtfs/FeedRoutes.h"
#include "platform/AppError.h"

namespace ImportWork {

namespace {

QString refusal(const Choice &choice, const QString &text)
{
    return QStringLiteral("路線「%1」（系統 %2）: %3").arg(choice.routeId).arg(choice.number).arg(text);
}

} // namespace

// The keys are stop indexes from 0; one outside the route's stops is passed over, so it can
// neither write out of bounds nor lengthen the list of readings.
void applyEdits(RouteData &route, const StopEdits &edits)
{
    const int count = int(route.stops.size());
    for (auto it = edits.names.cbegin(); it != edits.names.cend(); ++it)
        if (it.key() >= 0 && it.key() < count)
            route.stops[size_t(it.key())].Chimei = it.value();
    QStringList &readings = route.description.readings;
    for (auto it = edits.readings.cbegin(); it != edits.readings.cend(); ++it) {
        if (it.key() < 0 || it.key() >= count)
            continue;
        // The list may be shorter than the stops. With 2 readings and an edit for stop 4, three
        // empty ones are added, so that index 4 exists.
        while (readings.size() <= it.key())
            readings << QString();
        readings[it.key()] = it.value();
    }
}

Outcome importRoutes(GtfsImport::Batch &batch, const QList<Choice> &choices, const Folders &folders,
                     const GtfsImport::Request &options, bool holdNoFare, const std::atomic_bool &cancel,
                     const std::function<void(int index)> &starting)
{
    Outcome outcome;
    outcome.notices = RouteStore::keptRowNotices(folders.fare);
    QList<FeedRoutes::Job> jobs;
    // One job for each choice in the same order, so the index a hook receives also finds its
    // choice.
    for (const Choice &choice : choices)
        jobs.append({choice.routeId, choice.pattern, choice.number});
    // The hooks capture local variables by reference, so they may run only until importAll
    // returns.
    FeedRoutes::Hooks hooks;
    hooks.cancel = &cancel;
    hooks.starting = starting;
    hooks.take = [&](int i, GtfsImport::Result &made) {
        // Edits go in before the fare test, so a held route already carries them when writeHeld
        // gets it.
        applyEdits(made.route, choices[i].edits);
        if (!holdNoFare || !made.hasNoFare())
            return true;
        // The route is moved out, so made.route must not be used after this; false tells the
        // caller not to go on with it.
        outcome.held.append({i, std::move(made.route), made.warnings});
        return false;
    };
    hooks.report = [&](const FeedRoutes::Made &made) {
        if (made.written())
            outcome.made.append({made.job, made.entry.number, made.entry.name, made.warnings});
        else
            outcome.refusals << refusal(choices[made.job],
                                        made.number == 0 ? QStringLiteral("系統番号がありません。") : made.error);
    };
    FeedRoutes::importAll(batch, jobs, folders, options, hooks);
    outcome.cancelled = cancel;
    return outcome;
}

void writeHeld(const QList<Held> &routes, const Folders &folders, const std::atomic_bool &cancel, Outcome &outcome)
{
    for (const Held &held : routes) {
        // Looked at between routes only: a write that has begun is finished, and the routes before
        // it stay listed as made.
        if (cancel) {
            outcome.cancelled = true;
            break;
        }
        // Inside the loop, so an AppError refuses one route and the others are still written.
        try {
            RouteStore::write(folders, held.route);
            outcome.made.append({held.choice, held.route.number, held.route.description.name, held.warnings});
        } catch (const AppError &error) {
            outcome.refusals << QStringLiteral("系統 %1: %2").arg(held.route.number, error.description());
        }
    }
}

Preview preview(GtfsImport::Batch &batch, const QString &routeId, int pattern, const GtfsImport::Request &options,
                const StopEdits &edits)
{
    Preview preview;
    try {
        GtfsImport::Request request = options;
        request.routeId = routeId;
        request.pattern = pattern;
        // Cleared so that a trip id left in the options does not go along with the pattern asked
        // for.
        request.tripId.clear();
        GtfsImport::Result result = batch.import(request);
        applyEdits(result.route, edits);
        const std::vector<FareRow> &stops = result.route.stops;
        // The three lists grow together, so one index means the same stop in each; the first
        // stop's fare is set to 0 without reading its row.
        for (size_t j = 0; j < stops.size(); ++j) {
            preview.names << stops[j].Chimei;
            preview.readings << result.route.reading(int(j));
            preview.fares << (j == 0 ? 0 : stops[j].col(1));
        }
        preview.warnings = result.warnings;
    } catch (const AppError &error) {
        preview.error = error.description();
    }
    return preview;
}

} // namespace ImportWork
