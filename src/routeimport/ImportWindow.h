#pragma once

#include "routeimport/ImportWork.h"

#include <QDialog>

class ChimeiCtl_B;
class ImportModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

// The window 「GTFS-JP から系統を作る」: choose a feed, check the patterns to import, see
// a pattern's stops and fares (and a stop's name on the board's strip), give the route
// numbers and import them into the fare data folder while a progress bar runs.
class ImportWindow : public QDialog
{
    Q_OBJECT

public:
    ImportWindow(const ImportWork::Folders &folders, QWidget *parent = nullptr);
    ~ImportWindow() override;

    ImportModel &model() { return *m_model; }
    // The routes shown after the search, in the model's rows.
    QSortFilterProxyModel &shown() { return *m_shown; }
    QLineEdit *search() const { return m_search; }
    QTableView *routes() const { return m_routes; }
    QTableWidget *stops() const { return m_stops; }
    ChimeiCtl_B *strip() const { return m_strip; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *status() const { return m_status; }

    // The feed choosers of the window's buttons.
    void chooseZip();
    void chooseFolder();
    void openFeed(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPreview(int row, const QStringList &names, const QList<int> &fares, const QString &error);
    void setBusy(bool busy);

    ImportModel *m_model = nullptr;
    QSortFilterProxyModel *m_shown = nullptr;
    QLineEdit *m_feed = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_routes = nullptr;
    QTableWidget *m_stops = nullptr;
    ChimeiCtl_B *m_strip = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_open[2]{};
    QPushButton *m_import = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_status = nullptr;
};

namespace ImportWindowTexts {
inline const QString kTitle = QStringLiteral("GTFS-JP から系統を作る");
// The menu entry that opens the window.
inline const QString kMenuEntry = QStringLiteral("GTFS-JP から系統を作る...");
} // namespace ImportWindowTexts
