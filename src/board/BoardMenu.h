#pragma once

#include "controls/LedDrawing.h"

#include <QMenu>

#include <array>
#include <functional>

class Form1;
struct BoardModel;

// The board's right-click menu. It starts with the board scales "1×", "2×" and "3×" (the
// one in force ticked, those too large for the board's screen greyed; a choice is kept in
// the side settings under "board/scale"), the submenu "LED の描き方" ("画素のまま" or "発光",
// kept under "board/ledDrawing") and the submenu "盤の型" of the board models
// (built-in ones, then the user's; the one in force ticked; a choice rebuilds the board and
// is kept under "board/model"); other features add their entries below with addEntry.
// "ヘルプ" (also F1 on the board) ends it and opens the user's guide.
class BoardMenu : public QMenu
{
    Q_OBJECT

public:
    explicit BoardMenu(Form1 &board);

    // Adds an entry after those already there, above "ヘルプ"; `run` runs when the user
    // chooses it.
    QAction *addEntry(const QString &text, std::function<void()> run);

    // The entry of scale 1-3.
    QAction *scaleEntry(int scale) const { return m_scales.at(size_t(scale - 1)); }
    // The submenu of LED drawings and its entry for `drawing`.
    QMenu *drawingMenu() const { return m_drawings; }
    QAction *drawingEntry(LedDrawing drawing) const { return m_drawingEntries.at(size_t(drawing)); }
    // The submenu of board models, filled anew each time it opens.
    QMenu *modelMenu() const { return m_models; }
    QAction *helpEntry() const { return m_help; }
    void fillModels();
    // Ticks the scale in force and greys the scales that do not fit the board's screen.
    void offerScales();
    // Rebuilds the board for `model` and keeps the choice.
    void chooseModel(const BoardModel &model);

private:
    Form1 &m_board;
    std::array<QAction *, 3> m_scales{};
    QMenu *m_drawings = nullptr;
    std::array<QAction *, 2> m_drawingEntries{};
    QMenu *m_models = nullptr;
    QAction *m_helpSeparator = nullptr;
    QAction *m_help = nullptr;
};
