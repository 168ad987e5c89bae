#include "board/BoardMenu.h"

#include "board/Form1.h"
#include "platform/SideSettings.h"

#include <QActionGroup>

BoardMenu::BoardMenu(Form1 &board) : QMenu(&board)
{
    auto *group = new QActionGroup(this);
    for (int scale = 1; scale <= 3; ++scale) {
        QAction *entry = addAction(QStringLiteral("%1×").arg(scale));
        entry->setCheckable(true);
        group->addAction(entry);
        m_scales[size_t(scale - 1)] = entry;
        connect(entry, &QAction::triggered, this, [&board, scale] {
            board.setScale(scale);
            SideSettings::setValue(QLatin1String(SideSettings::kBoardScale), scale);
        });
    }
    // The tick follows the scale in force, however it was set.
    connect(this, &QMenu::aboutToShow, this, [this, &board] { scaleEntry(board.scale())->setChecked(true); });
    addSeparator();
}

QAction *BoardMenu::addEntry(const QString &text, std::function<void()> run)
{
    QAction *entry = addAction(text);
    connect(entry, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return entry;
}
