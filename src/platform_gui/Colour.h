#pragma once

#include <QColor>

// Colours are kept as 32-bit RGB values with red in the low byte (0x00BBGGRR), the form
// the settings file stores.
inline QColor colourFromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline quint32 bgrFromColour(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}
