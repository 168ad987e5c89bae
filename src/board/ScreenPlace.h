#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

// Keeping the windows on the screens they are shown on. A saved position may come from
// another monitor or scale; a window that would show too little of itself is moved in.
namespace ScreenPlace {

// A window shows enough of itself when this many pixels square of it lie on one screen.
constexpr int kMinVisible = 64;

// Where a window whose frame is `frame` goes: where it is when at least kMinVisible x
// kMinVisible pixels of it lie on one of the available `areas`; otherwise moved the
// shortest way inside the nearest area (to its nearest edge). The top-left of the frame.
QPoint keptOnScreen(const QRect &frame, const QList<QRect> &areas);

// The available areas of all screens (without task bars and docks).
QList<QRect> availableAreas();

// The available area of the screen that holds most of `frame` (the primary screen's when
// none does).
QRect areaOf(const QRect &frame);

// Moves a top-level widget so that its inside's top-left corner is at `inside`, then
// keeps it on the screen. The inside is what the user sees placed: saving and restoring it
// is the same whether or not the window manager has framed the window yet.
void placeInside(QWidget *window, const QPoint &inside);

} // namespace ScreenPlace
