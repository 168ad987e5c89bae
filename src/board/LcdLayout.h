#pragma once

#include "console/BoardRefresh.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

// What an LCD fare display shows, laid out apart from its painting: the fare table of the
// left screen in pages and the names a stop goes round on the right one. Pure functions
// over the screen's own pixels, so that the drawing and the tests read the same places.

// The fare table: the tickets in use in a grid of cells, each its ticket number above its
// fare, below a heading band (整理券番号・運賃 and the page, 「1/3」).
struct LcdFareTable
{
    int tickets = 0;   // in use, laid out in order from the first
    int pages = 0;     // 0 for no ticket
    int perPage = 0;   // cells of a full page (the last may hold fewer)
    int rows = 0;
    int columns = 0;
    int textPixels = 0; // height of a fare's digits
    QRect heading;      // the band above the grid
    QRect grid;         // where the cells of a page lie

    // The page (0-based) of ticket index i (0 = the first ticket in use), the first
    // index of page p and how many page p holds.
    int pageOf(int index) const;
    int firstOf(int page) const;
    int countOf(int page) const;
    // Cell of index i on its page: the whole cell, and the lines of its number and fare.
    QRect cellRect(int index) const;
    QRect numberRect(int index) const;
    QRect fareRect(int index) const;
};

// How large the fare table's text may be, in pixels of the screen's height: no page is
// added while the fare digits stay at least `minText` high, and they grow no higher than
// `maxText`.
struct LcdTableLimits
{
    int minText = 0;
    int maxText = 0;
    // For a screen of `height` pixels: a sixteenth and a quarter of it.
    static LcdTableLimits forHeight(int height) { return {height / 16, height / 4}; }
};

// Lays `tickets` out on a screen of `screen` pixels in the fewest pages whose largest text
// fits at `limits.minText` or more (pages share the tickets evenly); where even one ticket a
// page would not reach it, one page a ticket at the largest text that fits. No page for
// no ticket.
LcdFareTable layOutFareTable(int tickets, const QSize &screen, const LcdTableLimits &limits);

// The page of `pages` as the heading writes it: 「1/3」 for the first of three, "" for one.
QString lcdPageText(int page, int pages);

// The turn due after `elapsedMs` of turns of `turnMs` among `count` (pages, languages):
// 0 when there is one or none, or no time to a turn.
int lcdDueTurn(qint64 elapsedMs, qint64 turnMs, int count);

// The names a stop goes round: its name, then English, then its kana reading (where it
// differs from the name), then its other languages by tag; each with its tag ("ja", "en",
// "ja-Hira", ...). Empty names are left out. A stop without an English name has the
// Hepburn romanisation of its reading as its English line (of the route's reading, else
// of lcdNameKana(name)), none where nothing in them reads as a word.
std::vector<std::pair<QString, QString>> lcdNameRound(const BoardStop &stop);

// The kana of a name whose route gives no reading: MeCab's, as the speech reads words it
// has no reading for (the dictionary loaded at the first call); without MeCab, the name
// itself. Callable from any thread.
QString lcdNameKana(const QString &name);
