/*
 * Lists the routes that have fare files in the data folder, lets the user search them, and enters
 * the chosen one on the console. The folder is read once, when the dialog is built, into m_routes,
 * and row i of the table is made from m_routes[i]. The search and the credit line both rely on
 * that match, so rows are hidden rather than removed, and sorting the table alone would break it.
 * A choice ends in clicks on the console's own buttons, so it takes the same path as a route keyed
 * in by hand.
 */
#include "board/RouteList.h"

#include "board/Forms.h"
#include "console/RouteSet.h"
#include "console/frmCtl.h"
#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "platform/AppError.h"
#include "platform/Host.h"
#include "settings/SettingsStore.h"

#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

using namespace RouteListTexts;

namespace {

// The values are the table's column indexes and ColumnCount its width, so the order must agree
// with the header labels set in the constructor.
enum Column { Number, Stops, Name, ColumnCount };

} // namespace

// The fare files decide which routes are listed; routes.csv adds names and notes to them. An entry
// there without a fare file does not appear, and a route that fails to load is still listed, with
// its problem.
QList<RouteList::Route> RouteList::read(const QString &folder)
{
    QHash<QString, RoutesCsv::Entry> entries;
    try {
        for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(folder))
            entries.insert(entry.number, entry);
    } catch (const AppError &) {
        // A routes.csv that cannot be read only leaves the names out.
    }
    QList<Route> routes;
    for (const int value : fareFileNumbers(folder)) {
        Route route;
        route.number = QString::number(value);
        // A number without an entry gives a default one, so its name and notes are simply empty.
        // Of several entries with the same number, the last one read counts.
        const RoutesCsv::Entry entry = entries.value(route.number);
        route.name = entry.name;
        RouteDescription description;
        try {
            const RouteData data = RouteStore::read({folder, folder}, route.number);
            route.firstStop = data.stops.front().Chimei;
            route.lastStop = data.stops.back().Chimei;
            description = data.description;
        } catch (const AppError &error) {
            route.problem = error.description();
            // The full read failed and left no description, so it is read on its own: the credit
            // and the notes are wanted for an unreadable route too.
            description = RouteStore::readDescription(folder, route.number);
        }
        route.credit = description.credit.text();
        // The description holds a warning a line; routes.csv the same ones in one cell.
        route.notes = description.notes;
        // Merges the two sources without repeats: with note A in the description and "A; B" in the
        // cell, the result is A, B.
        for (const QString &cell : entry.notes.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            const QString note = cell.trimmed();
            if (!note.isEmpty() && !route.notes.contains(note))
                route.notes << note;
        }
        routes << route;
    }
    return routes;
}

RouteList::RouteList(Forms &forms, QWidget *parent) : QDialog(parent), m_forms(forms)
{
    setWindowTitle(kTitle);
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
    // The columns share the list's width, the number's fitted to it: the list never scrolls
    // sideways, which hid the numbers once a long name was chosen. A cut text shows whole in
    // its tool tip.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for the whole header, which sets every column to Stretch and would undo
    // this one.
    m_table->horizontalHeader()->setSectionResizeMode(Number, QHeaderView::ResizeToContents);
    m_table->setTextElideMode(Qt::ElideRight);
    for (int i = 0; i < m_routes.size(); ++i) {
        const Route &route = m_routes[i];
        auto *number = new QTableWidgetItem(route.number);
        if (!route.notes.isEmpty()) {
            number->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
            number->setToolTip(kNotesCaption + u'\n' + route.notes.join(u'\n'));
            // Says in words what the icon shows, for screen readers. The item's text stays the
            // bare number, because choose() and shownNumbers() take it from there.
            number->setData(Qt::AccessibleTextRole, QStringLiteral("%1（取り込みの注意あり）").arg(route.number));
        }
        m_table->setItem(i, Number, number);
        const QString stops = route.problem.isEmpty() ? QStringLiteral("%1 → %2").arg(route.firstStop, route.lastStop)
                                                      : QStringLiteral("（読めません: %1）").arg(route.problem);
        for (const auto &[column, text] : {std::pair{Stops, stops}, std::pair{Name, route.name}}) {
            auto *item = new QTableWidgetItem(text);
            item->setToolTip(text);
            m_table->setItem(i, column, item);
        }
    }
    layout->addWidget(m_table, 1);
    // The data's licence asks for its credit wherever the routes are shown.
    m_credit = new QLabel(this);
    m_credit->setWordWrap(true);
    // The credit comes from the data, so anything in it that looks like markup is shown as it is
    // written.
    m_credit->setTextFormat(Qt::PlainText);
    m_credit->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_credit);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *set = new QPushButton(QStringLiteral("この系統にする"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    // As the default button it also answers Enter pressed in the search field.
    set->setDefault(true);
    buttons->addWidget(set);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &RouteList::filter);
    // The row is -1 when no cell is current, which empties the credit.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_credit->setText(row >= 0 && row < m_routes.size() ? m_routes[row].credit : QString());
    });
    // Takes the number from its own column, whichever cell of the row was clicked. With no current
    // row item() returns null and nothing happens.
    auto chooseCurrent = [this] {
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
        // The fields are searched as one line joined by spaces, so a search may run from one into
        // the next: "77 " and the start of the first stop's name finds route 77. An unreadable
        // route has no stop names and is found by its number or route name.
        const bool match = wanted.isEmpty()
            || QStringList{route.number, route.firstStop, route.lastStop, route.name}.join(u' ').contains(
                wanted, Qt::CaseInsensitive);
        m_table->setRowHidden(i, !match);
    }
}

// Gives the numbers of the rows the search has left visible, in table order.
QStringList RouteList::shownNumbers() const
{
    QStringList numbers;
    for (int i = 0; i < m_table->rowCount(); ++i)
        if (!m_table->isRowHidden(i))
            numbers << m_table->item(i, Number)->text();
    return numbers;
}

void RouteList::choose(const QString &number)
{
    frmCtl &ctl = m_forms.ctl();
    // A cleared board takes no route (its keys do nothing): say so, and stay for a choice
    // once 表示消去 is off.
    if (!ctl.Frame1(1)->isEnabled()) {
        host().messageBox(this, kClearedBoard, Host::Buttons::Ok, Host::Icon::Information);
        return;
    }
    // The list goes before the route set, so that the lamp test and the route show on a
    // board it no longer covers.
    close();
    // For route 77 the keys clicked are 10, 7, 7, 11, 1, in that order. The number must consist of
    // digits alone, as digitValue() gives -1 for any other character; read() makes it from an int.
    QList<int> keys{10};
    for (const QChar digit : number)
        keys << digit.digitValue();
    keys << 11 << 1;
    for (const int key : keys)
        ctl.CommandButton1(key)->click();
    // Clicked last, once the whole key sequence has gone in; click() runs the connected handlers
    // before it returns.
    ctl.Command1(1)->click();
}
