#include "controls/ChimeiLayout.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <array>

namespace ChimeiLayout {

namespace {

struct StillLayout
{
    int firstOffset;
    int pitch;
};

// Names of up to six cells stand still, centred in the viewport; index = cell count.
constexpr std::array<StillLayout, 7> kStillLayouts{{
    {0, 0},   // nothing to show
    {80, 0},
    {48, 64}, // two cells with Mode 2; other modes spread them wider (below)
    {16, 64},
    {8, 48},
    {4, 38},
    {0, 32},
}};
constexpr StillLayout kTwoCellsWide{32, 96};

enum class Treatment { Vertical, GothicNudge, Turned, CornerMark, SmallKana };

struct CharClass
{
    QStringView characters;
    Treatment treatment;
};

// Characters that are not drawn as they stand, one row per class. The long-vowel bar becomes
// a vertical stroke; 申 and 山 sit one dot left of centre in the Gothic face; brackets,
// arrows, the wave dash and the dashes turn a quarter turn into their vertical forms; the
// small punctuation marks and the small kana move to the upper right, where vertical
// writing has them.
constexpr CharClass kCharClasses[] = {
    {u"ー", Treatment::Vertical},
    {u"申山", Treatment::GothicNudge},
    {u"（）『』〔〕「」［］＜＞｛｝〈〉《》【】～＝→←⇒⇔", Treatment::Turned},
    {u"ｰ－―‐", Treatment::Turned},
    {u"。、", Treatment::CornerMark},
    {u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ", Treatment::SmallKana},
};

constexpr QStringView kVerticalBar = u"丨";
constexpr int kCornerShift = 10;
constexpr int kSmallKanaRight = 2;
constexpr int kSmallKanaUp = 3;
constexpr int kCanvasSize = 16;
constexpr int kHalfWidth = kCanvasSize / 2;

bool halfWidth(QStringView character)
{
    return Cp932::encodeChar(character).size() == 1;
}

// The half-width voiced and semi-voiced sound marks, ﾞ and ﾟ.
bool soundMark(QStringView character)
{
    return character == u"\uFF9E" || character == u"\uFF9F";
}

// Signed forms of the CP932 code boundaries the face rules use.
constexpr qint16 kFirstKanji = qint16(0x889F);
constexpr qint16 kFirstFullWidthAlnum = qint16(0x824F);
constexpr qint16 kLastFullWidthAlnum = qint16(0x829A);

} // namespace

CellLayout cellLayout(int cells, qint16 mode)
{
    if (cells >= int(kStillLayouts.size()))
        return {0, kCellPitch, kCellPitch * std::min(cells, kMaxCells), true};
    const StillLayout still = (cells == 2 && mode != 2) ? kTwoCellsWide
                                                        : kStillLayouts[size_t(std::max(cells, 0))];
    return {still.firstOffset, still.pitch, kViewportHeight, false};
}

QStringList cellTexts(const QString &name)
{
    QStringList texts;
    const auto characterAt = [&name](qsizetype at) {
        return at < name.size() ? QStringView(name).mid(at, Cp932::codePointLength(name, at)) : QStringView();
    };
    qsizetype i = 0;
    while (i < name.size() && texts.size() < kMaxCells) {
        const QStringView character = characterAt(i);
        i += character.size();
        if (halfWidth(character) && i < name.size()) {
            const QStringView next = characterAt(i);
            const qsizetype nextLen = next.size();
            // A kana keeps its sound mark: the character stands alone rather than leave the
            // next cell beginning with a mark (ｽﾎﾟｰﾂ is ｽ, ﾎﾟ, ｰﾂ).
            const bool splitsAMark = !soundMark(next) && soundMark(characterAt(i + nextLen));
            if (halfWidth(next) && !splitsAMark) {
                texts.append(character.toString() + next.toString());
                i += nextLen;
                continue;
            }
        }
        texts.append(character.toString());
    }
    return texts;
}

ChimeiPlan planChimei(const QString &name, qint16 mode)
{
    ChimeiPlan plan;
    plan.texts = cellTexts(name);
    plan.cells = int(plan.texts.size());
    plan.layout = cellLayout(plan.cells, mode);
    return plan;
}

GlyphRule glyphRule(const QString &character, qint16 fontMode)
{
    const auto rule = std::find_if(
        std::begin(kCharClasses), std::end(kCharClasses), [&](const CharClass &c) {
            return character.size() == 1 && c.characters.contains(character.at(0));
        });
    if (rule == std::end(kCharClasses))
        return {character};
    switch (rule->treatment) {
    case Treatment::Vertical:
        return {kVerticalBar.toString()};
    case Treatment::GothicNudge:
        return {character, (fontMode == 0 || fontMode == 2) ? 1 : 0};
    case Treatment::Turned:
        return {character, 0, 0, true};
    case Treatment::CornerMark:
        return {character, kCornerShift, -kCornerShift};
    case Treatment::SmallKana:
        return {character, kSmallKanaRight, -kSmallKanaUp};
    }
    return {character};
}

QList<GlyphPiece> cellPieces(const QString &cell, qint16 fontMode)
{
    QList<GlyphPiece> pieces;
    int left = 0;
    for (qsizetype i = 0; i < cell.size() && left < kCanvasSize;) {
        const qsizetype len = Cp932::codePointLength(cell, i);
        const QString character = cell.mid(i, len);
        i += len;
        const int width = halfWidth(character) ? kHalfWidth : kCanvasSize;
        pieces.append({glyphRule(character, fontMode), left, width});
        left += width;
    }
    // A half-width character alone in its cell stands in the middle.
    if (pieces.size() == 1 && pieces.first().boxWidth == kHalfWidth)
        pieces.first().boxLeft = (kCanvasSize - kHalfWidth) / 2;
    return pieces;
}

QPoint turnedPixel(const GlyphPiece &piece, int a, int b)
{
    // About the box's centre (cx, cy), pixel centres at +0.5: a - cx -> row, cy - b -> column.
    const int cx2 = 2 * piece.boxLeft + piece.boxWidth;   // twice the centre
    const int cy2 = kCanvasSize;
    return {(cx2 + cy2) / 2 - 1 - b, a - (cx2 - cy2) / 2};
}

qint16 firstCharCode(const QString &cell)
{
    if (cell.isEmpty())
        return 0;
    const qsizetype len = Cp932::codePointLength(cell, 0);
    const QByteArray bytes = Cp932::encode(cell.left(len));
    if (bytes.size() == 1)
        return qint16(quint8(bytes.at(0)));
    if (bytes.size() >= 2)
        return qint16((quint8(bytes.at(0)) << 8) | quint8(bytes.at(1)));
    return 0;
}

DotFace faceFor(qint16 fontMode, const QString &cell)
{
    const qint16 k = firstCharCode(cell);
    switch (fontMode) {
    case 1:
        return DotFace::Mincho;
    case 2:
        return k < kFirstKanji ? DotFace::Mincho : DotFace::Gothic;
    case 3:
        return k < kFirstKanji ? DotFace::Gothic : DotFace::Mincho;
    case 4:
        return (k >= kFirstFullWidthAlnum && k <= kLastFullWidthAlnum) ? DotFace::Gothic
                                                                       : DotFace::Mincho;
    default:
        return DotFace::Gothic;
    }
}

} // namespace ChimeiLayout
