#pragma once

#include "routeimport/ImportWork.h"

#include <QDialog>

class ChimeiCtl_B;
class ImportModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

// The window 「GTFS-JP から系統を作る」: choose a feed and the service day, check the
// patterns to import, see a pattern's stops, readings and fares (and a stop's name on the
// board's strip) and correct its names and readings, give the route numbers and the
// folders, and import them while a progress bar runs; what each route was warned of is
// listed beside the summary and marked in the table.
class ImportWindow : public QDialog
{
    Q_OBJECT

public:
    ImportWindow(const ImportWork::Folders &folders, QWidget *parent = nullptr);
    ~ImportWindow() override;

    // The preview's columns.
    enum StopColumn { StopTicket, StopName, StopReading, StopFare };

    ImportModel &model() { return *m_model; }
    // The routes shown after the search, in the model's rows.
    QSortFilterProxyModel &shown() { return *m_shown; }
    QLineEdit *search() const { return m_search; }
    QComboBox *serviceDay() const { return m_day; }
    QCheckBox *keepPlatforms() const { return m_keepPlatforms; }
    QTableView *routes() const { return m_routes; }
    QTableWidget *stops() const { return m_stops; }
    ChimeiCtl_B *strip() const { return m_strip; }
    QLabel *previewNote() const { return m_previewNote; }
    QLabel *destination() const { return m_destination; }
    QLabel *boardNote() const { return m_boardNote; }
    QListWidget *warnings() const { return m_warnings; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *status() const { return m_status; }

    // The choosers of the window's buttons: the feed, and the folders the routes go to.
    void chooseZip();
    void chooseFolder();
    void openFeed(const QString &path);
    void chooseFareFolder();
    void chooseTapeFolder();
    // The service day of the chooser's entry `index`; the date entry asks for the date.
    void chooseServiceDay(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPreview(int row, const ImportWork::Preview &preview);
    void clearPreview();
    void stopEdited(int stop, int column);
    void showDestination();
    void showBoardNotes();
    void setBusy(bool busy);

    ImportModel *m_model = nullptr;
    QSortFilterProxyModel *m_shown = nullptr;
    QLineEdit *m_feed = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_day = nullptr;
    int m_dayIndex = 0; // the entry in force
    QCheckBox *m_keepPlatforms = nullptr;
    QTableView *m_routes = nullptr;
    QTableWidget *m_stops = nullptr;
    int m_previewRow = -1;     // the model row the preview shows
    bool m_filling = false;    // the preview is being filled, not edited
    ChimeiCtl_B *m_strip = nullptr;
    QLabel *m_previewNote = nullptr;
    QLabel *m_destination = nullptr;
    QPushButton *m_folderButtons[2]{};
    QLabel *m_boardNote = nullptr;
    QListWidget *m_warnings = nullptr;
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
