#include "board/PanelPicture.h"

#include "boardmodel/BoardModel.h"
#include "controls/LedDrawing.h"
#include "controls/SegmentFace.h"
#include "platform/Twips.h"
#include "platform_gui/Colour.h"
#include "platform_gui/Faces.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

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

// The one-pixel outline a pen of one pixel draws around `r` (its right and bottom edges one
// pixel outside), made of fills so that it stays on whole pixels at any scale.
void outline(QPainter &p, const QRect &r, const QColor &colour)
{
    p.fillRect(QRect(r.left(), r.top(), r.width() + 1, 1), colour);
    p.fillRect(QRect(r.left(), r.top() + r.height(), r.width() + 1, 1), colour);
    p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 1), colour);
    p.fillRect(QRect(r.left() + r.width(), r.top() + 1, 1, r.height() - 1), colour);
}

// `glow`: the cells' dim digits in the glow look.
void drawCells(QPainter &p, const BoardModel &model, bool glow)
{
    // The dim digits are the unlit 8s of the cells' own face.
    const SegmentFace::Look dim{1, 0, bgrFromColour(kWindow), 0x282828, 0x282828};
    const int position = SegmentFace::positionSize(0).width();
    for (int cell = 1; cell <= model.cellsPerPage(); ++cell) {
        const QRect label = model.labelRect(cell);
        const QRect digits = model.degitRect(cell);
        const QRect both = label.united(digits);
        const QRect frame = both.adjusted(-3, -2, 3, 2);
        p.fillRect(frame, kWindow);
        p.fillRect(QRect(frame.left(), frame.top(), frame.width(), label.height() + 2), kBand);
        outline(p, frame, kFrame);
        for (int i = 0; i < model.digits; ++i) {
            const QPoint at = digits.topLeft() + QPoint(i * position, 0);
            if (glow)
                SegmentFace::paintGlowingGlyph(p, dim, u' ', at);
            else
                SegmentFace::paintGlyph(p, dim, u' ', at);
        }
    }
}

// The strip's window, a little larger than the strip itself.
QRect stripWindow(const BoardModel &model)
{
    return model.stripRect().adjusted(-2, -2, 2, 2);
}

// `glow`: black, as a matrix of LEDs is set in its panel.
void drawStripWindow(QPainter &p, const BoardModel &model, bool glow)
{
    const QRect window = stripWindow(model);
    p.fillRect(window, glow ? kGround : kStrip);
    outline(p, window.adjusted(-1, -1, 0, 0), glow ? kGround : kFrame.lighter(130));
}

// The captions of the margin, in the pen's colour.
void drawMargin(QPainter &p, const BoardModel &model)
{
    const QRect strip = model.stripRect();
    const int centre = strip.center().x() + 1;
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 16, true));
    const QString &above = model.panel.above;
    drawVertical(p, above, centre, strip.top() - int(above.size()) * 18 - 2, 18);
    drawVertical(p, model.panel.below, centre, strip.bottom() + 4, 18);

    // Between the margin and the grid: what the two lines of each cell mean.
    const QString &caption = model.panel.side;
    if (caption.isEmpty())
        return;
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 14, true));
    const int gridTop = model.labelRect(1).top();
    const int gridBottom = model.degitRect(model.cellsPerPage()).bottom();
    const int pitch = (gridBottom - gridTop) / int(caption.size());
    drawVertical(p, caption, (stripWindow(model).right() + model.labelRect(1).left()) / 2 + 1, gridTop, pitch);
}

void drawFooter(QPainter &p, const BoardModel &model)
{
    const int left = model.degitRect(1).left() - 3;
    const int right = model.degitRect(model.columns).right() + 3;
    const int ruleY = model.degitRect(model.cellsPerPage()).bottom() + 10;
    // Two pixels thick, the lower one on ruleY, from a pixel before `left` to `right`.
    if (model.panel.rule)
        p.fillRect(QRect(left - 1, ruleY - 1, right - left + 2, 2), p.pen().color());
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 16, true));
    p.drawText(QRect(left, ruleY + 6, right - left, 24), Qt::AlignCenter, model.panel.note);
}

// A paged board prints what its page range means just before it.
void drawPageCaption(QPainter &p, const BoardModel &model)
{
    if (!model.paged() || model.pageCaption.isEmpty())
        return;
    const QRect range = fromTwips(model.pageRange);
    p.setFont(Faces::pixelFont(QStringLiteral("ＭＳ ゴシック"), 14, true));
    const int width = p.fontMetrics().horizontalAdvance(model.pageCaption);
    p.drawText(QRect(range.left() - 6 - width, range.top(), width, range.height()),
               Qt::AlignRight | Qt::AlignVCenter, model.pageCaption);
}

// Everything printed on the film (captions, rule, note) in white on transparent, `scale`
// times larger.
QImage printLayer(const BoardModel &model, qreal scale)
{
    QImage print(LedLook::scaledSize(model.picture, scale), QImage::Format_ARGB32_Premultiplied);
    print.fill(Qt::transparent);
    QPainter p(&print);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    drawMargin(p, model);
    drawFooter(p, model);
    drawPageCaption(p, model);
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
void lay(QImage &picture, const BoardModel &model, const QImage &print, const QColor &ink, bool glow,
         qreal scale)
{
    QRegion cells;
    for (int cell = 1; cell <= model.cellsPerPage(); ++cell) {
        const QRect r = model.labelRect(cell).united(model.degitRect(cell)).adjusted(-3, -2, 4, 3);
        cells += QRectF(QPointF(r.topLeft()) * scale, QSizeF(r.size()) * scale).toAlignedRect();
    }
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
        const std::vector<int> halo = spread(print, int(std::lround(kRadius * scale)));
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

QImage builtInPanelPicture(const BoardModel &model, int backlight, qreal scale)
{
    scale = qBound(1.0, scale, LedLook::kMostGlowScale);
    const bool glowLook = scale > 1;
    QImage picture(LedLook::scaledSize(model.picture, scale), QImage::Format_RGB32);
    picture.fill(kGround);
    {
        QPainter p(&picture);
        p.scale(scale, scale);
        drawCells(p, model, glowLook);
        drawStripWindow(p, model, glowLook);
    }
    const bool lit = backlight == 1 || backlight == 2;
    lay(picture, model, printLayer(model, scale),
        lit ? colourFromBgr(kBacklightTints[size_t(backlight)]) : kPrint, lit, scale);
    return picture;
}
