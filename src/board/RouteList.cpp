/*
 * Lists the routes found in the fare data folder and passes the chosen one to the console by
 * clicking its buttons, so the console's own handlers do the work. The folder is read once, in the
 * constructor, and row i of the table shows entry i of m_routes from then on. The search relies on
 * that match: it hides rows rather than removing or reordering them.
 */
#include "board/RouteList.h"

#include "board/Forms.h"
#include "console/RouteSet.h"
#include "console/frmCtl.h"
#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "platform/AppError.h"
#include "platform/Host.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace RouteListTexts;

namespace {

// ColumnCount comes last so that it equals the number of columns; the constructor sizes the table
// with it.
enum Column { Number, Stops, Name, ColumnCount };

// The first and last stop of a fare data file; AppError when it cannot be read.
std::pair<QString, QString> endStops(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccess, file.errorString());
    const qint16 count = Hy3File::readCount(file, path);
    // Checked before the records are read: front() and back() below need at least one stop, and a
    // count above kFareRows is refused as a bad format.
    if (count <= 0 || count > kFareRows)
        throw AppError(AppError::BadFileFormat, QStringLiteral("停留所の数 %1").arg(count));
    const std::vector<FareRow> stops = Hy3File::readRecords(file, count, path);
    return {stops.front().Chimei, stops.back().Chimei};
}

} // namespace

QList<RouteList::Route> RouteList::read(const QString &folder)
{
    // Keyed by route number; if a number occurs twice in the list, the later name replaces the
    // earlier one.
    QHash<QString, QString> names;
    try {
        for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(folder))
            names.insert(entry.number, entry.name);
    } catch (const AppError &) {
        // A routes.csv that cannot be read only leaves the names out.
    }
    QList<Route> routes;
    for (const int value : fareFileNumbers(folder)) {
        Route route;
        route.number = QString::number(value);
        // The lookup uses the plain decimal form, such as "12". A route without an entry gets an
        // empty name and is still listed.
        route.name = names.value(route.number);
        try {
            // The two stops are assigned after endStops() has returned, so a failure leaves both
            // empty. It is caught per route: one unreadable file costs its own row the stop names,
            // and the remaining routes are read as usual.
            std::tie(route.firstStop, route.lastStop) = endStops(QDir(folder).filePath(fareFileName(QString(), route.number)));
        } catch (const AppError &error) {
            route.problem = error.description();
        }
        routes << route;
    }
    return routes;
}

RouteList::RouteList(Forms &forms, QWidget *parent) : QDialog(parent), m_forms(forms)
{
    setWindowTitle(kTitle);
    // Taken when the window is built; a folder changed later in the options shows up in a newly
    // created window.
    const QString folder = folderSetting(forms.settings(), Setting::FareDataDir);
    m_routes = read(folder);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("運賃データのフォルダー：%1").arg(folder), this));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("検索（系統番号・停留所名・路線名）"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    m_table = new QTableWidget(int(m_routes.size()), ColumnCount, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("系統"), QStringLiteral("始発 → 終点"), QStringLiteral("路線名")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_routes.size(); ++i) {
        const Route &route = m_routes[i];
        m_table->setItem(i, Number, new QTableWidgetItem(route.number));
        // An unreadable route keeps its row, with the reason in place of the stops, and its number
        // can still be chosen.
        m_table->setItem(i, Stops, new QTableWidgetItem(route.problem.isEmpty()
                                                            ? QStringLiteral("%1 → %2").arg(route.firstStop, route.lastStop)
                                                            : QStringLiteral("（読めません: %1）").arg(route.problem)));
        m_table->setItem(i, Name, new QTableWidgetItem(route.name));
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *set = new QPushButton(QStringLiteral("この系統にする"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    // Enter in the search field presses this button, so a search can be followed by a choice from
    // the keyboard.
    set->setDefault(true);
    buttons->addWidget(set);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &RouteList::filter);
    auto chooseCurrent = [this] {
        // With no current row, as in an empty table, currentRow() is -1 and item() returns null,
        // so nothing is pressed.
        if (const QTableWidgetItem *item = m_table->item(m_table->currentRow(), Number))
            choose(item->text());
    };
    connect(set, &QPushButton::clicked, this, chooseCurrent);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, chooseCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(620, 480);
}

void RouteList::filter(const QString &text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < m_routes.size(); ++i) {
        const Route &route = m_routes[i];
        // The fields are joined with spaces and searched as one text, so a search may run across
        // two of them: "12 A" finds route 12 whose first stop begins with A. An empty search shows
        // all rows. The reason a file could not be read is not searched.
        const bool match = wanted.isEmpty()
            || QStringList{route.number, route.firstStop, route.lastStop, route.name}.join(u' ').contains(
                wanted, Qt::CaseInsensitive);
        m_table->setRowHidden(i, !match);
    }
}

QStringList RouteList::shownNumbers() const
{
    QStringList numbers;
    // Goes by table row, so the numbers come in the order of read(), with hidden rows left out.
    for (int i = 0; i < m_table->rowCount(); ++i)
        if (!m_table->isRowHidden(i))
            numbers << m_table->item(i, Number)->text();
    return numbers;
}

void RouteList::choose(const QString &number)
{
    // Creates and loads the console if it has not been used yet.
    frmCtl &ctl = m_forms.ctl();
    // Builds the key presses in the order a user makes them; a digit's value is also its button
    // index. Route "12" becomes 10, 1, 2, 11, 1, followed by the separate Command1(1) click that
    // ends the entry. The number must consist of digits, since digitValue() gives -1 for other
    // characters; the table's numbers come from QString::number.
    QList<int> keys{10};
    for (const QChar digit : number)
        keys << digit.digitValue();
    keys << 11 << 1;
    for (const int key : keys)
        ctl.CommandButton1(key)->click();
    ctl.Command1(1)->click();
}
