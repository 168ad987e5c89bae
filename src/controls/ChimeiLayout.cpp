#include "controls/ChimeiLayout.h"

#include "platform/ByteString.h"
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

enum class Treatment { Vertical, GothicNudge, Transposed, CornerMark };

struct CharRule
{
    QStringView text;
    Treatment treatment;
};

// Cell texts that are not drawn as they stand. Brackets, arrows and the like turn into their
// vertical forms by transposing; the long-vowel bar becomes a vertical stroke; the two small
// punctuation marks move from the lower left to the upper right, where vertical writing has
// them; 申 and 山 sit one dot left of centre in the Gothic face.
constexpr CharRule kCharRules[] = {
    {u"ー", Treatment::Vertical},
    {u"申", Treatment::GothicNudge}, {u"山", Treatment::GothicNudge},
    {u"（", Treatment::Transposed}, {u"）", Treatment::Transposed},
    {u"『", Treatment::Transposed}, {u"』", Treatment::Transposed},
    {u"〔", Treatment::Transposed}, {u"〕", Treatment::Transposed},
    {u"「", Treatment::Transposed}, {u"」", Treatment::Transposed},
    {u"［", Treatment::Transposed}, {u"］", Treatment::Transposed},
    {u"＜", Treatment::Transposed}, {u"＞", Treatment::Transposed},
    {u"｛", Treatment::Transposed}, {u"｝", Treatment::Transposed},
    {u"〈", Treatment::Transposed}, {u"〉", Treatment::Transposed},
    {u"《", Treatment::Transposed}, {u"》", Treatment::Transposed},
    {u"【", Treatment::Transposed}, {u"】", Treatment::Transposed},
    {u"～", Treatment::Transposed}, {u"＝", Treatment::Transposed},
    {u"→", Treatment::Transposed}, {u"←", Treatment::Transposed},
    {u"⇒", Treatment::Transposed}, {u"⇔", Treatment::Transposed},
    {u"。", Treatment::CornerMark}, {u"、", Treatment::CornerMark},
};

constexpr QStringView kVerticalBar = u"丨";
constexpr int kCornerShift = 10;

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

ChimeiPlan planChimei(const QString &name, qint16 mode)
{
    ChimeiPlan plan;
    plan.bytes = LenB_ASCII(name);
    plan.cells = std::min(plan.bytes / 2, kMaxCells);
    plan.layout = cellLayout(plan.cells, mode);

    // Every slice that holds a byte; with an odd length the last one is a single byte.
    const int sliceCount = plan.bytes / 2 > kMaxCells ? kMaxCells : (plan.bytes + 1) / 2;
    // Every character is at least one byte (a surrogate pair, two QChars, at least one), so the
    // slices lie within the first 4 * sliceCount QChars; cutting from that head gives the same
    // bytes without encoding a huge name again for every slice.
    const QString head = name.left(4 * qsizetype(sliceCount) + 2);
    plan.slices.reserve(sliceCount);
    for (int i = 1; i <= sliceCount; ++i)
        plan.slices.append(MidB_ASCII(head, 2 * i - 1, 2));
    return plan;
}

GlyphRule glyphRule(const QString &cell, qint16 fontMode)
{
    const auto rule = std::find_if(std::begin(kCharRules), std::end(kCharRules),
                                   [&](const CharRule &r) { return r.text == cell; });
    if (rule == std::end(kCharRules))
        return {cell};
    switch (rule->treatment) {
    case Treatment::Vertical:
        return {kVerticalBar.toString()};
    case Treatment::GothicNudge:
        return {cell, (fontMode == 0 || fontMode == 2) ? 1 : 0};
    case Treatment::Transposed:
        return {cell, 0, 0, true};
    case Treatment::CornerMark:
        return {cell, kCornerShift, -kCornerShift};
    }
    return {cell};
}

qint16 firstCharCode(const QString &cell)
{
    if (cell.isEmpty())
        return 0;
    const qsizetype len = (cell.at(0).isHighSurrogate() && cell.size() > 1) ? 2 : 1;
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
