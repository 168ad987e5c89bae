#pragma once

#include "platform/Twips.h"

#include <QRect>

#include <array>

// Where everything sits on this model's board, in twips from the top-left corner of the
// board's client area (15 twips are one pixel). Cell i (1-60) lies in row (i-1)/10 and
// column (i-1)%10.
namespace PanelLayout {

constexpr int px(int twips) { return fromTwips(twips); }

constexpr int kBoardWidth = 10350;  // 690 px
constexpr int kBoardHeight = 4755;  // 317 px
constexpr int kPictureWidth = 691;  // the built-in panel picture, in pixels
constexpr int kPictureHeight = 317;

constexpr int kRows = 6;
constexpr int kColumns = 10;
constexpr int kCells = kRows * kColumns;

constexpr std::array<int, kColumns> kDegitLeft{1530, 2400, 3255, 4125, 4995,
                                               5850, 6720, 7590, 8445, 9315};
constexpr std::array<int, kColumns> kLabelLeft{1530, 2400, 3255, 4125, 4980,
                                               5850, 6705, 7575, 8430, 9315};
constexpr std::array<int, kRows> kLabelTop{450, 1020, 1575, 2130, 2685, 3240};
constexpr std::array<int, kRows> kDegitTop{660, 1230, 1800, 2340, 2895, 3435};

constexpr int kCellWidth = 780;
constexpr int kLabelHeight = 240;
constexpr int kDegitHeight = 300;

constexpr int row(int cell) { return (cell - 1) / kColumns; }
constexpr int column(int cell) { return (cell - 1) % kColumns; }

// Pixel rectangles of cell i's fare digits and ticket-number label.
constexpr QRect degitRect(int cell)
{
    return QRect(px(kDegitLeft[size_t(column(cell))]), px(kDegitTop[size_t(row(cell))]),
                 px(kCellWidth), px(kDegitHeight));
}
constexpr QRect labelRect(int cell)
{
    return QRect(px(kLabelLeft[size_t(column(cell))]), px(kLabelTop[size_t(row(cell))]),
                 px(kCellWidth), px(kLabelHeight));
}

// The hidden cells and the stop-name strip.
constexpr QRect kInfoDegit{px(2100), px(30), px(780), px(300)};
constexpr QRect kInfoLabel{px(1185), px(45), px(780), px(240)};
constexpr std::array<QRect, 2> kTimeDegit{QRect{px(5445), px(30), px(390), px(300)},
                                          QRect{px(5850), px(30), px(390), px(300)}};
constexpr QRect kChimei{px(435), px(930), px(525), px(2880)};

} // namespace PanelLayout
