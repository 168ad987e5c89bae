#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

// The 256 colours of an animated GIF and the mapping of BGRA pixels onto them. The board
// shows few colours: the palette is a 6 x 6 x 6 colour cube plus the commonest colours of
// the first picture; every pixel goes to the entry nearest its colour, looked up by the
// colour's 15-bit value and remembered.
class GifPalette
{
public:
    GifPalette();

    // Writes the palette indices of a `width` x `height` BGRA picture into `indices`
    // (rows `indexStride` apart) and the palette (0xAARRGGBB) into `palette`.
    void convert(const uchar *bgra, qsizetype stride, int width, int height, uint8_t *indices,
                 int indexStride, quint32 *palette);

private:
    void chooseColours(const uchar *bgra, qsizetype stride, int width, int height);
    uint8_t nearest(quint32 rgb) const;

    bool m_chosen = false;
    std::array<quint32, 256> m_colours{};
    int m_count = 0;
    std::vector<int16_t> m_lookup; // by 15-bit colour; -1 = not looked up yet
};
