/*
 * Builds the notice band: wrapped text above a right-aligned row with a menu button and a close
 * button. setNotice() fills the text and fits the menu button to the given menu, but neither it
 * nor the close button shows or hides the band. That is left to the owner, which listens to
 * closeClicked().
 */
#include "console/StatusLine.h"

#include "controls/LiveName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

StatusLine::StatusLine(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    // Plain text keeps characters such as < in a notice from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_menuButton = new QToolButton(this);
    // One click opens the menu itself, as the board's right-click menu shows it.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setAccessibleName(QStringLiteral("お知らせのメニュー"));
    m_closeButton = new QToolButton(this);
    m_closeButton->setText(QStringLiteral("×"));
    m_closeButton->setToolTip(QStringLiteral("お知らせを閉じます"));
    m_closeButton->setAccessibleName(QStringLiteral("お知らせを閉じる"));
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, &StatusLine::closeClicked);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_menuButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    setAccessibleName(QStringLiteral("お知らせ"));
    // The name is computed from the label's current text, so setNotice() need not update it.
    setLiveAccessibleName(m_text, [this] { return QStringLiteral("お知らせ ") + m_text->text(); });
}

void StatusLine::setNotice(const QString &text, QMenu *menu)
{
    m_text->setText(text);
    // QToolButton does not take ownership of the menu, so passing null merely detaches the
    // previous one.
    m_menuButton->setMenu(menu);
    m_menuButton->setText(menu ? menu->title() : QString());
    m_menuButton->setVisible(menu != nullptr);
    // Without a menu the old accessible name and tool tip remain, but on a hidden button.
    if (menu) {
        m_menuButton->setAccessibleName(menu->title());
        m_menuButton->setToolTip(QStringLiteral("「%1」を開きます").arg(menu->title()));
    }
}

QString StatusLine::notice() const
{
    return m_text->text();
}
