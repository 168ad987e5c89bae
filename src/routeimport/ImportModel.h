#pragma once

#include "gtfs/GtfsImport.h"
#include "routeimport/ImportWork.h"

#include <QAbstractTableModel>
#include <QByteArrayList>
#include <QPointer>
#include <QWidget>
#include <QSet>

#include <atomic>
#include <memory>

class QThread;

// What the import window shows and does, without its widgets: one row per stop pattern of
// each route of the feed (its direction, headsign, trips and service days), with a check
// box and the route number to give it (proposed as rows are checked, editable), a mark for
// what it is warned of, and the names and readings the user typed over its stops; the feed
// read, the preview made and the chosen rows imported on a worker thread, one job at a
// time. Messages go through the host.
class ImportModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Mark, Route, Pattern, Direction, Headsign, First, Last, Stops, Trips, Days, ColumnCount };

    ImportModel(const ImportWork::Folders &folders, QObject *parent = nullptr);
    ~ImportModel() override; // cancels the job running and waits for it

    // The window that owns the messages.
    void setOwner(QWidget *owner) { m_owner = owner; }
    const ImportWork::Folders &folders() const { return m_folders; }
    // Where the routes go from now on; a folder that cannot be written is refused with a
    // message naming it (false, the folders stay as they were).
    bool setFolders(const ImportWork::Folders &folders);

    // Reads the feed (a folder or a .zip) on the worker; feedOpened() or a message follows.
    void openFeed(const QString &path);
    const QString &feedPath() const { return m_feedPath; }
    // The day whose trips rank the patterns and give the routes' times. With a feed open, its
    // listing is read again on the worker (feedOpened() follows); each pattern keeps its
    // check, number and edits. False while a job runs.
    bool setServiceDay(const GtfsImport::ServiceDay &day);
    const GtfsImport::ServiceDay &serviceDay() const { return m_day; }
    // Whether names keep a trailing platform ("…57番のりば"); off unless set.
    void setKeepPlatforms(bool keep);
    bool keepPlatforms() const { return m_keepPlatforms; }

    // Imports the checked rows on the worker. Before any work: refuses a folder that cannot be
    // written, asks before any existing file is replaced and, for a feed without fare
    // tables, whether to leave the fares blank. A route the feed has no fare for is asked
    // about before it is written. False when nothing was started.
    bool startImport();
    // Asks the job running to stop: the route being imported leaves no file.
    void cancel() { m_cancel = true; }
    bool isBusy() const { return m_thread != nullptr; }
    // Waits for the jobs running and delivers what they report (closing the window, tests).
    void waitForWork();
    // Reads the stops, readings and fares of a row's pattern on the worker, with the row's
    // edits over them; previewReady() follows. Asked while another job runs, it waits for
    // that job's end (the last row asked wins).
    void requestPreview(int row);

    // The user's name or reading for a stop (0-based) of a row's pattern, written at its
    // import. Cleaned to one line; a name that is empty, or either without a CP932 form, is
    // refused with a message (false).
    bool setStopName(int row, int stop, const QString &name);
    bool setStopReading(int row, int stop, const QString &reading);
    // The text a stop's cell of the preview is to show after an edit: the edit cleaned.
    static QString cleanedEdit(const QString &text);
    // The first `count` lines of a list and how many more there are, for a label or a tool
    // tip that must stay a few lines high (a route without fares warns of every pair).
    static QString firstLines(const QStringList &lines, int count);

    // Checked rows in order, with their numbers and edits.
    QList<ImportWork::Choice> choices() const;
    // The text a search matches in a row: route, names, first and last stop, headsign.
    QString searchText(int row) const;
    // What a row is warned of: its last import's warnings, or before one, more tickets than
    // the standard board has cells.
    QStringList warnings(int row) const;
    // For each checked row with more tickets than the standard board's cells, a sentence
    // naming the models that show them all.
    QStringList boardNotes() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

Q_SIGNALS:
    // A feed was read, or its listing read again for another day.
    void feedOpened();
    void busyChanged(bool busy);
    // Before each route of an import: emitted on the worker thread.
    void importing(int index, int count, const QString &routeId);
    // An import's end: the sentence for the status line and each route's warnings.
    void importDone(const QString &summary, const QStringList &warnings);
    void previewReady(int row, const ImportWork::Preview &preview);

private:
    struct Row
    {
        int route = 0;
        int pattern = 0; // 0-based
        QByteArray key;  // the pattern across listings: of its route id and stops
        bool checked = false;
        int number = 0;
        bool edited = false; // the user typed the number: kept as it is
        ImportWork::StopEdits edits;
        QStringList warnings; // of its last import
    };

    const GtfsImport::Listing &listing() const { return m_batch->listing(); }
    const GtfsImport::Route &routeOf(const Row &row) const { return listing().routes[row.route]; }
    const GtfsImport::Pattern &patternOf(const Row &row) const
    {
        return routeOf(row).patterns[row.pattern];
    }
    // The listing of `batch` in the rows; with `keep`, the rows of the same patterns keep
    // what the user gave them.
    void takeListing(const std::shared_ptr<GtfsImport::Batch> &batch, bool noFareTables, bool keep);
    void readFeed(const QString &path, const GtfsImport::ServiceDay &day, bool keep);
    void proposeNumbers();
    QList<int> checkedRows() const;
    QString shownStop(const QString &stopId) const;
    int tripsShown(const GtfsImport::Pattern &pattern) const;
    // The sentence of a row with more tickets than the standard board shows; "" otherwise.
    QString boardNote(const Row &row) const;
    GtfsImport::Request importOptions(bool withoutFares) const;
    bool checkFolders(const ImportWork::Folders &folders);
    // The end of an import's first pass: asks about the routes held back, writes those
    // wanted on the worker, then reports.
    void importMade(ImportWork::Outcome outcome, const QByteArrayList &keys, int count);
    void reportImport(const ImportWork::Outcome &outcome, const QByteArrayList &keys, int count,
                      const QStringList &declined);
    bool setStopText(int row, int stop, const QString &text, bool isName);
    // Runs `work` on a worker thread; `done` then runs on this object's thread.
    void run(std::function<std::function<void()>()> work);
    void finishJob(const std::function<void()> &done);
    void warn(const QString &text);

    ImportWork::Folders m_folders;
    ImportWork::Folders m_boardFolders; // the settings' folders, where the board looks
    QPointer<QWidget> m_owner;
    QString m_feedPath;
    GtfsImport::ServiceDay m_day;
    bool m_keepPlatforms = false;
    bool m_noFareTables = false;
    // The feed read; its listing stays as it is while the worker imports from it.
    std::shared_ptr<GtfsImport::Batch> m_batch;
    QList<Row> m_rows;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel = false;
    int m_previewDue = -1; // the row to preview when the job running ends
};
