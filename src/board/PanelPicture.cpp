#include "board/PanelPicture.h"

#include "board/PanelLayout.h"
#include "platform/Faces.h"

#include <QPainter>

namespace {

using namespace PanelLayout;

const QColor kGround(0, 0, 0);
const QColor kFrame(92, 92, 92);
const QColor kBand(26, 26, 26);
const QColor kWindow(12, 12, 12);
const QColor kDimSegment(40, 40, 40);
const QColor kPrint(235, 235, 235);
const QColor kStrip(110, 110, 110);

// Characters set one below the other, each centred on `centreX`, `pitch` apart.
void drawVertical(QPainter &p, const QString &text, int centreX, int top, int pitch)
{
    const int box = p.fontMetrics().height();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QRect cellBox(centreX - box / 2, top + int(i) * pitch, box, pitch);
        p.drawText(cellBox, Qt::AlignCenter, text.mid(i, 1));
    }
}

void drawCells(QPainter &p)
{
    p.setFont(Faces::pixelFont(QStringLiteral("M_DegitB"), 16, true));
    for (int cell = 1; cell <= kCells; ++cell) {
        const QRect label = labelRect(cell);
        const QRect digits = degitRect(cell);
        const QRect both = label.united(digits);
        const QRect frame = both.adjusted(-3, -2, 3, 2);
        p.fillRect(frame, kWindow);
        p.fillRect(QRect(frame.left(), frame.top(), frame.width(), label.height() + 2), kBand);
        p.setPen(kFrame);
        p.drawRect(frame);
        p.setPen(kDimSegment);
        p.drawText(digits, Qt::AlignCenter, QStringLiteral("8888"));
    }
}

void drawMargin(QPainter &p)
{
    const int centre = kChimei.center().x() + 1;
    p.setPen(kPrint);
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 16, true));
    drawVertical(p, QStringLiteral("運賃は"), centre, kChimei.top() - 3 * 18 - 2, 18);
    drawVertical(p, QStringLiteral("まで"), centre, kChimei.bottom() + 4, 18);

    // The strip's window, a little larger than the strip itself.
    const QRect strip = kChimei.adjusted(-2, -2, 2, 2);
    p.fillRect(strip, kStrip);
    p.setPen(kFrame.lighter(130));
    p.drawRect(strip.adjusted(-1, -1, 0, 0));

    // Between the margin and the grid: what the two lines of each cell mean.
    p.setPen(kPrint);
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 14, true));
    const QString caption = QStringLiteral("整理券／運賃");
    const int gridTop = labelRect(1).top();
    const int gridBottom = degitRect(kCells).bottom();
    const int pitch = (gridBottom - gridTop) / int(caption.size());
    drawVertical(p, caption, (strip.right() + labelRect(1).left()) / 2 + 1, gridTop, pitch);
}

void drawFooter(QPainter &p)
{
    const int left = degitRect(1).left() - 3;
    const int right = degitRect(kColumns).right() + 3;
    const int ruleY = degitRect(kCells).bottom() + 10;
    p.setPen(QPen(kPrint, 2));
    p.drawLine(left, ruleY, right, ruleY);
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 16, true));
    p.drawText(QRect(left, ruleY + 6, right - left, 24), Qt::AlignCenter,
               QStringLiteral("小児半額（但し端数は10円単位に切り上げ）"));
}

} // namespace

QImage builtInPanelPicture()
{
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(kGround);
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawCells(p);
    drawMargin(p);
    drawFooter(p);
    return picture;
}
