/*
 * Works out what one refresh shows, without touching the board: fares first, then information
 * digits over them, then the date, the ticket and the stop name. The order matters, because a
 * digit replaces the fare in its cell and the ticket carries the date chosen just before. The
 * result is returned for the caller to write out. A separate scan finds the route's highest
 * ticket.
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

} // namespace

BoardRefresh computeBoardRefresh(int index, int cellCount, const DataIo &data,
                                 const SettingsStore &settings, const ConsoleRefreshState &console,
                                 const QDateTime &now)
{
    const FareRow &row = data.row(index);
    BoardRefresh out;
    out.cells.resize(size_t(qMax(cellCount, 0)));

    // Columns before the section stay empty, so those cells keep what they show: with section 3,
    // cells 1 and 2 are not written. A section of 0 starts at 1, which keeps k - 1 from going
    // negative.
    for (int k = qMax<int>(data.Kukan, 1); k <= qMin(cellCount, kFareColumns); ++k) {
        const int fare = row.col(k);
        // -1 is passed on as it is, not doubled to -2; a fare of 170 becomes 340.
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
        // The setting counts from 0, the fare columns from 1.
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
    return out;
}

int lastTicket(const DataIo &data)
{
    int last = 0;
    for (int r = 1; r <= data.DataCount; ++r) {
        const FareRow &row = data.row(r);
        last = qMax<int>(last, row.SeiriNum);
        // Looks only at columns above the highest found so far: after 5, a row whose rightmost
        // non-zero column is 8 gives 8, and later rows are searched down to 9.
        for (int k = kFareColumns; k > last; --k)
            if (row.col(k) != 0) {
                last = k;
                break;
            }
    }
    // Caps a stop's ticket number that lies beyond the last fare column.
    return qMin(last, kFareColumns);
}
