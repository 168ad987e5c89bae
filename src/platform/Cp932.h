#pragma once

#include <QByteArray>
#include <QString>

// Shift-JIS (code page 932) is the text encoding of every data file the program reads
// or writes. Conversion goes through Qt's ICU-backed "windows-31j" codec.
namespace Cp932 {

// The CP932 bytes of a text. A character without a CP932 form becomes the converter's
// substitute (the bytes FC FC for most), so a text that must come back as written is checked
// with canEncode() first.
QByteArray encode(const QString &text);

// The text that CP932 bytes read as, never a failure: an unassigned double-byte code becomes
// U+FFFD, a byte that starts no character the control character U+001A (SUB).
QString decode(const QByteArray &bytes);

// True when the bytes are well-formed CP932 text: no stray byte, no lead byte without its
// trail byte and no unassigned code.
bool isValid(const QByteArray &bytes);

// True when every character of the text has a CP932 form (it survives a round trip).
bool canEncode(const QString &text);

// The CP932 bytes of one character (a code point: one QChar or a surrogate pair): one byte for
// a half-width character, two for a full-width one, none when it has no CP932 form.
QByteArray encodeChar(QStringView character);

// The length in QChars of the code point that starts at `at`: 2 for a surrogate pair, else 1.
// Walking a text by these lengths hands encodeChar one character at a time.
inline qsizetype codePointLength(QStringView text, qsizetype at)
{
    return (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
}

// The JIS X 0208 row/cell word (0x2121 ...) of a CP932 double-byte code, or 0 when the code
// lies outside the JIS X 0208 layout (IBM extensions, user-defined area).
uint jisFromSjis(uint lead, uint trail);

// True when a character with a CP932 form belongs to Shift_JIS proper: a single byte (JIS X
// 0201), or a double byte of JIS X 0208 (rows 1-8 and 16-84). CP932's own extensions (NEC
// row 13 such as ①, the NEC- and IBM-selected kanji such as 髙, the user-defined area) are not.
bool inShiftJis(QStringView character);

// Index of the first character without a CP932 form, or -1 when there is none.
qsizetype firstUnencodable(const QString &text);

} // namespace Cp932
