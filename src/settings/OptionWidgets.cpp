/*
 * Draws and sizes the custom controls of an options dialog: a colour swatch button, buttons with
 * wrapping captions, widgets laid over blanks in a caption, and boxes trimmed to whole text lines.
 * The wrapping radio button measures its caption through one helper for its size hints and its
 * painting, so the height a layout grants matches what is drawn. Overlays are kept in place by an
 * event filter that recomputes the position from the caption's blank runs. Trimming a box reads
 * its current height and then fixes it, so the box needs its intended height beforehand.
 */
#include "settings/OptionWidgets.h"

#include "platform_gui/Colour.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// The lines a caption wraps into at `width`, each without its surrounding blanks.
QStringList wrappedLines(const QString &caption, const QFont &font, int width)
{
    // QTextLayout gives the break positions, so the caller can place each line itself. A line's
    // text length is known only after its width is set. Trimming drops the blank left at a break,
    // which would otherwise push a centred line off centre.
    QStringList lines;
    QTextLayout layout(caption, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        lines << caption.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Wrapped text for a radio button's caption, in the rectangle given.
QRect wrappedBounds(const QString &caption, const QFontMetrics &metrics, int width)
{
    // The height of 10000 leaves only the width to limit the text. The flags must match those of
    // the drawText call in WrapRadioButton::paintEvent, or the measured and drawn line breaks
    // would differ.
    return metrics.boundingRect(QRect(0, 0, qMax(1, width), 10000),
                                Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
}

// Event filter that keeps the inset over one blank run. Being a child of the box, it is deleted
// with it; the inset is held by plain pointer and has to live as long as the box sends events.
class CaptionGapPlacer : public QObject
{
public:
    CaptionGapPlacer(QWidget *box, QWidget *inset, int gap)
        : QObject(box), m_box(box), m_inset(inset), m_gap(gap)
    {
        box->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            place();
            break;
        default:
            break;
        }
        // False lets the box handle the event as usual; the filter only watches.
        return false;
    }

private:
    void place()
    {
        QString caption;
        int textLeft = 0;
        if (auto *check = qobject_cast<QCheckBox *>(m_box)) {
            caption = check->text();
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = caption;
            textLeft = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option,
                                                      check).left();
        } else if (auto *label = qobject_cast<QLabel *>(m_box)) {
            caption = label->text();
            textLeft = label->contentsRect().left();
        }
        // For a box of another type the caption stays empty, so there are no gaps. A gap number
        // past the last run leaves the inset where it is.
        const auto gaps = captionGaps(caption);
        if (m_gap >= gaps.size())
            return;
        const QFontMetrics metrics(m_box->font());
        const auto [start, end] = gaps[m_gap];
        const int left = textLeft + metrics.horizontalAdvance(caption.left(start));
        const int width = metrics.horizontalAdvance(caption.mid(start, end - start));
        const int height = m_inset->sizeHint().height();
        // The box's x and y are relative to its parent, which is why the inset must share that
        // parent. Two pixels stay free on each side: a run 40 wide starting at 30 gives an inset
        // 36 wide starting at 32.
        m_inset->setGeometry(m_box->x() + left + 2, m_box->y() + (m_box->height() - height) / 2,
                             qMax(0, width - 4), height);
        m_inset->raise();
    }

    QWidget *m_box;
    QWidget *m_inset;
    int m_gap;
};

} // namespace

ColourButton::ColourButton(QWidget *parent) : QPushButton(parent)
{
}

void ColourButton::setBackColor(quint32 colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // The face inside the bevel shows the colour itself; system colours (high byte set) show
    // their low 24 bits.
    const QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Only the painting masks the colour; BackColor still returns the full value that was set.
    painter.fillRect(face, colourFromBgr(m_colour & 0xFFFFFF));
}

PageButton::PageButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setCheckable(true);
}

void PageButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the text cleared in this copy of the option, the style draws the button without its
    // one-line caption; text() is untouched.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = rect().adjusted(4, 2, -4, -2);
    const QStringList lines = wrappedLines(text(), font(), area.width());
    const int lineHeight = fontMetrics().height();
    // Centres the block of lines: with an area 40 high and two lines of 15, the first starts 5
    // below the top.
    int y = area.top() + (area.height() - lineHeight * int(lines.size())) / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    for (const QString &line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

WrapRadioButton::WrapRadioButton(const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent)
{
    // Fixed vertically, so the button takes just the height its caption needs at the width it is
    // given.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrapRadioButton::textRect(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style works out where the caption starts beside the indicator; the tall rectangle keeps
    // the button's present height out of the measurement.
    option.rect = QRect(0, 0, width, 10000);
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    const QRect text = wrappedBounds(this->text(), fontMetrics(), contents.width());
    return QRect(contents.left(), 0, contents.width(), text.height());
}

QSize WrapRadioButton::sizeHint() const
{
    // Prefer one line up to a modest width; layouts then ask heightForWidth.
    const int width = qMin(QRadioButton::sizeHint().width(), 480);
    return QSize(width, heightForWidth(width));
}

QSize WrapRadioButton::minimumSizeHint() const
{
    return QSize(120, heightForWidth(120));
}

int WrapRadioButton::heightForWidth(int width) const
{
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    // A short caption never makes the button lower than its indicator. The extra 4 are 2 pixels
    // above and 2 below, matching the shift by 2 in paintEvent.
    return qMax(textRect(width).height(), indicator) + 4;
}

void WrapRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    // Aligns the indicator with the first caption line, not the middle of the button: with a font
    // height of 20 and an indicator of 14, its top is at 2 + 3 = 5.
    indicator.moveTop(2 + qMax(0, (fontMetrics().height() - indicator.height()) / 2));
    option.rect = indicator;
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);

    const QRect text = textRect(width());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(text.translated(0, 2), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     caption);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text.translated(0, 2).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrapRadioButton::hitButton(const QPoint &pos) const
{
    // The whole rectangle reacts to clicks, including every wrapped line and the space beside it.
    return rect().contains(pos);
}

QList<std::pair<int, int>> captionGaps(const QString &caption)
{
    // For "a", two blanks, "b", one blank, "c" the result is the single range [1, 3). A run at the
    // very end of the caption counts too.
    QList<std::pair<int, int>> gaps;
    int i = 0;
    while (i < caption.size()) {
        if (!isBlank(caption[i])) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < caption.size() && isBlank(caption[i]))
            ++i;
        // A single blank is part of the wording, not room for a list.
        if (i - start >= 2)
            gaps.append({start, i});
    }
    return gaps;
}

void placeInCaptionGap(QWidget *box, QWidget *inset, int gap)
{
    new CaptionGapPlacer(box, inset, gap);
}

void showWholeLines(QAbstractScrollArea *box)
{
    box->ensurePolished(); // its own face and frame, as shown
    int line = 0;
    int chrome = 2 * box->frameWidth();
    if (auto *list = qobject_cast<QListWidget *>(box)) {
        // A row's height, measured on a row.
        const bool empty = list->count() == 0;
        if (empty)
            list->addItem(QStringLiteral("国"));
        // An empty list has no row to measure, so a sample row stands in briefly. takeItem hands
        // over ownership, hence the delete.
        line = list->sizeHintForRow(0);
        if (empty)
            delete list->takeItem(0);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(box)) {
        // A line's height as laid out (the Japanese fall-back face may make it taller than
        // the box's own face says).
        const QString kept = text->toPlainText();
        text->setPlainText(QStringLiteral("国A1"));
        QTextDocument *document = text->document();
        const QTextBlock first = document->firstBlock();
        document->documentLayout()->blockBoundingRect(first); // lays the block out
        line = first.layout()->lineCount() > 0 ? qCeil(first.layout()->lineAt(0).height()) : 0;
        text->setPlainText(kept);
        // The margin above the first line; below the last one the next line would show.
        chrome += int(document->documentMargin());
    }
    if (line <= 0)
        return;
    // With a height of 100, chrome of 6 and lines of 15, six lines fit and the box becomes 96
    // high. At least one line is kept, even if that makes the box taller. A box of another type
    // has no line height and was left unchanged above.
    const int lines = qMax(1, (box->height() - chrome) / line);
    box->setFixedHeight(chrome + lines * line);
}

void limitPopup(QComboBox *list, int rows)
{
    list->setMaxVisibleItems(rows);
    // Styles that open the list over the chosen entry ignore the limit and may fill the
    // screen; this one property makes every style keep it.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}
