#include "fare/RouteStore.h"

#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "platform/AppError.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <utility>

namespace RouteStore {

namespace {

void checkRoute(const RouteData &route)
{
    if (route.number.isEmpty() || route.number != routeNumberText(route.number))
        throw AppError(AppError::BadFileFormat, QStringLiteral("系統番号「%1」は数ではありません。").arg(route.number));
    if (route.stops.empty())
        throw AppError(AppError::BadFileFormat, QStringLiteral("系統 %1 には停留所がありません。").arg(route.number));
}

// routes.csv with `entries` laid over the rows it has. It is one of the routes' files, and
// the first put in place: a run stopped anywhere leaves a list that names every route
// whose files may be new, so that the next run takes them for its own and makes them
// again under the same numbers.
FileOutput routesList(const Folders &folders, const QList<RoutesCsv::Entry> &entries)
{
    return {QDir(folders.fare).filePath(RoutesCsv::kFileName),
            RoutesCsv::write(RoutesCsv::merged(RoutesCsv::readFolder(folders.fare), entries))};
}

// The files of `route` besides its row of routes.csv.
QList<FileOutput> routeFiles(const Folders &folders, const RouteData &route)
{
    const QDir fare(folders.fare);
    const QDir tape(folders.tape);
    return {{fare.filePath(fareFileName(QString(), route.number)), Hy3File::write(route.stops)},
            {fare.filePath(routeDescriptionFileName(QString(), route.number)), routeDescriptionText(route.description)},
            {tape.filePath(tapeFileName(QString(), route.number)), routeAnnouncements(route)}};
}

qsizetype bytesOf(const QList<FileOutput> &files)
{
    qsizetype bytes = 0;
    for (const FileOutput &file : files)
        bytes += file.bytes.size();
    return bytes;
}

} // namespace

void write(const Folders &folders, const RouteData &route)
{
    checkRoute(route);
    QList<FileOutput> files{routesList(folders, {route.entry()})};
    files += routeFiles(folders, route);
    writeFileSet(files);
}

Writer::Writer(const Folders &folders, qsizetype groupBytes)
    : m_folders(folders), m_groupBytes(groupBytes), m_head(RoutesCsv::write({}))
{
    // The file is the header, then a row for each entry in the order it writes them: each
    // row is what it writes of the entry alone, less the header.
    try {
        for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(folders.fare)) {
            QByteArray row = RoutesCsv::write({entry}).sliced(m_head.size());
            if (RoutesCsv::isUnreadable(entry))
                m_kept += row;
            else
                m_rows[entry.number.toInt()] = std::move(row);
        }
    } catch (const AppError &error) {
        m_listError = error;
    }
}

void Writer::add(const RouteData &route)
{
    checkRoute(route);
    if (m_listError)
        throw *m_listError;
    const RoutesCsv::Entry entry = route.entry();
    Held held{entry.number.toInt(), RoutesCsv::write({entry}).sliced(m_head.size()), routeFiles(m_folders, route)};
    for (qsizetype i = 0; i < m_held.size(); ++i)
        if (m_held[i].number == held.number) {
            m_heldBytes -= bytesOf(m_held[i].files);
            m_held.remove(i);
            break;
        }
    m_heldBytes += bytesOf(held.files);
    m_held.append(std::move(held));
}

bool Writer::isFull() const
{
    return !m_held.isEmpty() && m_heldBytes >= std::max(m_groupBytes, m_listBytes);
}

void Writer::writeSet(const QList<Held> &routes)
{
    // The rows by number, the routes' own over those listed.
    std::map<int, const QByteArray *> rows;
    for (const auto &[number, row] : m_rows)
        rows[number] = &row;
    for (const Held &route : routes)
        rows[route.number] = &route.row;
    QByteArray list = m_head;
    for (const auto &[number, row] : rows)
        list += *row;
    list += m_kept;
    QList<FileOutput> files{{QDir(m_folders.fare).filePath(RoutesCsv::kFileName), list}};
    for (const Held &route : routes)
        files += route.files;
    // The list names the routes once it is in place, even when some of their files are not.
    auto take = [&] {
        for (const Held &route : routes)
            m_rows[route.number] = route.row;
        m_listBytes = list.size();
    };
    try {
        writeFileSet(files);
    } catch (const AppError &) {
        QFile placed(files.first().path);
        if (placed.open(QIODevice::ReadOnly) && placed.size() == list.size() && placed.readAll() == list)
            take();
        throw;
    }
    take();
}

QHash<QString, QString> Writer::put()
{
    const QList<Held> held = std::exchange(m_held, {});
    m_heldBytes = 0;
    QHash<QString, QString> failed;
    if (held.isEmpty())
        return failed;
    try {
        writeSet(held);
        return failed;
    } catch (const AppError &) {
        // A route's own fault (a folder where one of its files goes) or the disk's: each
        // route written alone says which it is.
    }
    for (const Held &route : held) {
        try {
            writeSet({route});
        } catch (const AppError &error) {
            failed.insert(QString::number(route.number), error.description());
        }
    }
    return failed;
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
