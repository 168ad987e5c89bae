/*
 * Classifies and converts kana one UTF-16 unit at a time, using fixed code ranges and a table of
 * vowel rows; no state is kept between calls.
 */
#include "announce/Kana.h"

namespace Kana {

namespace {

bool isHiragana(char16_t c)
{
    return c >= 0x3041 && c <= 0x3096;
}

bool isKatakana(char16_t c)
{
    return c >= 0x30A1 && c <= 0x30FA;
}

// The katakana of each vowel row; small kana count with their row.
const char16_t *const kRows[] = {
    u"アカガサザタダナハバパマヤラワァャヮ",
    u"イキギシジチヂニヒビピミリヰィ",
    u"ウクグスズツヅヌフブプムユルゥュヴ",
    u"エケゲセゼテデネヘベペメレヱェ",
    u"オコゴソゾトドノホボポモヨロヲォョ",
};
constexpr char16_t kVowels[] = u"aiueo";

} // namespace

QString toKatakana(QStringView text)
{
    // Each hiragana sits 0x60 below its katakana: ぼ (U+307C) becomes ボ (U+30DC).
    QString out = text.toString();
    for (QChar &c : out)
        if (isHiragana(c.unicode()))
            c = QChar(c.unicode() + 0x60);
    return out;
}

char16_t vowelOf(QChar katakana)
{
    // The row number also indexes kVowels, so both tables must keep one order: キ is in row 1 and
    // gives 'i'. Hiragana is not in the rows and gives 0.
    for (int row = 0; row < 5; ++row)
        for (const char16_t *k = kRows[row]; *k; ++k)
            if (*k == katakana.unicode())
                return kVowels[row];
    return 0;
}

bool isReading(QStringView text)
{
    // The loop below accepts spaces, so blank text has to be refused first.
    if (text.trimmed().isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isHiragana(u) && !isKatakana(u) && u != u'ー' && u != u'・' && u != u' ' && u != 0x3000)
            return false;
    }
    return true;
}

} // namespace Kana
