#pragma once

#include <QString>

// Byte-wise string functions over the CP932 form of a text, as the stop-name strip
// uses them to cut a name into 2-byte cells.

// Number of bytes of the text's CP932 form.
int LenB_ASCII(const QString &text);

// `count` bytes of the CP932 form from the 1-based byte `start`, decoded back to text.
// Fewer bytes are returned at the end of the text and an empty text past it; a slice
// that cuts a double-byte character decodes to whatever those bytes read as.
QString MidB_ASCII(const QString &text, int start, int count);
