#pragma once

#include <QMenu>

#include <array>
#include <functional>

class Form1;

// The board's right-click menu. It starts with the board scales "1×", "2×" and "3×" (the
// one in force ticked; a choice is kept in the side settings under "board/scale"); other
// features add their entries below with addEntry.
class BoardMenu : public QMenu
{
    Q_OBJECT

public:
    explicit BoardMenu(Form1 &board);

    // Adds an entry after those already there; `run` runs when the user chooses it.
    QAction *addEntry(const QString &text, std::function<void()> run);

    // The entry of scale 1-3.
    QAction *scaleEntry(int scale) const { return m_scales.at(size_t(scale - 1)); }

private:
    std::array<QAction *, 3> m_scales{};
};
