/*
 * Shows the ticket from an off-screen image and folds the console around it. Drawing changes only
 * the image; refresh() asks for a repaint, and paintEvent copies the image to the screen. Every
 * access goes through sizedImage(), which first fits the image to the widget, so drawing and
 * copying also work while the preview is hidden.
 */
#include "ticket/TicketPreview.h"

#include "platform/Twips.h"
#include "ticket/PlugInServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// At 15 twips to the pixel the console is 600 pixels wide when open and 359 when folded.
PreviewFold previewFold(bool open)
{
    if (open)
        return {9000, QStringLiteral("<<"), QStringLiteral("整理券プレビューを隠します")};
    return {5385, QStringLiteral(">>"), QStringLiteral("整理券プレビューを開きます")};
}

void applyPreviewFold(QWidget *console, QAbstractButton *check4)
{
    const PreviewFold fold = previewFold(check4->isChecked());
    // The console has a fixed size; only its width follows the fold.
    console->setFixedWidth(fromTwips(fold.consoleWidthTwips));
    check4->setText(fold.caption);
    check4->setToolTip(fold.toolTip);
}

TicketPreview::TicketPreview(QWidget *parent) : QWidget(parent)
{
    // Qt then skips erasing the background, which is fine as long as paintEvent covers the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_mnuHide = new QMenu(this);
    m_mnuHideCopy = m_mnuHide->addAction(QStringLiteral("コピー(&C)"));
    connect(m_mnuHideCopy, &QAction::triggered, this, &TicketPreview::MnuHideCopy_Click);
    resize(fromTwips(kDesignWidthTwips), fromTwips(kDesignHeightTwips));
}

QImage &TicketPreview::sizedImage() const
{
    if (m_image.size() != size()) {
        // A new size keeps what fits of the last drawing, like any picture that holds its image.
        QImage resized(size(), QImage::Format_RGB32);
        // A widget without width or height yields a null image, which must not be painted on;
        // drawing into it answers 0.
        if (!resized.isNull()) {
            resized.fill(backColour());
            if (!m_image.isNull())
                QPainter(&resized).drawImage(0, 0, m_image);
        }
        m_image = resized;
    }
    return m_image;
}

const QImage &TicketPreview::image() const
{
    return sizedImage();
}

QColor TicketPreview::backColour() const
{
    return palette().color(QPalette::Button);
}

void TicketPreview::clear()
{
    sizedImage().fill(backColour());
}

void TicketPreview::draw(const TicketDrawArgs &args)
{
    // An empty or invalid path paints nothing, so the picture keeps its content unless clear()
    // came first.
    KD4_DrawSeiriken(args.plugInPath, sizedImage(), args.stopName, args.dateText, args.timeText,
                     args.routeNumber, args.seiriNum, args.stopPosition, args.companyIndex);
}

void TicketPreview::refresh()
{
    // Only schedules the repaint; several calls before the event loop runs become one.
    update();
}

void TicketPreview::showTicket(const std::optional<TicketDrawArgs> &ticket)
{
    clear();
    if (ticket)
        draw(*ticket);
    refresh();
}

void TicketPreview::MnuHideCopy_Click()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(image());
}

void TicketPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image());
}

void TicketPreview::mousePressEvent(QMouseEvent *event)
{
    // popup() returns at once, and the copy arrives later through the action's signal. The menu is
    // a window of its own, hence the global position.
    if (event->button() == Qt::RightButton)
        m_mnuHide->popup(event->globalPosition().toPoint());
}
