/*
 * Works out what a board shows for one stop of the loaded route, without drawing anything.
 * computeBoardRefresh() fills the cells with fares, lays the information digits over them, picks
 * the date and then builds the ticket, which carries that date. boardStop() gives the current and
 * the following stops in the same form, and boardRoute() sums up the whole route with the help of
 * lastTicket(). The functions keep no state, and the caller passes in the time.
 */
#include "console/BoardRefresh.h"

#include "fare/DataIo.h"
#include "platform/DateText.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

namespace {

// Writes `value` into the cell named by a list position (position + 1 = cell), unless the
// position names no cell.
void writeInfoCell(BoardRefresh &out, qint32 listPosition, const QVariant &value)
{
    if (listPosition >= 0 && listPosition < qsizetype(out.cells.size()))
        out.cells[size_t(listPosition)] = value;
}

// Row `index` as a board names it, with the fare from ticket `ticket` (none outside 1..150).
BoardStop boardStop(const DataIo &data, int index, const RouteDescription &description, int ticket,
                    bool lateNight)
{
    const FareRow &row = data.row(index);
    BoardStop stop;
    stop.name = row.Chimei;
    // Rows count from 1 and the description's lists from 0, so row 1 reads entry 0. value() gives
    // an empty string for a missing entry, so a short list leaves the reading blank.
    stop.reading = description.readings.value(index - 1);
    for (auto it = description.names.begin(); it != description.names.end(); ++it)
        if (const QString name = it.value().value(index - 1); !name.isEmpty())
            stop.names.insert(it.key(), name);
    if (ticket >= 1 && ticket <= kFareColumns) {
        const int fare = row.col(ticket);
        stop.fare = (lateNight && fare != -1) ? 2 * fare : fare;
    }
    return stop;
}

} // namespace

BoardRefresh computeBoardRefresh(int index, int cellCount, const DataIo &data,
                                 const SettingsStore &settings, const ConsoleRefreshState &console,
                                 const QDateTime &now, const RouteDescription &description)
{
    const FareRow &row = data.row(index);
    BoardRefresh out;
    out.row = index;
    out.cells.resize(size_t(qMax(cellCount, 0)));

    // With Kukan 3 and 20 cells, tickets 3 to 20 fill cells[2] to cells[19] and the first two stay
    // empty. On a board of more than kFareColumns cells the rest get no fare, as the table has no
    // column for them.
    for (int k = qMax<int>(data.Kukan, 1); k <= qMin(cellCount, kFareColumns); ++k) {
        const int fare = row.col(k);
        // Late at night 210 becomes 420, but -1 is not doubled and passes unchanged.
        const int shown = (console.lateNight && fare != -1) ? 2 * fare : fare;
        out.cells[size_t(k - 1)] = QVariant(shown);
    }

    // Information digits, in this order, each over what was written before.
    if (settings.isChecked(Setting::InfoStopOrderOn)) {
        const int order = settings.isChecked(Setting::InfoStopOrderFromZero) ? index - 1 : index;
        writeInfoCell(out, settings.number(Setting::InfoStopOrderCell), QVariant(order));
    }
    if (settings.isChecked(Setting::InfoSeiriNumOn))
        writeInfoCell(out, settings.number(Setting::InfoSeiriNumCell), QVariant(int(row.SeiriNum)));
    if (settings.isChecked(Setting::InfoKeitoOn))
        writeInfoCell(out, settings.number(Setting::InfoKeitoCell), QVariant(data.KeitoNo));
    if (settings.isChecked(Setting::InfoColumnOn)) {
        // The setting counts columns from 0, so 0 means column 1. The value written is the table's
        // own, not doubled late at night.
        const qint32 column = settings.number(Setting::InfoColumnNo) + 1;
        if (column >= 1 && column <= kFareColumns)
            writeInfoCell(out, settings.number(Setting::InfoColumnCell), QVariant(int(row.col(column))));
    }

    if (settings.isSelected(Setting::DateModePrint))
        out.dateText = DateText::systemDate(now);
    else if (settings.isSelected(Setting::DateModeKeito))
        out.dateText = console.keitoSetDate;
    else
        out.dateText = settings.text(Setting::FixedDate);

    if (settings.isChecked(Setting::UseSeiriPrev)) {
        TicketDrawArgs ticket;
        ticket.plugInPath = SettingsFile::resolve(settings.text(Setting::SeiriPlgPath));
        ticket.stopName = row.Chimei;
        ticket.dateText = out.dateText;
        ticket.timeText = DateText::time(now);
        ticket.routeNumber = data.KeitoNo.toInt(); // the entry holds at most five digits
        ticket.seiriNum = row.SeiriNum;
        ticket.stopPosition = qint16(index);
        ticket.companyIndex = qint16(console.companyIndex);
        out.ticket = ticket;
    }

    out.stopName = row.Chimei;
    out.stop = boardStop(data, index, description, qMax<int>(data.Kukan, 1), console.lateNight);
    // Ends with the route: with 10 rows, row 9 gives one next stop and row 10 none.
    for (int next = index + 1; next <= qMin<int>(data.DataCount, index + BoardRefresh::kNextStops); ++next)
        out.nextStops.push_back(boardStop(data, next, description, qMax<int>(data.Kukan, 1), console.lateNight));
    return out;
}

BoardRoute boardRoute(const DataIo &data, const RouteDescription &description)
{
    BoardRoute route;
    if (data.DataCount <= 0)
        return route;
    route.number = data.KeitoNo;
    route.name = description.name;
    route.destination = description.headsign.isEmpty() ? data.row(data.DataCount).Chimei : description.headsign;
    route.lastTicket = lastTicket(data);
    route.firstTicket = qMax<int>(data.Kukan, 1);
    return route;
}

int lastTicket(const DataIo &data)
{
    int last = 0;
    for (int r = 1; r <= data.DataCount; ++r) {
        const FareRow &row = data.row(r);
        last = qMax<int>(last, row.SeiriNum);
        // Searches from the right and only above `last`, since lower columns cannot raise it. If
        // `last` is 12 and column 20 is the rightmost non-zero one, `last` becomes 20. A -1 counts
        // as well, being non-zero.
        for (int k = kFareColumns; k > last; --k)
            if (row.col(k) != 0) {
                last = k;
                break;
            }
    }
    // Keeps the result within the fare columns even if a stop's ticket number is higher.
    return qMin(last, kFareColumns);
}
