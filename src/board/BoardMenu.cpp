#include "board/BoardMenu.h"

#include "board/Form1.h"
#include "boardmodel/BoardModels.h"
#include "platform/Guide.h"
#include "platform/Host.h"
#include "platform/SideSettings.h"

#include <QActionGroup>
#include <QFileInfo>

BoardMenu::BoardMenu(Form1 &board) : QMenu(&board), m_board(board)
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
    // The tick follows the scale in force, however it was set; a scale that would not fit
    // the board's screen (for the board model in force) is greyed and says why.
    setToolTipsVisible(true);
    connect(this, &QMenu::aboutToShow, this, &BoardMenu::offerScales);

    // How the lights are drawn when the board is scaled.
    m_drawings = addMenu(QStringLiteral("LED の描き方"));
    auto *drawings = new QActionGroup(this);
    for (const auto &[look, text] : {std::pair{LedDrawing::Pixels, QStringLiteral("画素のまま")},
                                     std::pair{LedDrawing::Glow, QStringLiteral("発光")}}) {
        const LedDrawing drawing = look;
        QAction *entry = m_drawings->addAction(text);
        entry->setCheckable(true);
        drawings->addAction(entry);
        m_drawingEntries[size_t(drawing)] = entry;
        connect(entry, &QAction::triggered, this, [&board, drawing] {
            board.setLedDrawing(drawing);
            SideSettings::setValue(QLatin1String(SideSettings::kLedDrawing), LedLook::key(drawing));
        });
    }
    connect(m_drawings, &QMenu::aboutToShow, this,
            [this] { drawingEntry(m_board.ledDrawing())->setChecked(true); });

    m_models = addMenu(QStringLiteral("盤の型"));
    // Filled as it opens, from the user's folder as it is then: a model file copied there
    // shows at once, and the board's start reads no model files it does not use.
    connect(m_models, &QMenu::aboutToShow, this, &BoardMenu::fillModels);
    addSeparator();

    // The guide ends the menu; F1 opens it too, wherever on the board.
    m_helpSeparator = addSeparator();
    m_help = addAction(QStringLiteral("ヘルプ"));
    m_help->setShortcut(QKeySequence::HelpContents);
    m_help->setShortcutContext(Qt::WindowShortcut);
    board.addAction(m_help);
    connect(m_help, &QAction::triggered, this, [&board] { Guide::show(&board); });
}

void BoardMenu::offerScales()
{
    scaleEntry(m_board.scale())->setChecked(true);
    const QSize board = m_board.size() / m_board.scale();
    for (int scale = 1; scale <= 3; ++scale) {
        QAction *entry = scaleEntry(scale);
        const bool fits = scale == m_board.scale() || m_board.scaleFits(scale);
        entry->setEnabled(fits);
        const QSize size = board * scale;
        entry->setToolTip(fits ? QString()
                               : QStringLiteral("画面に収まりません（%1×%2 ドット）")
                                     .arg(size.width())
                                     .arg(size.height()));
    }
}

QAction *BoardMenu::addEntry(const QString &text, std::function<void()> run)
{
    auto *entry = new QAction(text, this);
    insertAction(m_helpSeparator, entry);
    connect(entry, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return entry;
}

void BoardMenu::fillModels()
{
    m_models->clear();
    auto *group = new QActionGroup(m_models);
    auto add = [&](const BoardModel &model) {
        QAction *entry = m_models->addAction(model.name);
        entry->setCheckable(true);
        entry->setChecked(model.id == m_board.chosenModel().id);
        entry->setData(model.id);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, model] { chooseModel(model); });
    };
    for (const BoardModel &model : BoardModels::builtIn())
        add(model);
    m_models->addSeparator();
    for (const BoardModel &model : BoardModels::builtInLcd())
        add(model);
    const std::vector<BoardModels::UserModel> users = BoardModels::userModels(BoardModels::userFolder());
    if (!users.empty())
        m_models->addSeparator();
    for (const BoardModels::UserModel &user : users) {
        if (user.model) {
            add(*user.model);
            continue;
        }
        // A file that is refused is listed, and says why when chosen.
        const QString name = QFileInfo(user.file).fileName();
        QAction *entry = m_models->addAction(QStringLiteral("%1（読めません）").arg(name));
        connect(entry, &QAction::triggered, this, [this, user] {
            host().messageBox(&m_board, QStringLiteral("盤の型のファイル「%1」を読めません。\r\n\r\n%2").arg(user.file, user.reason),
                              Host::Buttons::Ok, Host::Icon::Warning);
        });
    }
}

void BoardMenu::chooseModel(const BoardModel &model)
{
    m_board.setModel(model);
    // A larger board may no longer fit at the scale in force.
    m_board.setScale(m_board.fittingScale(m_board.scale()));
    if (!SideSettings::setValue(QLatin1String(SideSettings::kBoardModel), model.id))
        host().messageBox(&m_board, QStringLiteral("盤の型の選択を保存できません。\r\nファイル：%1").arg(SideSettings::path()),
                          Host::Buttons::Ok, Host::Icon::Warning);
}
