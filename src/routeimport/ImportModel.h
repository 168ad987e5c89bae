#pragma once

#include "gtfs/GtfsImport.h"
#include "routeimport/ImportWork.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <QSet>

#include <atomic>
#include <memory>

class QThread;

// What the import window shows and does, without its widgets: one row per stop pattern of
// each route of the feed, with a check box and the route number to give it (proposed as
// rows are checked, editable); the feed read, the preview made and the chosen rows imported
// on a worker thread, one job at a time. Messages go through the host.
class ImportModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Route, Pattern, First, Last, Stops, Trips, ColumnCount };

    ImportModel(const ImportWork::Folders &folders, QObject *parent = nullptr);
    ~ImportModel() override; // cancels the job running and waits for it

    // The window that owns the messages.
    void setOwner(QWidget *owner) { m_owner = owner; }
    const ImportWork::Folders &folders() const { return m_folders; }

    // Reads the feed (a folder or a .zip) on the worker; feedOpened() or a message follows.
    void openFeed(const QString &path);
    const QString &feedPath() const { return m_feedPath; }
    // Imports the checked rows on the worker, after asking before any existing file is
    // replaced; false when nothing was started.
    bool startImport();
    // Asks the job running to stop: the route being imported leaves no file.
    void cancel() { m_cancel = true; }
    bool isBusy() const { return m_thread != nullptr; }
    // Waits for the job running and delivers what it reports (closing the window, tests).
    void waitForWork();
    // Reads the stops and fares of a row's pattern on the worker; previewReady() follows.
    // Asked while another job runs, it waits for that job's end (the last row asked wins).
    void requestPreview(int row);

    // Checked rows in order, with their numbers.
    QList<ImportWork::Choice> choices() const;
    // The text a search matches in a row: route, names, first and last stop.
    QString searchText(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

Q_SIGNALS:
    void feedOpened();
    void busyChanged(bool busy);
    // Before each route of an import: emitted on the worker thread.
    void importing(int index, int count, const QString &routeId);
    void importDone(const QString &summary);
    void previewReady(int row, const QStringList &names, const QList<int> &fares, const QString &error);

private:
    struct Row
    {
        int route = 0;
        int pattern = 0; // 0-based
        bool checked = false;
        int number = 0;
        bool edited = false; // the user typed the number: kept as it is
    };

    const GtfsImport::Listing &listing() const { return m_batch->listing(); }
    const GtfsImport::Route &routeOf(const Row &row) const { return listing().routes[row.route]; }
    const GtfsImport::Pattern &patternOf(const Row &row) const
    {
        return routeOf(row).patterns[row.pattern];
    }
    void proposeNumbers();
    // Runs `work` on a worker thread; `done` then runs on this object's thread.
    void run(std::function<std::function<void()>()> work);
    void finishJob(const std::function<void()> &done);
    void warn(const QString &text);

    ImportWork::Folders m_folders;
    QPointer<QWidget> m_owner;
    QString m_feedPath;
    // The feed read; its listing stays as it is while the worker imports from it.
    std::shared_ptr<GtfsImport::Batch> m_batch;
    QList<Row> m_rows;
    QThread *m_thread = nullptr;
    std::function<void()> m_pendingDone;
    std::atomic_bool m_cancel = false;
    int m_previewDue = -1; // the row to preview when the job running ends
};
