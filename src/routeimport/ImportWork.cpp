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
    try {
        RouteStore::removeLeftovers(folders);
    } catch (const AppError &error) {
        // Files of a killed run stay where they are; the routes of this one can still be made.
        outcome.refusals << error.description();
    }
    outcome.notices = RouteStore::keptRowNotices(folders.fare);
    for (int i = 0; i < choices.size(); ++i) {
        if (cancel)
            break;
        if (starting)
            starting(i);
        const Choice &choice = choices[i];
        try {
            GtfsImport::Result made = FeedRoutes::make(batch, choice.routeId, choice.pattern, choice.number, options);
            applyEdits(made.route, choice.edits);
            if (cancel)
                break;
            if (holdNoFare && made.hasNoFare()) {
                outcome.held.append({i, std::move(made.route), made.warnings});
                continue;
            }
            RouteStore::write(folders, made.route);
            outcome.made.append({i, made.route.entry(), made.warnings});
        } catch (const AppError &error) {
            outcome.refusals << refusal(choice, error.description());
        }
    }
    outcome.cancelled = cancel;
    return outcome;
}

void writeHeld(const QList<Held> &routes, const Folders &folders, const std::atomic_bool &cancel, Outcome &outcome)
{
    for (const Held &held : routes) {
        if (cancel) {
            outcome.cancelled = true;
            break;
        }
        try {
            RouteStore::write(folders, held.route);
            outcome.made.append({held.choice, held.route.entry(), held.warnings});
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
        request.tripId.clear();
        GtfsImport::Result result = batch.import(request);
        applyEdits(result.route, edits);
        const std::vector<FareRow> &stops = result.route.stops;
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
