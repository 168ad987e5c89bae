/*
 * Maps pictures onto a fixed palette of 256 colours. The constructor fills in the colour cube, the
 * first convert() adds that picture's commonest colours, and from then on the palette stays as it
 * is. That is what lets m_lookup keep its answers from one picture to the next.
 */
#include "video/encoder/GifPalette.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int kCubeSteps = 6;
// 216 entries, which leaves 40 for the picture's own colours.
constexpr int kCubeSize = kCubeSteps * kCubeSteps * kCubeSteps;

quint32 rgbOf(const uchar *pixel)
{
    return quint32(pixel[2]) << 16 | quint32(pixel[1]) << 8 | pixel[0];
}

int key15(quint32 rgb)
{
    // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed as 0x7E08.
    return int((rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x03E0) | (rgb >> 3 & 0x001F));
}

int distance(quint32 a, quint32 b)
{
    const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    // No square root, as only the order matters. The largest value, 9 * 255 * 255 = 585225, fits
    // an int.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

GifPalette::GifPalette() : m_lookup(1 << 15, -1)
{
    for (int r = 0; r < kCubeSteps; ++r)
        for (int g = 0; g < kCubeSteps; ++g)
            for (int b = 0; b < kCubeSteps; ++b)
                m_colours[size_t(m_count++)] = quint32(r * 51) << 16 | quint32(g * 51) << 8
                                               | quint32(b * 51);
}

void GifPalette::chooseColours(const uchar *bgra, qsizetype stride, int width, int height)
{
    std::unordered_map<quint32, int> counts;
    for (int y = 0; y < height; ++y) {
        const uchar *row = bgra + y * stride;
        for (int x = 0; x < width; ++x)
            ++counts[rgbOf(row + 4 * x)];
    }
    std::vector<std::pair<int, quint32>> byCount;
    byCount.reserve(counts.size());
    for (const auto &[rgb, count] : counts)
        byCount.emplace_back(count, rgb);
    // Commonest first; equal counts go by the higher colour value, so the result does not depend
    // on the map's order.
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    for (const auto &[count, rgb] : byCount) {
        if (m_count == int(m_colours.size()))
            break;
        // A colour the cube already has takes no second entry.
        if (std::find(m_colours.begin(), m_colours.begin() + m_count, rgb)
            == m_colours.begin() + m_count)
            m_colours[size_t(m_count++)] = rgb;
    }
    m_chosen = true;
}

uint8_t GifPalette::nearest(quint32 rgb) const
{
    int best = 0;
    int bestDistance = distance(rgb, m_colours[0]);
    for (int i = 1; i < m_count; ++i) {
        const int d = distance(rgb, m_colours[size_t(i)]);
        // On a tie the lower index wins, so a cube entry goes before an added one.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return uint8_t(best);
}

void GifPalette::convert(const uchar *bgra, qsizetype stride, int width, int height,
                         uint8_t *indices, int indexStride, quint32 *palette)
{
    if (!m_chosen)
        chooseColours(bgra, stride, width, height);
    // Each colour is looked up by its 15-bit value once, and the entry found is kept.
    for (int y = 0; y < height; ++y) {
        const uchar *row = bgra + y * stride;
        uint8_t *out = indices + y * indexStride;
        for (int x = 0; x < width; ++x) {
            const quint32 rgb = rgbOf(row + 4 * x);
            // Colours that share a key share the entry found for the first of them: after
            // 0x000000, 0x070707 gets black's index too.
            int16_t &slot = m_lookup[size_t(key15(rgb))];
            if (slot < 0)
                slot = nearest(rgb);
            out[x] = uint8_t(slot);
        }
    }
    // Entries beyond m_count are still zero and come out as opaque black.
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | m_colours[size_t(i)];
}
