#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

// A board can show at most as many tickets as a fare row has columns.
constexpr int kMaxBoardTickets = 150;

// One model of fare board: how many cells it has, where each of them sits, where the
// stop-name strip, the hidden information cell and clock sit, what its panel prints and
// whether it alternates pages of cells. Positions and sizes are in twips from the top-left
// corner of the board's client area (15 twips are one pixel), as the board's design gives
// them. Models come from files (BoardModelFile.h); the built-in ones are such files too.
// An LCD model (kind Lcd) has none of the LED board's places: only its screens' look in lcd.
struct BoardModel
{
    QString id;   // short name for the command line and the side settings ("standard")
    QString name; // what the menu shows

    enum class Kind { Led, Lcd };
    Kind kind = Kind::Led;
    // What an LCD model sets: its style (white- or black-based), the message line of the
    // right screen, the seconds a fare page and a stop's language each stay, and its
    // screens (2: the fare table and the next stop side by side; 1: sharing one screen).
    struct Lcd
    {
        bool black = false;
        QString message;
        int pageSeconds = 5;
        int languageSeconds = 3;
        int screens = 2;

        bool operator==(const Lcd &other) const = default;
    } lcd;
    bool isLcd() const { return kind == Kind::Lcd; }

    QSize board;   // the client area
    QSize picture; // the built-in panel picture, in pixels

    // The grid of one page: cell i of a page lies in row (i - 1) / columns and column
    // (i - 1) % columns, counted from 0 at the top left.
    int rows = 0;
    int columns = 0;
    std::vector<int> degitLeft; // per column
    std::vector<int> labelLeft; // per column
    std::vector<int> labelTop;  // per row
    std::vector<int> degitTop;  // per row
    int cellWidth = 0;
    int labelHeight = 0;
    int degitHeight = 0;
    int digits = 0; // digit positions of a fare

    QPoint strip;        // top-left corner of the stop-name strip's window; its size is the strip's own
    QRect infoDegit;     // the hidden information cell
    QRect infoLabel;     // and its hidden label
    std::array<QRect, 2> clock; // hidden clock fields: hours, minutes

    // What the panel picture prints: a vertical caption above the strip and one below
    // it, a vertical caption between the strip and the grid, a note under the grid and
    // whether a rule runs above the note.
    struct Panel
    {
        QString above;
        QString below;
        QString side;
        QString note;
        bool rule = false;

        bool operator==(const Panel &other) const = default;
    } panel;

    // Paging: with more than one page, a route whose tickets run past one page shows its
    // cells a page at a time, each for pageSeconds, with the page's range of tickets in
    // pageRange after the printed pageCaption.
    int pages = 1;
    int pageSeconds = 0;
    QRect pageRange;
    QString pageCaption;

    bool operator==(const BoardModel &other) const = default;

    // Cells of one page, and of the whole board (every page; never more than
    // kMaxBoardTickets, so the last page may hold fewer).
    int cellsPerPage() const { return rows * columns; }
    int cells() const;
    bool paged() const { return pages > 1; }
    // The page (0-based) of cell 1..cells(), and the first and last cell of page p.
    int pageOf(int cell) const;
    int firstCellOf(int page) const;
    int lastCellOf(int page) const;
    // The pages a route whose tickets run to `lastTicket` needs (1 at least, pages at most).
    int pagesFor(int lastTicket) const;

    // Pixel rectangles of cell i's fare digits and ticket-number label (every page puts its
    // cells in the same places).
    QRect degitRect(int cell) const;
    QRect labelRect(int cell) const;
    // The strip's window and the client area, in pixels.
    QRect stripRect() const;
    QSize boardPixels() const;
};

// The strip's window, which the strip control sizes itself (35 x 192 pixels).
constexpr QSize kBoardStripSize(35, 192);
