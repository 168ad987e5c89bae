#include "routeimport/ImportWork.h"

#include "fare/RouteFiles.h"
#include "gtfs/FeedRoutes.h"
#include "platform/AppError.h"
#include "platform/FileSet.h"

#include <QDir>

namespace ImportWork {

Outcome importRoutes(GtfsImport::Batch &batch, const QList<Choice> &choices, const Folders &folders,
                     const std::atomic_bool &cancel,
                     const std::function<void(int index)> &starting)
{
    Outcome outcome;
    for (int i = 0; i < choices.size(); ++i) {
        if (cancel)
            break;
        if (starting)
            starting(i);
        const Choice &choice = choices[i];
        try {
            const FeedRoutes::RouteOutput made =
                FeedRoutes::make(batch, choice.routeId, choice.pattern, choice.number);
            if (cancel)
                break;
            const QDir fare(folders.fare);
            writeFileSet({{fare.filePath(fareFileName(QString(), made.number)), made.fareData},
                          {QDir(folders.tape).filePath(tapeFileName(QString(), made.number)), made.result.announcements},
                          {fare.filePath(routeDescriptionFileName(QString(), made.number)), made.description}});
            outcome.made << made.entry;
            for (const QString &warning : made.result.warnings)
                outcome.warnings << QStringLiteral("系統 %1: %2").arg(made.number, warning);
        } catch (const AppError &error) {
            outcome.refusals << QStringLiteral("路線「%1」（系統 %2）: %3").arg(choice.routeId).arg(choice.number).arg(error.description());
        }
    }
    outcome.cancelled = cancel;
    if (outcome.made.isEmpty())
        return outcome;
    try {
        const QString index = QDir(folders.fare).filePath(RoutesCsv::kFileName);
        writeFileSet({{index, RoutesCsv::write(RoutesCsv::merged(RoutesCsv::readFolder(folders.fare), outcome.made))}});
    } catch (const AppError &error) {
        outcome.refusals << error.description();
    }
    return outcome;
}

Preview preview(GtfsImport::Batch &batch, const QString &routeId, int pattern)
{
    Preview preview;
    try {
        GtfsImport::Request request;
        request.routeId = routeId;
        request.pattern = pattern;
        const GtfsImport::Result result = batch.import(request);
        for (size_t j = 0; j < result.stops.size(); ++j) {
            preview.names << result.stops[j].Chimei;
            preview.fares << (j == 0 ? 0 : result.stops[j].col(1));
        }
    } catch (const AppError &error) {
        preview.error = error.description();
    }
    return preview;
}

} // namespace ImportWork
