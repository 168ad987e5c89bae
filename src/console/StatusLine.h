#pragma once

#include <QFrame>

class QLabel;
class QMenu;
class QToolButton;

// The console's status line: a band under the console's controls for what the program has
// to say of its own accord, shown only while it says something, with a button that opens
// the menu the notice is about (the board's models) and one that closes the line. The
// console grows by the band while it shows and keeps its own size otherwise.
class StatusLine : public QFrame
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    // `text` on the line, and the menu that its button opens (not owned; the button is
    // hidden without one).
    void setNotice(const QString &text, QMenu *menu);
    QString notice() const;
    QLabel *textLabel() const { return m_text; }
    QToolButton *menuButton() const { return m_menuButton; }
    QToolButton *closeButton() const { return m_closeButton; }

Q_SIGNALS:
    void closeClicked();

private:
    QLabel *m_text = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_closeButton = nullptr;
};
