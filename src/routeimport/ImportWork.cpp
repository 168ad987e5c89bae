/*
 * Turns chosen stop patterns into route files and reads previews, handing AppError refusals back
 * as text in the result. Each route is made in memory first, then its two files are written, and
 * routes.csv is merged once at the end from the routes that succeeded. A refused route does not
 * stop those after it, while a cancel does.
 */
#include "routeimport/ImportWork.h"

#include "fare/RouteFiles.h"
#include "gtfs/FeedRoutes.h"
#include "platform/AppError.h"
#include "platform/BoundedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace ImportWork {

namespace {

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure at
// any of the three steps leaves the old file as it was.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: 書けません（%2）。").arg(path, file.errorString()));
}

// The two files of a route, both in place or neither: when the second cannot be put in
// place the first is put back as it was.
void writePair(const QString &first, const QByteArray &firstBytes, const QString &second,
               const QByteArray &secondBytes)
{
    // Both paths are checked before either is written. exists() follows links and is false for a
    // dangling one, hence isSymLink(); a link to a regular file passes.
    for (const QString &path : {first, second})
        if (const QFileInfo info(path); (info.exists() || info.isSymLink()) && !info.isFile())
            throw AppError(AppError::PathFileAccess, QStringLiteral("%1: 普通のファイルではないので書き換えません。").arg(path));
    // No value means there was no file, so undoing removes the new one; an empty file that existed
    // is put back as empty.
    std::optional<QByteArray> before;
    if (QFileInfo::exists(first)) {
        const BoundedFile old = readBoundedFile(first, 64 * 1024 * 1024);
        // Old contents that cannot be read could not be put back either, so the pair is refused
        // before anything is written.
        if (old.status != BoundedFile::Status::Ok)
            throw AppError(AppError::PathFileAccess, QStringLiteral("%1: 読めないので書き換えません。").arg(first));
        before = old.bytes;
    }
    writeWhole(first, firstBytes);
    try {
        writeWhole(second, secondBytes);
    } catch (const AppError &) {
        if (before)
            writeWhole(first, *before);
        else
            QFile::remove(first);
        throw;
    }
}

} // namespace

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
            // Making a route takes time, so the flag is read again. Past this point both files are
            // written without looking at it, and a cancel cannot split a pair.
            if (cancel)
                break;
            writePair(QDir(folders.fare).filePath(fareFileName(QString(), made.number)), made.fareData,
                      QDir(folders.tape).filePath(tapeFileName(QString(), made.number)), made.result.announcements);
            outcome.made << made.entry;
            for (const QString &warning : made.result.warnings)
                outcome.warnings << QStringLiteral("系統 %1: %2").arg(made.number, warning);
        } catch (const AppError &error) {
            outcome.refusals << QStringLiteral("路線「%1」（系統 %2）: %3").arg(choice.routeId).arg(choice.number).arg(error.description());
        }
    }
    // A cancel that comes during the last write is also recorded, so this can be true with every
    // route made.
    outcome.cancelled = cancel;
    // Routes finished before a cancel are still listed; with none made, routes.csv is not touched.
    if (outcome.made.isEmpty())
        return outcome;
    try {
        const QString index = QDir(folders.fare).filePath(RoutesCsv::kFileName);
        writeWhole(index, RoutesCsv::write(RoutesCsv::merged(RoutesCsv::readFolder(folders.fare), outcome.made)));
    } catch (const AppError &error) {
        // The route files stay in place and in `made` even when the list cannot be written.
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
        // Names and fares are added only once the import has returned, so a refused pattern gives
        // empty lists and an error.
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
