/*
 * Turns one-based cell and ticket numbers into pages, grid places and pixel rectangles, converting
 * twips only when a pixel size is asked for.
 */
#include "boardmodel/BoardModel.h"

#include "platform/Twips.h"

#include <algorithm>

int BoardModel::cells() const
{
    return std::min(cellsPerPage() * pages, kMaxBoardTickets);
}

int BoardModel::pageOf(int cell) const
{
    return cellsPerPage() > 0 ? (cell - 1) / cellsPerPage() : 0;
}

int BoardModel::firstCellOf(int page) const
{
    return page * cellsPerPage() + 1;
}

int BoardModel::lastCellOf(int page) const
{
    // With 60 cells a page and 3 pages, cells() stops at 150, so page 2 ends at 150 and not at
    // 180.
    return std::min((page + 1) * cellsPerPage(), cells());
}

int BoardModel::pagesFor(int lastTicket) const
{
    if (cellsPerPage() <= 0 || lastTicket <= cellsPerPage())
        return 1;
    // Rounds up: 61 tickets at 60 a page give (61 + 59) / 60 = 2.
    return std::min(pages, (lastTicket + cellsPerPage() - 1) / cellsPerPage());
}

QRect BoardModel::degitRect(int cell) const
{
    // With 10 columns and 60 cells a page, cell 73 gives i = 12: row 1, column 2.
    const int i = (cell - 1) % cellsPerPage();
    return QRect(fromTwips(degitLeft.at(size_t(i % columns))), fromTwips(degitTop.at(size_t(i / columns))),
                 fromTwips(cellWidth), fromTwips(degitHeight));
}

QRect BoardModel::labelRect(int cell) const
{
    const int i = (cell - 1) % cellsPerPage();
    return QRect(fromTwips(labelLeft.at(size_t(i % columns))), fromTwips(labelTop.at(size_t(i / columns))),
                 fromTwips(cellWidth), fromTwips(labelHeight));
}

QRect BoardModel::stripRect() const
{
    return QRect(QPoint(fromTwips(strip.x()), fromTwips(strip.y())), kBoardStripSize);
}

QSize BoardModel::boardPixels() const
{
    return QSize(fromTwips(board.width()), fromTwips(board.height()));
}
