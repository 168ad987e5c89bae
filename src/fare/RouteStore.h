#pragma once

#include "fare/RouteData.h"
#include "fare/RoutesCsv.h"
#include "platform/AppError.h"
#include "platform/FileSet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// The files of routes in the fare data folder and the announcement folder, written and
// read as the route model (RouteData) that they hold.
namespace RouteStore {

struct Folders
{
    QString fare; // the .hy3 files, the route descriptions and routes.csv
    QString tape; // the announcement files
};

// Writes every file of `route` — fare data, route description, announcements — and
// routes.csv with the route's row laid over the rows it had, as one set (writeFileSet):
// none is changed unless all could be written, each is whole, old or new, and routes.csv
// is put in place first, so that it names the route whenever any of its files is new.
// AppError (PathFileAccess; BadFileFormat for a text without a CP932 form or a routes.csv
// that does not read) naming the files.
void write(const Folders &folders, const RouteData &route);

// Many routes written into the same folders one after another (the imports of a feed), a
// group at a time: each group's files and routes.csv with the group's rows laid over the
// rows it had go as one set, as write() writes one route, so that routes.csv is written
// once a group instead of once a route. routes.csv is read once, when the writer is made,
// and kept as the text of its rows. One thread at a time.
class Writer
{
public:
    // The bytes of files a group holds before it is full: at least this, and at least what
    // routes.csv held when last written, so that the list's own writes grow no faster than
    // the routes' files.
    static constexpr qsizetype kGroupBytes = 1024 * 1024;

    explicit Writer(const Folders &folders, qsizetype groupBytes = kGroupBytes);

    // Makes the files of `route` and holds them for the next put(), in place of any held
    // under its number. AppError as write() for what is wrong with the route itself, or
    // with routes.csv when it did not read.
    void add(const RouteData &route);
    bool isEmpty() const { return m_held.isEmpty(); }
    // True once the routes held should be put in place.
    bool isFull() const;
    // Writes the routes held, as one set, and lets them go. When the set cannot be written,
    // each is written alone, as write(): the returned reasons are those of the routes that
    // could not be, by number. Exceptions other than AppError pass through.
    QHash<QString, QString> put();

private:
    struct Held
    {
        int number = 0;
        QByteArray row; // its row of routes.csv
        QList<FileOutput> files;
    };
    void writeSet(const QList<Held> &routes);

    Folders m_folders;
    qsizetype m_groupBytes = 0;
    qsizetype m_heldBytes = 0;
    QList<Held> m_held;
    // routes.csv as written last: its header, its routes' rows by number, then the rows it
    // keeps as they were; or why it cannot be read.
    QByteArray m_head;
    std::map<int, QByteArray> m_rows;
    QByteArray m_kept;
    qsizetype m_listBytes = 0;
    std::optional<AppError> m_listError;
};

// Before a run of imports: removes our own temporary files that a killed run left in the
// folders (nothing else), so that they are neither taken for routes nor left behind.
void removeLeftovers(const Folders &folders);

// What a user should know of the fare folder's routes.csv before a run writes it: one line
// per row that cannot be read, which the run keeps as it is ("routes.csv の系統番号「x」の行は
// 読めません（そのまま残します）。"); none when the file is missing or reads whole.
QStringList keptRowNotices(const QString &fareFolder);

// The route `number` as its files give it: the stops of its fare data file and its route
// description (nothing known without one). AppError when the fare data file is missing
// or cannot be read whole.
RouteData read(const Folders &folders, const QString &number);

// The route description of `number` alone (the title of a recording, the route list):
// nothing known when it is missing or unreadable.
RouteDescription readDescription(const QString &fareFolder, const QString &number);

// A folder that files can be written into, or the message that says why not ("…: 書けません
// （…）。"); the folder is made when it does not exist.
std::optional<QString> unwritableFolder(const QString &folder);

} // namespace RouteStore
