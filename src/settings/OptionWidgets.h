#pragma once

#include <QPushButton>
#include <QRadioButton>

class QAbstractScrollArea;
class QComboBox;

// Small widgets of the options dialog.

// Shortens a list or text box to the whole lines that fit in its height, so that its last
// visible line is never cut.
void showWholeLines(QAbstractScrollArea *box);

// A drop-down list opens no taller than `rows` entries, whatever the style would do.
void limitPopup(QComboBox *list, int rows);

// A button whose face shows a colour (0x00BBGGRR): the colour buttons of the options.
class ColourButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColourButton(QWidget *parent = nullptr);

    quint32 BackColor() const { return m_colour; }
    void setBackColor(quint32 colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_colour = 0;
};

// A checkable push button whose caption wraps onto several centred lines: the page buttons
// and the sound-page switches.
class PageButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PageButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An option button whose long caption wraps within the button's width.
class WrapRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit WrapRadioButton(const QString &caption, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect textRect(int width) const;
};

// Keeps `inset` over the blank run number `gap` (0-based) of the caption of `box` (a check
// box or a label), as if the widget sat in a gap left in the caption: "データの　　　列目"
// with a list in the blanks. The widget must be a sibling of the box, so that clicks on it
// never reach the box; it follows the box when the box moves or resizes.
void placeInCaptionGap(QWidget *box, QWidget *inset, int gap);

// The blank runs of a caption as [start, end) character ranges (ideographic and ordinary
// spaces). Exposed for tests.
QList<std::pair<int, int>> captionGaps(const QString &caption);
