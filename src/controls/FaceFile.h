#pragma once

#include <QByteArray>
#include <QString>

// A bitmap face file read whole into memory, inflated when it is gzip-compressed (as
// Debian installs the PCF faces). FreeType reading a compressed file itself inflates it
// again from the start for every glyph it seeks, some milliseconds a character.
namespace FaceFile {

// Limits that no face file comes near: a bigger file, or one inflating past the limit,
// is refused as unreadable.
constexpr qint64 kMaxFileBytes = 32 << 20;
constexpr qint64 kMaxInflatedBytes = 64 << 20;

// The face's bytes; empty when the file is missing, too large or not whole.
QByteArray read(const QString &path);

// `bytes` inflated when they are gzip data (from the magic bytes on), else as they are;
// empty when the gzip data are cut short, damaged or inflate past kMaxInflatedBytes.
QByteArray inflated(const QByteArray &bytes);

} // namespace FaceFile
