#pragma once

#include <QDialog>

class QLabel;

// The version box: the program's icon beside the lines of `text` (joined by CR LF), and
// an OK button.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(const QString &text, QWidget *parent = nullptr);

    // The text as the box shows it, one line per line.
    QString shownText() const;

private:
    QLabel *m_text = nullptr;
};
