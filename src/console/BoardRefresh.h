#pragma once

#include "fare/RouteData.h"
#include "ticket/TicketDrawArgs.h"

#include <QDateTime>
#include <QMap>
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

// A stop as a board names it: its name in the fare file, its kana reading and its names
// in other languages where the route's description gives them (by language tag, "en"),
// and the fare to it from the first ticket in use (doubled late at night; none where the
// first ticket in use has no column).
struct BoardStop
{
    QString name;
    QString reading;
    QMap<QString, QString> names;
    std::optional<int> fare;
    bool operator==(const BoardStop &) const = default;
};

// The route a board shows: its number as entered, its name and destination from its
// description (the destination is the last stop's name without one), and the tickets in
// use, firstTicket..lastTicket (none when firstTicket is the higher; both 0 for no route).
struct BoardRoute
{
    QString number;
    QString name;
    QString destination;
    int firstTicket = 0;
    int lastTicket = 0;
    bool operator==(const BoardRoute &) const = default;
};

// What one refresh puts on the board.
struct BoardRefresh
{
    // The row shown (1..301).
    int row = 0;
    // cells[k - 1] is what board cell k = 1..cellCount receives: an integer fare or
    // information digit, the route number as text, or nothing (the cell keeps what it shows).
    std::vector<std::optional<QVariant>> cells;
    // The ticket date of this refresh.
    QString dateText;
    // Set when the ticket preview is drawn; the preview is cleared in any case.
    std::optional<TicketDrawArgs> ticket;
    // The stop name for the strip, and the stop as a board names it.
    QString stopName;
    BoardStop stop;
    // The stops after this one, nearest first: up to kNextStops of them.
    std::vector<BoardStop> nextStops;
    static constexpr int kNextStops = 3;
};

// Computes the refresh of a board of `cellCount` fare cells for row `index` (1..301) of the
// loaded route from the run state, the settings and the console state at the moment of the
// call: ticket k's fare goes to cell k. A doubled fare is computed in 32 bits (never
// wraps); an information digit whose cell or column setting is out of range writes
// nothing. The next stops take their other names from `description` (the route's, as
// RouteStore reads it; nothing known without one). AppError for an index outside the table.
BoardRefresh computeBoardRefresh(int index, int cellCount, const DataIo &data,
                                 const SettingsStore &settings, const ConsoleRefreshState &console,
                                 const QDateTime &now, const RouteDescription &description = {});

// The route in force as a board shows it: the loaded stop table with `description`.
BoardRoute boardRoute(const DataIo &data, const RouteDescription &description);

// The last ticket of the loaded route: the highest ticket number of its stops, or of a fare
// column that holds a fare, whichever is higher. 0 for no route.
int lastTicket(const DataIo &data);
