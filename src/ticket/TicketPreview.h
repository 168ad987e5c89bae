#pragma once

#include "ticket/TicketDrawArgs.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QAction;
class QMenu;

// How the console folds its ticket preview in and out: its width and the caption and
// tooltip of the fold button.
struct PreviewFold
{
    int consoleWidthTwips;
    QString caption;
    QString toolTip;
};

PreviewFold previewFold(bool open);

// The fold button's handler: sizes `console` by the state of `check4` and relabels it.
// Only the width changes; the preview goes on being drawn while it is folded in.
void applyPreviewFold(QWidget *console, QAbstractButton *check4);

// The console's ticket preview picture. It keeps what the plug-in drew in an image of its
// own size; the screen shows that image and the copy command takes it. The right button
// opens the menu with "コピー(&C)".
class TicketPreview : public QWidget
{
    Q_OBJECT

public:
    // The picture's size before a plug-in sizes it, in twips.
    static constexpr int kDesignWidthTwips = 3300;
    static constexpr int kDesignHeightTwips = 1395;

    explicit TicketPreview(QWidget *parent = nullptr);

    // What the picture holds, at the picture's present size.
    const QImage &image() const;

    // Blanks the picture in its background colour.
    void clear();
    // Has the plug-in draw the ticket into the picture (not yet on screen: refresh()).
    void draw(const TicketDrawArgs &args);
    // Shows what the picture holds.
    void refresh();
    // One board refresh of the preview: clear, draw when a ticket is given, refresh.
    void showTicket(const std::optional<TicketDrawArgs> &ticket);

    QMenu *MnuHide() const { return m_mnuHide; }
    QAction *MnuHideCopy() const { return m_mnuHideCopy; }
    // Puts the picture on the clipboard as a bitmap.
    void MnuHideCopy_Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor backColour() const;
    QImage &sizedImage() const;

    // A hidden widget is told of a new size only when shown, so the image follows the
    // size whenever it is used rather than in resizeEvent.
    mutable QImage m_image;
    QMenu *m_mnuHide = nullptr;
    QAction *m_mnuHideCopy = nullptr;
};
