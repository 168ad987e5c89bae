/*
 * Builds the import dialog and keeps its widgets in step with an ImportModel, which holds the
 * feed, the choices and the folders and does the reading and importing. User actions call the
 * model, and the model's signals come back to fill the preview, the notes and the progress bar.
 * The routes table sits on a filtering proxy, so its rows are mapped to model rows before the
 * model sees them. m_previewRow says which model row the stop table belongs to, and m_filling
 * marks the window's own writes to that table, so that stopEdited answers only the user's. Closing
 * cancels the work and waits for it.
 */
#include "routeimport/ImportWindow.h"

#include "controls/ChimeiCtl_B.h"
#include "platform/Host.h"
#include "routeimport/ImportModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

using namespace ImportWindowTexts;

namespace {

// The rows whose route, names, end stops or headsign hold the search text.
class SearchFilter final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setText(const QString &text)
    {
        // Trimmed, so a search made only of blanks counts as empty and lets every row through.
        m_text = text.trimmed();
        invalidateFilter();
    }

protected:
    // The cast needs the source to be an ImportModel, as the window's constructor sets it. The
    // test for an empty text comes first, so searchText is not built for each row when there is no
    // search.
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        return m_text.isEmpty()
            || static_cast<ImportModel *>(sourceModel())->searchText(row).contains(m_text, Qt::CaseInsensitive);
    }

private:
    QString m_text;
};

// The whole text of a cell the table cut short, as its tool tip (a cell's own tip, such as
// the mark's, comes first).
class CutTextTips final : public QObject
{
public:
    // The view is also the parent, so the filter is deleted with it and needs no pointer kept
    // elsewhere.
    explicit CutTextTips(QTableView *view) : QObject(view), m_view(view)
    {
        // Tool tip events of an item view arrive at its viewport, not at the view itself; their
        // positions are then already in the coordinates indexAt expects.
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        const QModelIndex index = m_view->indexAt(at);
        // Returning false leaves the event to the view, which shows a cell's own tip.
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data().toString();
        // The room for text is the cell's width less the style's margin on both sides and 2 pixels
        // more. With a margin of 3, a cell 100 wide has 100 - 6 - 2 = 92, so a text 92 wide gets
        // no tip and one of 93 does.
        const int room = m_view->visualRect(index).width() - 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 2;
        if (m_view->fontMetrics().horizontalAdvance(text) <= room)
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, m_view->viewport());
        return true;
    }

private:
    QTableView *m_view;
};

// The entries of the service-day chooser, in order; the last one asks for a date.
using Kind = GtfsImport::ServiceDay::Kind;
// The box is filled from this list in order, so an entry's index in the box is its index here,
// which chooseServiceDay relies on. The first entry is the one shown at the start, matching
// m_dayIndex's 0.
const QList<std::pair<QString, Kind>> kDays = {
    {QStringLiteral("すべての便"), Kind::Any},
    {QStringLiteral("平日"), Kind::Weekday},
    {QStringLiteral("土曜"), Kind::Saturday},
    {QStringLiteral("日曜・祝日"), Kind::Holiday},
    {QStringLiteral("日付を選ぶ..."), Kind::Date},
};

// Takes away only the editable flag, so the cell can still be selected and made current.
QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A name or reading the user may edit; it keeps the text it shows to go back to when an
// edit is refused.
QTableWidgetItem *editableItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // A later setText leaves this role alone, so stopEdited can still read the last accepted text
    // here after the user has typed over the cell.
    item->setData(Qt::UserRole, text);
    return item;
}

} // namespace

// The model and the widgets are made first and connected at the end, so the slots find the members
// they use already set. The widgets have the window as parent or ancestor, and Qt deletes them
// with it.
ImportWindow::ImportWindow(const ImportWork::Folders &folders, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    m_model = new ImportModel(folders, this);
    m_model->setOwner(this);
    auto *filter = new SearchFilter(this);
    filter->setSourceModel(m_model);
    // Kept as the base class because SearchFilter is known only in this source file; the search
    // box is connected through the local pointer, which still has the full type.
    m_shown = filter;

    auto *layout = new QVBoxLayout(this);
    auto *feedRow = new QHBoxLayout;
    feedRow->addWidget(new QLabel(QStringLiteral("フィード："), this));
    m_feed = new QLineEdit(this);
    m_feed->setReadOnly(true);
    m_feed->setPlaceholderText(QStringLiteral("GTFS-JP のフィード（.zip かフォルダー）を選んでください"));
    feedRow->addWidget(m_feed, 1);
    m_open[0] = new QPushButton(QStringLiteral("zip を選ぶ..."), this);
    m_open[1] = new QPushButton(QStringLiteral("フォルダーを選ぶ..."), this);
    feedRow->addWidget(m_open[0]);
    feedRow->addWidget(m_open[1]);
    layout->addLayout(feedRow);

    auto *optionRow = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("検索（路線名・路線 ID・停留所名・行先）"));
    m_search->setClearButtonEnabled(true);
    optionRow->addWidget(m_search, 1);
    optionRow->addWidget(new QLabel(QStringLiteral("運行日："), this));
    m_day = new QComboBox(this);
    for (const auto &[text, kind] : kDays)
        m_day->addItem(text);
    m_day->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    optionRow->addWidget(m_day);
    m_keepPlatforms = new QCheckBox(QStringLiteral("のりば番号を残す"), this);
    m_keepPlatforms->setToolTip(QStringLiteral("停留所名の終わりの「1番のりば」などを消さずに残します"));
    optionRow->addWidget(m_keepPlatforms);
    layout->addLayout(optionRow);

    auto *middle = new QHBoxLayout;
    m_routes = new QTableView(this);
    m_routes->setModel(m_shown);
    m_routes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_routes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_routes->verticalHeader()->hide();
    // The columns fit the table, so that none runs past the window: the short ones as their
    // contents, the texts (route, headsign, end stops, days) sharing the rest, cut with "…"
    // and whole in a tool tip.
    QHeaderView *columns = m_routes->horizontalHeader();
    // This sets the mode of the whole header, so it has to come before the loop that stretches
    // single columns, or it would undo them. The model is set above because the sections must
    // exist before one can be given its own mode.
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const int column : {ImportModel::Route, ImportModel::Headsign, ImportModel::First, ImportModel::Last,
                             ImportModel::Days})
        columns->setSectionResizeMode(column, QHeaderView::Stretch);
    m_routes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_routes->setTextElideMode(Qt::ElideRight);
    new CutTextTips(m_routes);
    m_routes->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    middle->addWidget(m_routes, 3);

    auto *preview = new QVBoxLayout;
    auto *previewTitle = new QLabel(QStringLiteral("停留所と始発からの運賃（停留所名と読みはダブルクリックで直せます）："), this);
    previewTitle->setWordWrap(true); // a narrow screen folds it rather than widening the window
    preview->addWidget(previewTitle);
    // Starts without rows, which showPreview adds; the four columns follow the order of
    // StopColumn.
    m_stops = new QTableWidget(0, 4, this);
    m_stops->setHorizontalHeaderLabels(
        {QStringLiteral("整理券"), QStringLiteral("停留所"), QStringLiteral("読み"), QStringLiteral("運賃")});
    m_stops->verticalHeader()->hide();
    m_stops->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Without tracking, cellEntered would come only while a mouse button is held, and the strip
    // would not follow a plain hover.
    m_stops->setMouseTracking(true);
    m_stops->horizontalHeader()->setSectionResizeMode(StopTicket, QHeaderView::ResizeToContents);
    m_stops->horizontalHeader()->setSectionResizeMode(StopName, QHeaderView::Stretch);
    m_stops->horizontalHeader()->setSectionResizeMode(StopReading, QHeaderView::Stretch);
    m_stops->horizontalHeader()->setSectionResizeMode(StopFare, QHeaderView::ResizeToContents);
    auto *stopsRow = new QHBoxLayout;
    stopsRow->addWidget(m_stops, 1);
    // The board's strip, showing the stop under the cursor as the board would.
    auto *stripHolder = new QWidget(this);
    m_strip = new ChimeiCtl_B(stripHolder);
    m_strip->readProperties(ChimeiCtl_B::boardProperties());
    m_strip->placeWindow(QPoint(4, 4));
    // bottomRight is the last pixel inside the strip, not the one after it. A strip whose right
    // edge is at 33 gets a holder 39 wide, which leaves pixels 34 to 38 as a border.
    stripHolder->setFixedSize(m_strip->geometry().bottomRight().x() + 6, m_strip->geometry().bottomRight().y() + 6);
    stopsRow->addWidget(stripHolder, 0, Qt::AlignTop);
    preview->addLayout(stopsRow, 1);
    m_previewNote = new QLabel(this);
    m_previewNote->setWordWrap(true);
    m_previewNote->hide();
    preview->addWidget(m_previewNote);
    middle->addLayout(preview, 2);
    layout->addLayout(middle, 1);

    auto *targetRow = new QHBoxLayout;
    m_destination = new QLabel(this);
    m_destination->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_destination->setWordWrap(true);
    targetRow->addWidget(m_destination, 1);
    m_folderButtons[0] = new QPushButton(QStringLiteral("運賃データの場所..."), this);
    m_folderButtons[1] = new QPushButton(QStringLiteral("放送用データの場所..."), this);
    targetRow->addWidget(m_folderButtons[0]);
    targetRow->addWidget(m_folderButtons[1]);
    layout->addLayout(targetRow);
    showDestination();

    m_boardNote = new QLabel(this);
    m_boardNote->setWordWrap(true);
    m_boardNote->hide();
    layout->addWidget(m_boardNote);

    auto *reportRow = new QHBoxLayout;
    auto *summary = new QVBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    summary->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    summary->addWidget(m_status);
    summary->addStretch(1);
    reportRow->addLayout(summary, 2);
    m_warnings = new QListWidget(this);
    m_warnings->setWordWrap(true);
    // Room for about six lines of the window's font; a longer list scrolls instead of pushing the
    // tables together.
    m_warnings->setMaximumHeight(fontMetrics().height() * 6);
    m_warnings->setToolTip(QStringLiteral("取り込んだ系統の注意"));
    m_warnings->hide();
    reportRow->addWidget(m_warnings, 3);
    layout->addLayout(reportRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_import = new QPushButton(QStringLiteral("取り込む"), this);
    m_cancel = new QPushButton(QStringLiteral("中止"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Nothing runs yet; setBusy turns it on for as long as the model works.
    m_cancel->setEnabled(false);
    m_import->setDefault(true);

    connect(m_open[0], &QPushButton::clicked, this, &ImportWindow::chooseZip);
    connect(m_open[1], &QPushButton::clicked, this, &ImportWindow::chooseFolder);
    connect(m_folderButtons[0], &QPushButton::clicked, this, &ImportWindow::chooseFareFolder);
    connect(m_folderButtons[1], &QPushButton::clicked, this, &ImportWindow::chooseTapeFolder);
    connect(m_search, &QLineEdit::textChanged, filter, &SearchFilter::setText);
    // activated comes only from the user's own choice, so chooseServiceDay may call
    // setCurrentIndex without setting itself off. It also comes when the current entry is picked
    // again, which lets the user choose another date.
    connect(m_day, &QComboBox::activated, this, &ImportWindow::chooseServiceDay);
    connect(m_keepPlatforms, &QCheckBox::toggled, this, [this](bool keep) {
        m_model->setKeepPlatforms(keep);
        // The names on show were made under the old setting, so the preview is asked for again; -1
        // means that none is shown.
        if (m_previewRow >= 0)
            m_model->requestPreview(m_previewRow);
    });
    connect(m_import, &QPushButton::clicked, this, [this] {
        // The bar and the last import's warnings are reset only if the model reports a start, so
        // otherwise the earlier result stays in view.
        if (m_model->startImport()) {
            m_progress->setRange(0, int(m_model->choices().size()));
            m_progress->setValue(0);
            m_warnings->clear();
            m_warnings->hide();
        }
    });
    connect(m_cancel, &QPushButton::clicked, m_model, &ImportModel::cancel);
    // Goes through closeEvent, so running work is stopped the same way as when the window's frame
    // closes it.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_model, &ImportModel::busyChanged, this, &ImportWindow::setBusy);
    connect(m_model, &ImportModel::feedOpened, this, [this] {
        m_feed->setText(m_model->feedPath());
        // The rows may be different ones now, so the old preview is dropped before an edit could
        // reach another route under the same row number.
        clearPreview();
        // Counts the model's rows, not the table's, so a search text still in force does not lower
        // the number.
        m_status->setText(QStringLiteral("停車順 %1 件").arg(m_model->rowCount()));
        showBoardNotes();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ImportWindow::showBoardNotes);
    // Reported on the worker thread; queued to this one.
    connect(m_model, &ImportModel::importing, this, [this](int index, int count, const QString &routeId) {
        m_progress->setRange(0, count);
        // index counts from 0. For the third of five routes it is 2: the bar stands at 2 of 5 and
        // the text says 3 / 5.
        m_progress->setValue(index);
        m_status->setText(QStringLiteral("路線 %1 を取り込んでいます（%2 / %3）").arg(routeId).arg(index + 1).arg(count));
    });
    connect(m_model, &ImportModel::importDone, this, [this](const QString &summary, const QStringList &warnings) {
        // The last route started leaves the bar one short, at 4 of 5 for example, so it is run to
        // its end here.
        m_progress->setValue(m_progress->maximum());
        m_status->setText(summary);
        m_warnings->clear();
        m_warnings->addItems(warnings);
        m_warnings->setVisible(!warnings.isEmpty());
    });
    connect(m_model, &ImportModel::previewReady, this, &ImportWindow::showPreview);
    // The selection model belongs to the model set on the view above; another setModel would bring
    // a new one and leave this connection behind.
    connect(m_routes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The index is the proxy's and must be mapped: with a search on, the table's row 0
                // may be the model's row 7. It is invalid when no row is current, and the last
                // preview then stays.
                if (current.isValid())
                    m_model->requestPreview(m_shown->mapToSource(current).row());
            });
    auto showStop = [this](int row) {
        // The item is null for row -1, which currentCellChanged gives when no cell is current, and
        // the strip then keeps its text.
        if (const QTableWidgetItem *item = m_stops->item(row, StopName))
            m_strip->SetChimei(item->text());
    };
    connect(m_stops, &QTableWidget::cellEntered, this, [showStop](int row, int) { showStop(row); });
    connect(m_stops, &QTableWidget::currentCellChanged, this, [showStop](int row) { showStop(row); });
    connect(m_stops, &QTableWidget::cellChanged, this, &ImportWindow::stopEdited);
    // As large as its lists want, but within the screen it opens on (its frame included).
    const QSize wanted(1180, 640);
    const QScreen *on = screen();
    // With 1024 x 768 available, the bound is 1008 x 720, so the window opens at 1008 x 640: each
    // side is cut only if it is too long. Without a screen the wanted size is used as it is.
    resize(on ? wanted.boundedTo(on->availableGeometry().size() - QSize(16, 48)) : wanted);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::chooseZip()
{
    // The host's filter list: description and pattern, each ended by a NUL, and one more.
    const QString filter = QStringLiteral("GTFS-JP フィード (*.zip)") + QChar(0) + QStringLiteral("*.zip") + QChar(0) + QChar(0);
    openFeed(host().chooseFile(this, filter, QStringLiteral("GTFS-JP のフィード（zip）")));
}

void ImportWindow::chooseFolder()
{
    openFeed(host().chooseFolder(this, QStringLiteral("GTFS-JP のフィードのフォルダー")));
}

void ImportWindow::openFeed(const QString &path)
{
    m_model->openFeed(path);
    // Asked after the call, since only a busy model means that reading has begun. A range of 0 to
    // 0 makes the bar run without an end until setBusy(false) gives it a real range.
    if (m_model->isBusy()) {
        m_progress->setRange(0, 0); // as long as reading takes
        m_status->setText(QStringLiteral("読んでいます..."));
    }
}

void ImportWindow::chooseFareFolder()
{
    const QString folder = host().chooseFolder(this, QStringLiteral("運賃データ（.hy3）を入れるフォルダー"));
    // An empty path means no folder was chosen, and the one in force stays.
    if (folder.isEmpty())
        return;
    // A copy of both folders with one replaced, so the tape folder goes back unchanged. The label
    // is redrawn only if the model took the pair.
    ImportWork::Folders folders = m_model->folders();
    folders.fare = folder;
    if (m_model->setFolders(folders))
        showDestination();
}

void ImportWindow::chooseTapeFolder()
{
    const QString folder = host().chooseFolder(this, QStringLiteral("放送用データ（tp.csv）を入れるフォルダー"));
    if (folder.isEmpty())
        return;
    // As in chooseFareFolder, with the fare folder carried over unchanged.
    ImportWork::Folders folders = m_model->folders();
    folders.tape = folder;
    if (m_model->setFolders(folders))
        showDestination();
}

void ImportWindow::showDestination()
{
    const ImportWork::Folders &folders = m_model->folders();
    m_destination->setText(
        QStringLiteral("取り込み先　運賃データ：%1　放送用データ：%2").arg(folders.fare, folders.tape));
}

// The box already shows the new entry when the user's choice arrives here, so each way out that
// does not take the day sets it back to m_dayIndex. That member moves only once the model has
// accepted the day.
void ImportWindow::chooseServiceDay(int index)
{
    GtfsImport::ServiceDay day;
    day.kind = kDays.value(index).second;
    if (day.kind == Kind::Date) {
        const QDate today = host().now().date();
        // Qt numbers Monday 1 to Sunday 7, while a SYSTEMTIME has Sunday as 0. The remainder turns
        // 7 into 0 and leaves the rest, such as Wednesday's 3, as they are.
        SystemTime chosen{qint16(today.year()), qint16(today.month()), qint16(today.dayOfWeek() % 7),
                          qint16(today.day())};
        if (host().chooseDate(this, chosen))
            day.date = QDate(chosen.year, chosen.month, chosen.day);
        // One test for two cases: a chooser left without a choice, where the date is still null,
        // and numbers that form no real date.
        if (!day.date.isValid()) {
            m_day->setCurrentIndex(m_dayIndex);
            return;
        }
        m_day->setItemText(index, day.date.toString(QStringLiteral("yyyy-MM-dd の便")));
    }
    if (!m_model->setServiceDay(day)) {
        m_day->setCurrentIndex(m_dayIndex);
        return;
    }
    m_dayIndex = index;
    // Matters when a caller passes the index directly; after a choice in the box it changes
    // nothing.
    m_day->setCurrentIndex(index);
    if (m_model->isBusy()) {
        m_progress->setRange(0, 0);
        m_status->setText(QStringLiteral("読んでいます..."));
    }
}

// Locks the controls that would change the feed, the options or the folders during work, and turns
// the cancel button the opposite way. The search and both tables stay usable.
void ImportWindow::setBusy(bool busy)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_open[0], m_open[1], m_import, m_day, m_keepPlatforms,
                                                            m_folderButtons[0], m_folderButtons[1]})
        widget->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    // A maximum of 0 is the endless bar of a reading, which would go on moving after the work has
    // ended. Any other range is left, so a finished import keeps its full bar.
    if (!busy && m_progress->maximum() == 0)
        m_progress->setRange(0, 1);
}

void ImportWindow::showBoardNotes()
{
    const QStringList notes = m_model->boardNotes();
    m_boardNote->setText(ImportModel::firstLines(notes, 4));
    m_boardNote->setVisible(!notes.isEmpty());
}

void ImportWindow::clearPreview()
{
    // With -1, stopEdited and the platform box find no row to act on.
    m_previewRow = -1;
    m_filling = true;
    m_stops->setRowCount(0);
    m_filling = false;
    // Comes after the rows are removed, because that can move the current cell, which writes to
    // the strip as well.
    m_strip->SetChimei(QString());
    m_previewNote->clear();
    m_previewNote->hide();
}

void ImportWindow::showPreview(int row, const ImportWork::Preview &preview)
{
    // A row of the model, not of the table, so edits still reach the right route when the search
    // changes what is listed.
    m_previewRow = row;
    // Each setItem below sends cellChanged; without the flag, stopEdited would hand the feed's own
    // names to the model as the user's edits.
    m_filling = true;
    m_stops->setRowCount(int(preview.names.size()));
    for (int i = 0; i < preview.names.size(); ++i) {
        // value() gives 0, or an empty text for a reading, where a list is shorter than the names,
        // so a missing fare ends up as a dash.
        const int fare = preview.fares.value(i);
        m_stops->setItem(i, StopTicket, fixedItem(QString::number(i + 1)));
        m_stops->setItem(i, StopName, editableItem(preview.names[i]));
        m_stops->setItem(i, StopReading, editableItem(preview.readings.value(i)));
        // The first stop has no fare from itself and stays blank. Fares of 0, 180 and 0 show as
        // blank, "180 円" and "—".
        m_stops->setItem(i, StopFare,
                         fixedItem(i == 0 ? QString() : fare > 0 ? QStringLiteral("%1 円").arg(fare) : QStringLiteral("—")));
    }
    m_filling = false;
    m_strip->SetChimei(preview.names.value(0));
    m_previewNote->setText(ImportModel::firstLines(preview.warnings, 3));
    m_previewNote->setVisible(!preview.warnings.isEmpty());
    if (!preview.error.isEmpty())
        m_status->setText(preview.error);
}

// Offers an edit to the model and then makes the cell show the outcome: the cleaned text if it was
// taken, the last accepted one if not.
void ImportWindow::stopEdited(int stop, int column)
{
    QTableWidgetItem *item = m_stops->item(stop, column);
    if (m_filling || !item || m_previewRow < 0 || (column != StopName && column != StopReading))
        return;
    const QString before = item->data(Qt::UserRole).toString();
    const QString typed = item->text();
    const bool taken = column == StopName ? m_model->setStopName(m_previewRow, stop, typed)
                                          : m_model->setStopReading(m_previewRow, stop, typed);
    // setText and setData send cellChanged again, which would call this method from within itself.
    m_filling = true;
    if (taken) {
        item->setText(ImportModel::cleanedEdit(typed));
        // The cleaned text becomes the one to go back to: after "A" is taken and "B" refused, the
        // cell shows "A" again.
        item->setData(Qt::UserRole, item->text());
    } else {
        item->setText(before);
    }
    m_filling = false;
    // Read back from the cell, so the strip shows the settled name whether the edit was taken or
    // refused.
    if (column == StopName)
        m_strip->SetChimei(m_stops->item(stop, StopName)->text());
}

void ImportWindow::closeEvent(QCloseEvent *event)
{
    // The order matters: waiting without cancelling first could last as long as the rest of the
    // import. The wait keeps the work from running on after the window has closed.
    m_model->cancel();
    m_model->waitForWork();
    event->accept();
}
