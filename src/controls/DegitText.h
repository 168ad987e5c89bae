#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// What a digit control lights for a value: the zero rule, zero fill, trailing blanks and
// the cut to the number of positions, each a small function over the value, applied in
// that order at drawing time. The value itself is never changed.
namespace DegitText {

// The number a value reads as: a number, or a text that reads as a decimal number
// (surrounding blanks allowed). Empty texts and other texts read as no number.
std::optional<double> numeric(const QVariant &value);

// The text a value shows: a number in decimal, a text as it is.
QString text(const QVariant &value);

// The zero rule of `zeroMode`:
//   0  0 or empty text -> empty text (nothing lit)
//   1  0 or empty text -> the number 0
//   2  -1 -> the number 0; otherwise 0 -> empty text
//   3  -1, 0 or empty text -> the number 0
// Any other mode leaves the value as it is.
QVariant applyZeroMode(const QVariant &value, int zeroMode);

// A numeric value rounded to a whole number and padded with zeros to at least
// `fillZero` digits after its sign (2: 5 -> "05", -5 -> "-05"). A `fillZero` of 0 or a
// value that is not numeric leaves the value as it is; a negative one only rounds.
QVariant applyFillZero(const QVariant &value, int fillZero);

// `shift` blanks after the text, so the characters move left by that many positions.
QString applyShift(const QString &text, int shift);

// Everything above, then the rightmost `keta` characters: what the positions show,
// right-aligned (a space leaves its position unlit).
QString litText(const QVariant &value, int zeroMode, int fillZero, int shift, int keta);

} // namespace DegitText
