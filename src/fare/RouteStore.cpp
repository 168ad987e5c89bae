#include "fare/RouteStore.h"

#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "platform/AppError.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace RouteStore {

void write(const Folders &folders, const RouteData &route)
{
    if (route.number.isEmpty() || route.number != routeNumberText(route.number))
        throw AppError(AppError::BadFileFormat, QStringLiteral("系統番号「%1」は数ではありません。").arg(route.number));
    if (route.stops.empty())
        throw AppError(AppError::BadFileFormat, QStringLiteral("系統 %1 には停留所がありません。").arg(route.number));
    const QDir fare(folders.fare);
    const QDir tape(folders.tape);
    // routes.csv is one of the route's files, and the first put in place: a run stopped
    // anywhere leaves a list that names every route whose files may be new, so that the
    // next run takes them for its own and makes them again under the same numbers.
    const QList<RoutesCsv::Entry> listed = RoutesCsv::merged(RoutesCsv::readFolder(folders.fare), {route.entry()});
    writeFileSet({{fare.filePath(RoutesCsv::kFileName), RoutesCsv::write(listed)},
                  {fare.filePath(fareFileName(QString(), route.number)), Hy3File::write(route.stops)},
                  {fare.filePath(routeDescriptionFileName(QString(), route.number)), routeDescriptionText(route.description)},
                  {tape.filePath(tapeFileName(QString(), route.number)), routeAnnouncements(route)}});
}

void removeLeftovers(const Folders &folders)
{
    removeFileSetLeftovers(folders.fare);
    if (QDir(folders.tape).absolutePath() != QDir(folders.fare).absolutePath())
        removeFileSetLeftovers(folders.tape);
}

QStringList keptRowNotices(const QString &fareFolder)
{
    QStringList notices;
    try {
        for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(fareFolder))
            if (RoutesCsv::isUnreadable(entry))
                notices << QStringLiteral("%1: 系統番号「%2」の行は読めません（そのまま残します）。")
                               .arg(QDir::toNativeSeparators(QDir(fareFolder).filePath(RoutesCsv::kFileName)), entry.number);
    } catch (const AppError &) {
        // A file that does not read at all refuses the writes themselves, with its reason.
    }
    return notices;
}

RouteData read(const Folders &folders, const QString &number)
{
    RouteData route;
    route.number = routeNumberText(number);
    const QString path = QDir(folders.fare).filePath(fareFileName(QString(), route.number));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: 読めません。").arg(path));
    const int count = Hy3File::readCount(file, path);
    if (count <= 0 || count > kFareRows)
        throw AppError(AppError::BadFileFormat, QStringLiteral("%1: 停留所の数 %2 は 1〜%3 ではありません。")
                                                    .arg(path)
                                                    .arg(count)
                                                    .arg(kFareRows));
    route.stops = Hy3File::readRecords(file, count, path);
    route.description = readDescription(folders.fare, route.number);
    return route;
}

RouteDescription readDescription(const QString &fareFolder, const QString &number)
{
    return readRouteDescription(QDir(fareFolder).filePath(routeDescriptionFileName(QString(), routeNumberText(number))));
}

std::optional<QString> unwritableFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (folder.isEmpty())
        return QStringLiteral("フォルダーが決まっていません。");
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return QStringLiteral("%1: フォルダーを作れません。").arg(shown);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".fb207-probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("%1: 書けません（%2）。").arg(shown, probe.errorString());
    return std::nullopt;
}

} // namespace RouteStore
