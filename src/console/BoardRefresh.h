#pragma once

#include "ticket/TicketDrawArgs.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class DataIo;
class SettingsStore;

// What the console itself contributes to a refresh.
struct ConsoleRefreshState
{
    QString keitoSetDate;  // date captured at the last route set
    bool lateNight = false; // "深夜料金" ticked
    int companyIndex = -1;  // company chosen for the ticket, -1 = none
};

// What one refresh puts on the board.
struct BoardRefresh
{
    // cells[k - 1] is what board cell k = 1..cellCount receives: an integer fare or
    // information digit, the route number as text, or nothing (the cell keeps what it shows).
    std::vector<std::optional<QVariant>> cells;
    // The ticket date of this refresh.
    QString dateText;
    // Set when the ticket preview is drawn; the preview is cleared in any case.
    std::optional<TicketDrawArgs> ticket;
    // The stop name for the strip.
    QString stopName;
};

// Computes the refresh of a board of `cellCount` fare cells for row `index` (1..301) of the
// loaded route from the run state, the settings and the console state at the moment of the
// call: ticket k's fare goes to cell k. A doubled fare is computed in 32 bits (never
// wraps); an information digit whose cell or column setting is out of range writes
// nothing. AppError for an index outside the table.
BoardRefresh computeBoardRefresh(int index, int cellCount, const DataIo &data,
                                 const SettingsStore &settings, const ConsoleRefreshState &console,
                                 const QDateTime &now);

// The last ticket of the loaded route: the highest ticket number of its stops, or of a fare
// column that holds a fare, whichever is higher. 0 for no route.
int lastTicket(const DataIo &data);
