/*
 * Turns the JSON text of a board model into a BoardModel, refusing values that break the format's
 * rules. The two functions at the end hand `model` to the document readers of JsonRules; `model`
 * settles the kind and the version, then fills one BoardModel key by key through the helpers above
 * it. The order of the keys matters, because later checks read fields that earlier steps stored:
 * the board's size comes first, then the grid, then the places on the board and the paging. The
 * code after a call of `invalid` counts on that call not returning.
 */
#include "boardmodel/BoardModelFile.h"

#include "platform/JsonRules.h"
#include "platform/Twips.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>

using namespace BoardModelLimits;
using namespace JsonRules;

namespace {

// `N` integers in an array, each in its range; `shape` ("[x, y]") names them when the count
// is wrong.
template <std::size_t N>
std::array<int, N> integers(const QJsonValue &v, const QString &shape, const std::array<Range, N> &ranges)
{
    const QJsonArray a = array(v, qsizetype(N));
    // The count must be exact before the loop runs: it reads N elements, and `out` starts
    // uninitialised, so a shorter array must not get past here.
    if (a.size() != qsizetype(N))
        invalid(QStringLiteral("%1 の %2 個の整数です").arg(shape).arg(N));
    std::array<int, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = at(QStringLiteral("[%1]").arg(i), [&] { return integer(a[qsizetype(i)], ranges[i].min, ranges[i].max); });
    return out;
}

QString id(const QJsonValue &v)
{
    // An empty string must not get past this call, since the check below reads s[0].
    const QString s = string(v, kMaxIdLength, false);
    // Compared with plain ASCII ranges, so full-width and accented letters are refused as well as
    // capitals: "standard" and "a-1" pass, "_a" and "Standard" do not.
    auto lowerOrDigit = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); };
    bool ok = lowerOrDigit(s[0]);
    for (QChar c : s)
        ok = ok && (lowerOrDigit(c) || c == u'_' || c == u'-');
    if (!ok)
        invalid(QStringLiteral("「%1」は英小文字か数字で始まり、英小文字・数字・「_」・「-」だけでできた名前ではありません")
                    .arg(s));
    return s;
}

// A rectangle [x, y, width, height] in twips, at least a pixel each way.
QRect rect(const QJsonValue &v)
{
    // These are the limits for boards in general; whether the rectangle lies on this model's own
    // board is for boardRect to check.
    const auto n = integers<4>(v, QStringLiteral("[x, y, 幅, 高さ]"),
                               {{{0, kMaxBoardWidth},
                                 {0, kMaxBoardHeight},
                                 {kTwipsPerPixel, kMaxBoardWidth},
                                 {kTwipsPerPixel, kMaxBoardHeight}}});
    return QRect(n[0], n[1], n[2], n[3]);
}

// Refuses `what`, a rectangle in pixels, unless it lies on the board.
void onBoard(const BoardModel &m, const QRect &pixels, const QString &what)
{
    // Needs m.board to be set already. A rectangle flush with the edge still fits: on a board 100
    // pixels wide, x 90 with width 10 ends at pixel 99 and passes, while width 11 is refused.
    const QSize board = m.boardPixels();
    if (!QRect(QPoint(0, 0), board).contains(pixels))
        invalid(QStringLiteral("%1（%2, %3 から %4 × %5 ピクセル）が盤（%6 × %7 ピクセル）からはみ出します")
                    .arg(what)
                    .arg(pixels.x())
                    .arg(pixels.y())
                    .arg(pixels.width())
                    .arg(pixels.height())
                    .arg(board.width())
                    .arg(board.height()));
}

// A rectangle in twips that lies on the board.
QRect boardRect(const QJsonValue &v, const BoardModel &m)
{
    const QRect r = rect(v);
    // The check is made in pixels, but the rectangle goes back in twips, the unit BoardModel
    // keeps.
    onBoard(m, fromTwips(r), QStringLiteral("四角"));
    return r;
}

// The places of `count` columns or rows: an array of that many integers up to `max`, or
// {"first": N, "pitch": P} for evenly spaced ones (first + i × pitch).
std::vector<int> places(const QJsonValue &v, int count, const char *countKey, int max)
{
    std::vector<int> out;
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        onlyKeys(o, {u"first", u"pitch"});
        const int first = req(o, u"first", [&](const QJsonValue &f) { return integer(f, 0, max); });
        const int pitch = req(o, u"pitch", [&](const QJsonValue &p) { return integer(p, 1, max); });
        // With first 300, pitch 600 and three columns the places are 300, 900 and 1500. The limits
        // above hold for first and pitch separately, not for these sums; `grid` finds a cell that
        // runs off the board once its rectangles are known.
        for (int i = 0; i < count; ++i)
            out.push_back(first + i * pitch);
        return out;
    }
    if (!v.isArray())
        invalid(QStringLiteral("配列 […] か {\"first\": …, \"pitch\": …} ではありません"));
    const QJsonArray a = v.toArray();
    if (a.size() != count)
        invalid(QStringLiteral("%1 個あります。%2 が %3 なので %3 個要ります")
                    .arg(a.size())
                    .arg(QLatin1StringView(countKey))
                    .arg(count));
    for (int i = 0; i < count; ++i)
        out.push_back(at(QStringLiteral("[%1]").arg(i), [&] { return integer(a[i], 0, max); }));
    return out;
}

// The names of the fare digits' keys: grid.digitLeft, grid.digitTop, grid.digitHeight and
// info.digit. Files of version 1 spelt them "degit…", and are read as they were written.
struct DigitKeys
{
    const char16_t *left;
    const char16_t *top;
    const char16_t *height;
    const char16_t *info;
};
constexpr int kVersion = 2;
constexpr DigitKeys kDigitKeys{u"digitLeft", u"digitTop", u"digitHeight", u"digit"};
// The two spellings differ in these four keys alone; the other keys are the same in both versions.
constexpr DigitKeys kVersion1DigitKeys{u"degitLeft", u"degitTop", u"degitHeight", u"degit"};

void grid(const QJsonValue &v, BoardModel &m, const DigitKeys &digit)
{
    const QJsonObject o = object(v);
    // The digit keys of the file's own version are the ones let through, so a file cannot mix the
    // two spellings.
    onlyKeys(o, {u"rows", u"columns", digit.left, u"labelLeft", u"labelTop", digit.top, u"cellWidth",
                 u"labelHeight", digit.height, u"digits"});
    // Rows and columns are read before the places, which need them as their counts. Their minimum
    // of 1 also keeps the division by cellsPerPage() in `paging` from dividing by zero.
    m.rows = req(o, u"rows", [](const QJsonValue &n) { return integer(n, 1, kMaxRows); });
    m.columns = req(o, u"columns", [](const QJsonValue &n) { return integer(n, 1, kMaxColumns); });
    // Each factor may be within its own range and the product still too large: 150 cells on a page
    // pass, 151 do not.
    if (m.cellsPerPage() > kMaxBoardTickets)
        invalid(QStringLiteral("%1 × %2 = %3 コマは多すぎます（%4 コマまで）")
                    .arg(m.rows)
                    .arg(m.columns)
                    .arg(m.cellsPerPage())
                    .arg(kMaxBoardTickets));
    auto columnPlaces = [&](const QJsonValue &p) { return places(p, m.columns, "columns", kMaxBoardWidth); };
    auto rowPlaces = [&](const QJsonValue &p) { return places(p, m.rows, "rows", kMaxBoardHeight); };
    m.degitLeft = req(o, digit.left, columnPlaces);
    m.labelLeft = req(o, u"labelLeft", columnPlaces);
    m.labelTop = req(o, u"labelTop", rowPlaces);
    m.degitTop = req(o, digit.top, rowPlaces);
    auto height = [](const QJsonValue &h) { return integer(h, kMinCellHeight, kMaxCellHeight); };
    m.cellWidth = req(o, u"cellWidth", [](const QJsonValue &w) { return integer(w, kMinCellWidth, kMaxCellWidth); });
    m.labelHeight = req(o, u"labelHeight", height);
    m.degitHeight = req(o, digit.height, height);
    m.digits = req(o, u"digits", [](const QJsonValue &d) { return integer(d, 1, kMaxDigits); });
    // Every page puts its cells in the places of the first.
    for (int cell = 1; cell <= m.cellsPerPage(); ++cell) {
        // Runs after all the places and sizes are stored, because the rectangles are worked out
        // from them. The label and the digits are checked separately so that the message names the
        // cell and which of the two sticks out.
        onBoard(m, m.labelRect(cell), QStringLiteral("%1 番のコマの整理券番号").arg(cell));
        onBoard(m, m.degitRect(cell), QStringLiteral("%1 番のコマの運賃").arg(cell));
    }
}

BoardModel::Panel panel(const QJsonValue &v)
{
    // Every key is optional: one left out keeps the default of BoardModel::Panel, an empty text or
    // no rule, so an empty object equals no panel at all.
    const QJsonObject o = object(v);
    onlyKeys(o, {u"above", u"below", u"side", u"note", u"rule"});
    BoardModel::Panel p;
    optional(o, u"above", [&](const QJsonValue &t) { p.above = string(t, kMaxCaptionLength); });
    optional(o, u"below", [&](const QJsonValue &t) { p.below = string(t, kMaxCaptionLength); });
    optional(o, u"side", [&](const QJsonValue &t) { p.side = string(t, kMaxCaptionLength); });
    optional(o, u"note", [&](const QJsonValue &t) { p.note = string(t, kMaxNoteLength); });
    optional(o, u"rule", [&](const QJsonValue &r) { p.rule = boolean(r); });
    return p;
}

void paging(const QJsonValue &v, BoardModel &m)
{
    // Must run after `grid`, whose cell count sets the limit on the pages, and after the board's
    // size, which the range rectangle is checked against.
    const QJsonObject o = object(v);
    onlyKeys(o, {u"pages", u"seconds", u"range", u"caption"});
    // The pages that the most tickets a route can have fill; a page past them would never
    // show a ticket.
    const int most = (kMaxBoardTickets + m.cellsPerPage() - 1) / m.cellsPerPage();
    // The limit is rounded up so that a partly filled last page counts: 60 cells a page give (150
    // + 59) / 60 = 3 pages, and 150 cells give 1.
    m.pages = req(o, u"pages", [&](const QJsonValue &p) {
        // Compared as a double before the integer check, so a number too large for an int gets
        // this fuller message too. Numbers below 1 and values that are not numbers go on to
        // integer().
        if (p.isDouble() && p.toDouble() > most)
            invalid(QStringLiteral("%1 は 1〜%2 の外です（1 ページ %3 コマなら整理券 %4 枚が %2 ページに収まり、"
                                   "%5 ページ目に出る整理券はありません）")
                        .arg(p.toDouble())
                        .arg(most)
                        .arg(m.cellsPerPage())
                        .arg(kMaxBoardTickets)
                        .arg(most + 1));
        return integer(p, 1, most);
    });
    m.pageSeconds = req(o, u"seconds", [](const QJsonValue &s) { return integer(s, 1, kMaxPageSeconds); });
    m.pageRange = req(o, u"range", [&](const QJsonValue &r) { return boardRect(r, m); });
    optional(o, u"caption", [&](const QJsonValue &c) { m.pageCaption = string(c, kMaxCaptionLength); });
}

BoardModel::Lcd lcd(const QJsonValue &v)
{
    const QJsonObject o = object(v);
    onlyKeys(o, {u"style", u"message", u"pageSeconds", u"languageSeconds", u"screens"});
    BoardModel::Lcd l;
    static const char16_t *const styles[] = {u"white", u"black"};
    // `choice` gives the position in `styles`, so "black" has to stay the second entry.
    l.black = req(o, u"style", [](const QJsonValue &s) { return choice(s, styles); }) == 1;
    optional(o, u"message", [&](const QJsonValue &t) { l.message = string(t, kMaxLcdMessageLength); });
    auto seconds = [](const QJsonValue &s) { return integer(s, 1, kMaxPageSeconds); };
    // A key left out keeps the value BoardModel::Lcd starts with: 5 seconds a page, 3 a language,
    // 2 screens.
    optional(o, u"pageSeconds", [&](const QJsonValue &s) { l.pageSeconds = seconds(s); });
    optional(o, u"languageSeconds", [&](const QJsonValue &s) { l.languageSeconds = seconds(s); });
    optional(o, u"screens", [&](const QJsonValue &s) { l.screens = integer(s, 1, 2); });
    return l;
}

BoardModel model(const QJsonObject &o)
{
    static const char16_t *const kinds[] = {u"led", u"lcd"};
    static const char16_t *const ledKeys[] = {u"board", u"picture", u"grid", u"strip",
                                              u"info",  u"clock",   u"panel", u"paging"};
    BoardModel m;
    // The position in `kinds` is cast straight to Kind, so the list must keep the order of the
    // enum. Without the key the model stays an LED one.
    optional(o, u"kind", [&](const QJsonValue &k) { m.kind = BoardModel::Kind(choice(k, kinds)); });
    if (m.isLcd()) {
        // An LED board's places on an LCD model are most likely a copied file: say which.
        for (const char16_t *key : ledKeys)
            optional(o, key, [](const QJsonValue &) { invalid(QStringLiteral("LCD の型（\"kind\": \"lcd\"）にはないキーです")); });
        onlyKeys(o, {u"format", u"version", u"kind", u"id", u"name", u"lcd"});
    } else {
        // "lcd" is let through here so that the line below can refuse it with a message of its
        // own.
        onlyKeys(o, {u"format", u"version", u"kind", u"id", u"name", u"board", u"picture", u"grid", u"strip",
                     u"info", u"clock", u"panel", u"paging", u"lcd"});
        optional(o, u"lcd", [](const QJsonValue &) { invalid(QStringLiteral("LED の型にはないキーです（LCD の型は \"kind\": \"lcd\"）")); });
    }
    // A file of version 1 is read by its own spelling; any other is held to the current one.
    const int version = o.value(u"version").toInt(kVersion) == 1 ? 1 : kVersion;
    // A missing version, or one that is not a whole number, became kVersion above, and so did a
    // number such as 3; the file's own value is then held against that here.
    formatAndVersion(o, QStringLiteral("fb207-board-model"), version);
    const DigitKeys &digit = version == 1 ? kVersion1DigitKeys : kDigitKeys;
    m.id = req(o, u"id", id);
    m.name = req(o, u"name", [](const QJsonValue &n) { return string(n, kMaxNameLength, false); });
    if (m.isLcd()) {
        // An LCD model ends here, its LED fields left at their defaults.
        m.lcd = req(o, u"lcd", lcd);
        return m;
    }
    // Read before the other places because onBoard measures them against this size.
    m.board = req(o, u"board", [](const QJsonValue &b) {
        const auto n = integers<2>(b, QStringLiteral("[幅, 高さ]"), {{{kMinBoardWidth, kMaxBoardWidth}, {kMinBoardHeight, kMaxBoardHeight}}});
        return QSize(n[0], n[1]);
    });
    // The picture is as large as the board in pixels unless the file gives a size.
    m.picture = m.boardPixels();
    optional(o, u"picture", [&](const QJsonValue &p) {
        const auto n = integers<2>(p, QStringLiteral("[幅, 高さ]"), {{{1, kMaxPictureSide}, {1, kMaxPictureSide}}});
        m.picture = QSize(n[0], n[1]);
    });
    // `grid` writes into m itself; the 0 is there because req hands back a value, which is dropped
    // here.
    req(o, u"grid", [&](const QJsonValue &g) {
        grid(g, m, digit);
        return 0;
    });
    m.strip = req(o, u"strip", [](const QJsonValue &s) {
        const auto n = integers<2>(s, QStringLiteral("[x, y]"), {{{0, kMaxBoardWidth}, {0, kMaxBoardHeight}}});
        return QPoint(n[0], n[1]);
    });
    // The file gives just the corner, so the range check above cannot tell whether the whole strip
    // fits; stripRect adds the size. `at` ties the message to the key, as this runs outside its
    // req.
    at(QStringLiteral("strip"), [&] { onBoard(m, m.stripRect(), QStringLiteral("帯の窓")); });
    req(o, u"info", [&](const QJsonValue &i) {
        const QJsonObject info = object(i);
        onlyKeys(info, {digit.info, u"label"});
        auto onTheBoard = [&](const QJsonValue &r) { return boardRect(r, m); };
        m.infoDegit = req(info, digit.info, onTheBoard);
        m.infoLabel = req(info, u"label", onTheBoard);
        return 0;
    });
    m.clock = req(o, u"clock", [&](const QJsonValue &c) {
        const QJsonArray fields = array(c, 2);
        if (fields.size() != 2)
            invalid(QStringLiteral("[時, 分] の 2 個の四角です"));
        std::array<QRect, 2> out;
        // Hours come first, then minutes, the order BoardModel::clock keeps.
        for (int i = 0; i < 2; ++i)
            out[size_t(i)] = at(QStringLiteral("[%1]").arg(i), [&] { return boardRect(fields[i], m); });
        return out;
    });
    optional(o, u"panel", [&](const QJsonValue &p) { m.panel = panel(p); });
    optional(o, u"paging", [&](const QJsonValue &p) { paging(p, m); });
    return m;
}

} // namespace

// Bytes and files go through the same `model` and the same size limit, so a rule added there holds
// for both ways of loading.
std::optional<BoardModel> readBoardModel(const QByteArray &bytes, QString *reason)
{
    return readDocument(bytes, kMaxFileBytes, reason, model);
}

std::optional<BoardModel> loadBoardModel(const QString &path, QString *reason)
{
    return loadDocument(path, kMaxFileBytes, reason, model);
}
