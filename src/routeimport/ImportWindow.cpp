/*
 * Builds the import dialog and ties its widgets to an ImportModel, which holds the rows and runs
 * the jobs. A chosen path goes to the model, and its signals come back to fill the labels, the
 * progress bar and the stop table. The route table sees the model through a search filter, so a
 * row taken from the view must be mapped to the source before the model gets it. Selecting a route
 * asks for a preview, and pointing at one of its stops shows the name on the strip.
 */
#include "routeimport/ImportWindow.h"

#include "controls/ChimeiCtl_B.h"
#include "platform/Host.h"
#include "routeimport/ImportModel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ImportWindowTexts;

namespace {

// The rows whose route, names or end stops hold the search text.
class SearchFilter final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Trimming makes a search of blanks alone count as empty, which lets every row through.
    void setText(const QString &text)
    {
        m_text = text.trimmed();
        // The base class does not know of m_text, so it has to be told to test the rows again.
        invalidateFilter();
    }

protected:
    // Here `row` is a source row, which is what searchText() expects. The unchecked cast relies on
    // the constructor giving this filter an ImportModel as its source.
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        return m_text.isEmpty()
            || static_cast<ImportModel *>(sourceModel())->searchText(row).contains(m_text, Qt::CaseInsensitive);
    }

private:
    QString m_text;
};

} // namespace

ImportWindow::ImportWindow(const ImportWork::Folders &folders, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    m_model = new ImportModel(folders, this);
    m_model->setOwner(this);
    auto *filter = new SearchFilter(this);
    filter->setSourceModel(m_model);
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

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("検索（路線名・路線 ID・停留所名）"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    auto *middle = new QHBoxLayout;
    m_routes = new QTableView(this);
    // The view creates its selection model here, so the connection to selectionModel() further
    // down has to come after this. A later setModel() would bring a new selection model without
    // that connection.
    m_routes->setModel(m_shown);
    m_routes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_routes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_routes->verticalHeader()->hide();
    m_routes->horizontalHeader()->setStretchLastSection(false);
    m_routes->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    middle->addWidget(m_routes, 3);

    auto *preview = new QVBoxLayout;
    preview->addWidget(new QLabel(QStringLiteral("停留所と始発からの運賃："), this));
    m_stops = new QTableWidget(0, 3, this);
    m_stops->setHorizontalHeaderLabels({QStringLiteral("整理券"), QStringLiteral("停留所"), QStringLiteral("運賃")});
    m_stops->verticalHeader()->hide();
    m_stops->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, cellEntered is emitted only while a mouse button is held, and merely
    // pointing at a stop would not reach the strip.
    m_stops->setMouseTracking(true);
    m_stops->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto *stopsRow = new QHBoxLayout;
    stopsRow->addWidget(m_stops, 1);
    // The board's strip, showing the stop under the cursor as the board would.
    auto *stripHolder = new QWidget(this);
    m_strip = new ChimeiCtl_B(stripHolder);
    m_strip->readProperties(ChimeiCtl_B::boardProperties());
    m_strip->placeWindow(QPoint(4, 4));
    // The holder is sized last because it depends on the strip's final geometry. bottomRight() is
    // the last pixel inside the rectangle, so adding 6 leaves five free pixels beyond it: a strip
    // ending at x = 203 gets a holder 209 wide, with 204 to 208 free.
    stripHolder->setFixedSize(m_strip->geometry().bottomRight().x() + 6, m_strip->geometry().bottomRight().y() + 6);
    stopsRow->addWidget(stripHolder, 0, Qt::AlignTop);
    preview->addLayout(stopsRow, 1);
    middle->addLayout(preview, 2);
    layout->addLayout(middle, 1);

    auto *target = new QLabel(QStringLiteral("取り込み先：%1").arg(folders.fare), this);
    target->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(target);
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    buttons->addWidget(m_status, 1);
    m_import = new QPushButton(QStringLiteral("取り込む"), this);
    m_cancel = new QPushButton(QStringLiteral("中止"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // No job runs yet; from here on setBusy() switches this button against the other three.
    m_cancel->setEnabled(false);
    m_import->setDefault(true);

    connect(m_open[0], &QPushButton::clicked, this, &ImportWindow::chooseZip);
    connect(m_open[1], &QPushButton::clicked, this, &ImportWindow::chooseFolder);
    connect(m_search, &QLineEdit::textChanged, filter, &SearchFilter::setText);
    connect(m_import, &QPushButton::clicked, this, [this] {
        // When nothing was started the bar keeps what it showed. The worker's importing() signals
        // are queued, so they arrive after this handler has returned and cannot be overwritten by
        // the reset.
        if (m_model->startImport()) {
            m_progress->setRange(0, int(m_model->choices().size()));
            m_progress->setValue(0);
        }
    });
    // This only raises a flag that the worker looks at between steps; the buttons change when
    // busyChanged() reports the end of the job.
    connect(m_cancel, &QPushButton::clicked, m_model, &ImportModel::cancel);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_model, &ImportModel::busyChanged, this, &ImportWindow::setBusy);
    connect(m_model, &ImportModel::feedOpened, this, [this] {
        m_feed->setText(m_model->feedPath());
        m_routes->resizeColumnsToContents();
        m_status->setText(QStringLiteral("停車順 %1 件").arg(m_model->rowCount()));
    });
    // Reported on the worker thread; queued to this one.
    connect(m_model, &ImportModel::importing, this, [this](int index, int count, const QString &routeId) {
        m_progress->setRange(0, count);
        // The bar counts routes finished while the text names the one in hand: with index 0 and
        // count 3 the bar stands at 0 and the text says 1 / 3.
        m_progress->setValue(index);
        m_status->setText(QStringLiteral("路線 %1 を取り込んでいます（%2 / %3）").arg(routeId).arg(index + 1).arg(count));
    });
    connect(m_model, &ImportModel::importDone, this, [this](const QString &summary) {
        // The last importing() leaves the bar one short, at 2 of 3 for three routes, so it is
        // filled here.
        m_progress->setValue(m_progress->maximum());
        m_status->setText(summary);
    });
    connect(m_model, &ImportModel::previewReady, this, &ImportWindow::showPreview);
    connect(m_routes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The current index becomes invalid when no row is current, for example when the
                // search hides them all. The view's row 0 may be the model's row 7 under a search,
                // hence the mapping.
                if (current.isValid())
                    m_model->requestPreview(m_shown->mapToSource(current).row());
            });
    // item() returns null for a row that does not exist, including the -1 that currentCellChanged
    // gives when the table loses its current cell; the strip then keeps its text. Both connections
    // hold their own copy of this lambda, so it may go out of scope.
    auto showStop = [this](int row) {
        if (const QTableWidgetItem *item = m_stops->item(row, 1))
            m_strip->SetChimei(item->text());
    };
    connect(m_stops, &QTableWidget::cellEntered, this, [showStop](int row, int) { showStop(row); });
    connect(m_stops, &QTableWidget::currentCellChanged, this, [showStop](int row) { showStop(row); });
    resize(1000, 560);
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

// Reading goes on after this returns. The model is asked first and the bar changes only if it is
// busy afterwards, so a path that starts no job leaves the bar and the status text alone.
void ImportWindow::openFeed(const QString &path)
{
    m_model->openFeed(path);
    if (m_model->isBusy()) {
        m_progress->setRange(0, 0); // as long as reading takes
        m_status->setText(QStringLiteral("読んでいます..."));
    }
}

void ImportWindow::setBusy(bool busy)
{
    for (QPushButton *button : {m_open[0], m_open[1], m_import})
        button->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    // A maximum of 0 is the moving indicator set by openFeed(), which would otherwise run on after
    // the job. The counted range of an import is left alone, so its result stays visible.
    if (!busy && m_progress->maximum() == 0)
        m_progress->setRange(0, 1);
}

// Entry i of both lists belongs to the same stop, and `fares` must be at least as long as `names`.
// Fares 0, 180, 210 show as an empty cell, 180 円 and 210 円, since the first stop is where the ride
// begins. An error that comes with no names empties the table.
void ImportWindow::showPreview(int, const QStringList &names, const QList<int> &fares, const QString &error)
{
    m_stops->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        // The table owns its items, and setItem() deletes the one it replaces, so repeated
        // previews do not pile up.
        m_stops->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        m_stops->setItem(i, 1, new QTableWidgetItem(names[i]));
        m_stops->setItem(i, 2, new QTableWidgetItem(i == 0 ? QString() : QStringLiteral("%1 円").arg(fares[i])));
    }
    // value(0) gives an empty string when there are no names, where names[0] would read out of
    // range.
    m_strip->SetChimei(names.value(0));
    if (!error.isEmpty())
        m_status->setText(error);
}

// The cancel has to come before the wait, or closing would last as long as the whole import.
// Waiting here also delivers the job's last reports while the widgets they write to still exist.
void ImportWindow::closeEvent(QCloseEvent *event)
{
    m_model->cancel();
    m_model->waitForWork();
    event->accept();
}
