/*
 * Works out where a board and its band go in a picture, and keeps that picture up to date by
 * redrawing just what changed. frameLayout() fixes the rectangles and scales; a FramePainter then
 * holds one frame image across calls. picture() draws the board at its own size, compares that
 * with the previous small drawing and hands the differing tiles to drawBoard(), which enlarges,
 * redraws or smoothly fits them. cover() lays a card over the frame and makes the next picture()
 * start afresh.
 */
#include "record/RideFrame.h"

#include "board/BoardDisplay.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// The board is compared with its last picture in tiles of this many pixels.
constexpr int kTile = 32;
// The glow look's halos reach this far (board pixels) beyond a lit dot or segment.
constexpr int kHaloReach = 2;

QRegion grown(const QRegion &region, int by, const QRect &within)
{
    QRegion result;
    for (const QRect &r : region)
        result += r.adjusted(-by, -by, by, by) & within;
    return result;
}

// Copies `part` of `small` into `frame` at `origin`, each pixel a square of `scale`.
void enlarge(const QImage &small, const QRect &part, QImage &frame, QPoint origin, int scale)
{
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(small.constScanLine(y)) + part.left();
        auto *row = reinterpret_cast<QRgb *>(frame.scanLine(origin.y() + y * scale)) + origin.x()
            + part.left() * scale;
        for (int x = 0; x < part.width(); ++x)
            for (int k = 0; k < scale; ++k)
                *row++ = from[x];
        // The first row was widened pixel by pixel; the others are copies of it. With scale 3 and
        // origin row 10, board row 2 fills frame rows 16 to 18.
        const size_t bytes = size_t(part.width()) * size_t(scale) * sizeof(QRgb);
        const uchar *first = frame.constScanLine(origin.y() + y * scale) + (origin.x() + part.left() * scale) * 4;
        for (int k = 1; k < scale; ++k)
            std::memcpy(frame.scanLine(origin.y() + y * scale + k) + (origin.x() + part.left() * scale) * 4,
                        first, bytes);
    }
}

} // namespace

QSize framePixels(FrameSize size)
{
    switch (size) {
    case FrameSize::Hd720:
        return {1280, 720};
    case FrameSize::Hd1080:
        return {1920, 1080};
    case FrameSize::Uhd4k:
        return {3840, 2160};
    case FrameSize::ByType:
    case FrameSize::Board:
        break;
    }
    // An empty size sends frameLayout() down its board's-size branch.
    return {};
}

FrameLayout frameLayout(QSize board, int bandHeight, FrameSize size, int scale, LedDrawing drawing,
                        bool anySize)
{
    FrameLayout layout;
    layout.anySize = anySize;
    const QSize video = framePixels(size);
    const QSize whole(board.width(), board.height() + bandHeight);
    if (video.isEmpty()) {
        const int k = std::max(1, scale);
        layout.frame = whole * k;
        layout.scale = layout.drawScale = k;
        layout.board = QRect(QPoint(0, 0), board * k);
        if (bandHeight > 0)
            layout.band = QRect(0, board.height() * k, board.width() * k, bandHeight * k);
        return layout;
    }
    // A 500 by 200 board with a band of 40 fits 1920 by 1080 at 3.84, the smaller of 3.84 and 4.5.
    // The pixel look floors that to 3: the board is 1500 by 600 at (210, 180), the band 120 high
    // at row 780. The tiny addend below keeps a quotient just under a whole number from losing a
    // full step.
    const qreal fits = std::min(qreal(video.width()) / whole.width(), qreal(video.height()) / whole.height());
    const bool glow = drawing == LedDrawing::Glow && !anySize;
    layout.frame = video;
    // The pixel look keeps whole scales, unless the board is larger than the frame.
    layout.scale = glow || anySize || fits < 1 ? fits : std::floor(fits + 1e-9);
    // An LED board 2400 wide shown at 0.8 is still drawn at 1, so drawScale differs from scale and
    // drawBoard() takes its smooth path.
    layout.drawScale = glow ? std::max<qreal>(1, layout.scale) : std::max(1, int(layout.scale));
    const QSize shown(std::min(video.width(), int(std::lround(board.width() * layout.scale))),
                      std::min(video.height(), int(std::lround(board.height() * layout.scale))));
    // The two heights are rounded separately and could together exceed the frame by a pixel; the
    // band gives way.
    const int bandShown = bandHeight > 0
        ? std::min(video.height() - shown.height(), int(std::lround(bandHeight * layout.scale)))
        : 0;
    const QPoint at((video.width() - shown.width()) / 2, (video.height() - shown.height() - bandShown) / 2);
    layout.board = QRect(at, shown);
    if (bandShown > 0)
        layout.band = QRect(at.x(), at.y() + shown.height(), shown.width(), bandShown);
    return layout;
}

FramePainter::FramePainter(const FrameLayout &layout)
    : m_layout(layout), m_frame(layout.frame, QImage::Format_RGB32)
{
    m_frame.fill(Qt::black);
}

const QImage &FramePainter::cover(const QImage &card)
{
    m_changed = QRect();
    if (!m_whole || card.cacheKey() != m_coverKey) {
        QPainter(&m_frame).drawImage(0, 0, card);
        m_changed = m_frame.rect();
    }
    m_coverKey = card.cacheKey();
    m_whole = true;
    // The card has painted over the band too, so its key is forgotten and the next picture() draws
    // it even if unchanged.
    m_bandKey = -1;
    return m_frame;
}

QRegion FramePainter::changed(const QImage &small)
{
    const QRect all = small.rect();
    // The size test also protects the comparison below, which would read past the end of m_small
    // if the board had grown.
    if (m_whole || m_small.size() != small.size())
        return all;
    QRegion parts;
    for (int top = 0; top < small.height(); top += kTile) {
        const int rows = std::min(kTile, small.height() - top);
        for (int left = 0; left < small.width(); left += kTile) {
            const int columns = std::min(kTile, small.width() - left);
            const size_t bytes = size_t(columns) * sizeof(QRgb);
            for (int y = top; y < top + rows; ++y) {
                if (std::memcmp(small.constScanLine(y) + left * 4, m_small.constScanLine(y) + left * 4, bytes) != 0) {
                    parts += QRect(left, top, columns, rows);
                    break;
                }
            }
        }
    }
    return parts;
}

void FramePainter::drawBoard(BoardDisplay &board, const QImage &small, const QRegion &parts)
{
    const FrameLayout &l = m_layout;
    const QPoint origin = l.board.topLeft();
    if (l.anySize) {
        QPainter p(&m_frame);
        board.drawPicture(p, l.board);
        m_changed |= l.board;
        return;
    }
    const bool glow = board.ledDrawing() == LedDrawing::Glow && l.drawScale > 1;
    const bool exact = l.drawScale == l.scale;
    // The pixel look (and any look at the board's own size): the board's pixels enlarged.
    if (exact && !glow) {
        for (const QRect &r : parts) {
            // With k 3 and the board at (210, 180), the tile at (32, 64) lands at (306, 372), 96
            // pixels square.
            const int k = int(l.drawScale);
            enlarge(small, r, m_frame, origin, k);
            m_changed |= QRect(origin + r.topLeft() * k, r.size() * k);
        }
        return;
    }
    // A light that changes inside a tile also alters its halo in the pixels around it, so the
    // parts are widened to take those in.
    const QRegion drawn = glow ? grown(parts, kHaloReach, small.rect()) : parts;
    if (exact) {
        // The lights drawn at the frame's own scale, into where the board lands.
        QPainter p(&m_frame);
        board.drawPicture(p, l.board, drawn);
        const QRectF r = drawn.boundingRect();
        // Taken from the rounded rectangle rather than l.scale, so that the reported part matches
        // where the pixels land.
        const qreal sx = qreal(l.board.width()) / small.width(), sy = qreal(l.board.height()) / small.height();
        m_changed |= QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy)
                         .toAlignedRect() & l.board;
        return;
    }
    // Drawn at a whole scale and fitted: the parts drawn anew, then the frame's pixels over
    // them made again from the whole drawing, so that the seams sample their neighbours.
    const QSize large = small.size() * int(l.drawScale);
    // m_large is kept between calls and only patched. A new one still gets filled completely,
    // because a board of a new size makes changed() return all of it.
    if (m_large.size() != large) {
        m_large = QImage(large, QImage::Format_RGB32);
        m_large.fill(Qt::black);
    }
    {
        QPainter p(&m_large);
        board.drawPicture(p, m_large.rect(), drawn);
    }
    const qreal sx = qreal(l.board.width()) / small.width(), sy = qreal(l.board.height()) / small.height();
    // The margin of 2 takes in frame pixels just outside a part whose smooth sampling still
    // reaches into it.
    QRegion out;
    for (const QRect &r : drawn)
        out += QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy)
                   .toAlignedRect()
                   .adjusted(-2, -2, 2, 2)
               & l.board;
    QPainter p(&m_frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRegion(out);
    p.drawImage(QRectF(l.board), m_large);
    m_changed |= out.boundingRect();
}

const QImage &FramePainter::picture(BoardDisplay &board, const QImage &band)
{
    QImage small(board.pictureSize(), QImage::Format_RGB32);
    small.fill(Qt::black);
    {
        QPainter p(&small);
        board.drawPicture(p, small.rect());
    }
    m_changed = QRect();
    if (m_whole) {
        // Clears what a card left around the board; the band, its key being -1 by then, is drawn
        // again below.
        m_frame.fill(Qt::black);
        m_changed = m_frame.rect();
    }
    m_coverKey = -1;
    const QRegion parts = changed(small);
    if (!parts.isEmpty())
        drawBoard(board, small, parts);
    m_small = std::move(small);
    m_whole = false;
    // cacheKey() changes when an image's contents are altered, so a caller that passes the same
    // unmodified QImage again costs no drawing here.
    if (!m_layout.band.isEmpty() && !band.isNull() && band.cacheKey() != m_bandKey) {
        m_bandKey = band.cacheKey();
        QPainter(&m_frame).drawImage(m_layout.band.topLeft(), band);
        m_changed |= m_layout.band;
    }
    return m_frame;
}
