#include "board/PanelPicture.h"

#include "board/PanelLayout.h"
#include "controls/SegmentFace.h"
#include "platform/Colour.h"
#include "platform/Faces.h"

#include <QPainter>

#include <vector>

namespace {

using namespace PanelLayout;

const QColor kGround(0, 0, 0);
const QColor kFrame(92, 92, 92);
const QColor kBand(26, 26, 26);
const QColor kWindow(12, 12, 12);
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
    // The dim digits are the unlit 8s of the cells' own face.
    const SegmentFace::Look dim{1, 0, bgrFromColour(kWindow), 0x282828, 0x282828};
    const int position = SegmentFace::positionSize(0).width();
    for (int cell = 1; cell <= kCells; ++cell) {
        const QRect label = labelRect(cell);
        const QRect digits = degitRect(cell);
        const QRect both = label.united(digits);
        const QRect frame = both.adjusted(-3, -2, 3, 2);
        p.fillRect(frame, kWindow);
        p.fillRect(QRect(frame.left(), frame.top(), frame.width(), label.height() + 2), kBand);
        p.setPen(kFrame);
        p.drawRect(frame);
        for (int i = 0; i < digits.width() / position; ++i)
            SegmentFace::paintGlyph(p, dim, u' ', digits.topLeft() + QPoint(i * position, 0));
    }
}

// The strip's window, a little larger than the strip itself.
const QRect kStripWindow = kChimei.adjusted(-2, -2, 2, 2);

void drawStripWindow(QPainter &p)
{
    p.fillRect(kStripWindow, kStrip);
    p.setPen(kFrame.lighter(130));
    p.drawRect(kStripWindow.adjusted(-1, -1, 0, 0));
}

// The captions of the margin, in the pen's colour.
void drawMargin(QPainter &p)
{
    const int centre = kChimei.center().x() + 1;
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 16, true));
    drawVertical(p, QStringLiteral("運賃は"), centre, kChimei.top() - 3 * 18 - 2, 18);
    drawVertical(p, QStringLiteral("まで"), centre, kChimei.bottom() + 4, 18);

    // Between the margin and the grid: what the two lines of each cell mean.
    const QRect strip = kStripWindow;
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
    p.setPen(QPen(p.pen().color(), 2));
    p.drawLine(left, ruleY, right, ruleY);
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 16, true));
    p.drawText(QRect(left, ruleY + 6, right - left, 24), Qt::AlignCenter,
               QStringLiteral("小児半額（但し端数は10円単位に切り上げ）"));
}

// Everything printed on the film (captions, rule, note) in white on transparent.
QImage printLayer()
{
    QImage print(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    print.fill(Qt::transparent);
    QPainter p(&print);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    drawMargin(p);
    drawFooter(p);
    return print;
}

// The alpha of `print` spread over a square of 2 * radius + 1 pixels (a box blur, run
// along rows and then along columns).
std::vector<int> spread(const QImage &print, int radius)
{
    const int w = print.width(), h = print.height(), n = 2 * radius + 1;
    std::vector<int> rows(size_t(w * h)), out(size_t(w * h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(print.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int i = qMax(0, x - radius); i <= qMin(w - 1, x + radius); ++i)
                sum += qAlpha(line[i]);
            rows[size_t(y * w + x)] = sum / n;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int j = qMax(0, y - radius); j <= qMin(h - 1, y + radius); ++j)
                sum += rows[size_t(j * w + x)];
            out[size_t(y * w + x)] = sum / n;
        }
    }
    return out;
}

// Lays the print over `picture` in `ink`; with `glow`, a soft halo of the same colour
// first, as light through a film spreads around its print. The cells are not touched.
void lay(QImage &picture, const QImage &print, const QColor &ink, bool glow)
{
    QRegion cells;
    for (int cell = 1; cell <= kCells; ++cell)
        cells += labelRect(cell).united(degitRect(cell)).adjusted(-3, -2, 4, 3);
    QImage tinted(print.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter t(&tinted);
        t.drawImage(0, 0, print);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tinted.rect(), ink);
    }
    QPainter p(&picture);
    p.setClipRegion(QRegion(picture.rect()) - cells);
    if (glow) {
        constexpr int kRadius = 2;
        constexpr double kStrength = 0.55;
        const std::vector<int> halo = spread(print, kRadius);
        QImage light(print.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < light.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(light.scanLine(y));
            for (int x = 0; x < light.width(); ++x) {
                const int a = int(halo[size_t(y * light.width() + x)] * kStrength);
                line[x] = qPremultiply(qRgba(ink.red(), ink.green(), ink.blue(), a));
            }
        }
        p.drawImage(0, 0, light);
    }
    p.drawImage(0, 0, tinted);
}

} // namespace

QImage builtInPanelPicture(int backlight)
{
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(kGround);
    {
        QPainter p(&picture);
        drawCells(p);
        drawStripWindow(p);
    }
    const bool lit = backlight == 1 || backlight == 2;
    lay(picture, printLayer(), lit ? colourFromBgr(kBacklightTints[size_t(backlight)]) : kPrint, lit);
    return picture;
}
