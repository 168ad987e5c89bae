/*
 * Makes the English sentences that follow Japanese announcement lines, naming places by the
 * route's English names or by romanised kana. englishLine() fills the wording templates;
 * destination() and nextStopName() pick the place and go through placeName(), or straight to
 * hepburn() for a place that is not a stop of the route. hepburn() walks the katakana over a fixed
 * spelling table and parts words at what it cannot spell. Nothing here keeps state: route,
 * settings and the kana reader come in as arguments.
 */
#include "announce/SpeechEnglish.h"

#include "announce/Kana.h"
#include "fare/RouteData.h"

#include <QStringList>

namespace {

// The Hepburn spelling of each katakana sound.
struct Spelling
{
    char16_t kana;
    const char *roman;
};
// Small kana have entries of their own, so a stray one is still spelled. ッ, ー and ン are absent
// because hepburn() deals with them before it looks here.
constexpr Spelling kSpellings[] = {
    {u'ア', "a"},   {u'イ', "i"},   {u'ウ', "u"},   {u'エ', "e"},   {u'オ', "o"},
    {u'カ', "ka"},  {u'キ', "ki"},  {u'ク', "ku"},  {u'ケ', "ke"},  {u'コ', "ko"},
    {u'ガ', "ga"},  {u'ギ', "gi"},  {u'グ', "gu"},  {u'ゲ', "ge"},  {u'ゴ', "go"},
    {u'サ', "sa"},  {u'シ', "shi"}, {u'ス', "su"},  {u'セ', "se"},  {u'ソ', "so"},
    {u'ザ', "za"},  {u'ジ', "ji"},  {u'ズ', "zu"},  {u'ゼ', "ze"},  {u'ゾ', "zo"},
    {u'タ', "ta"},  {u'チ', "chi"}, {u'ツ', "tsu"}, {u'テ', "te"},  {u'ト', "to"},
    {u'ダ', "da"},  {u'ヂ', "ji"},  {u'ヅ', "zu"},  {u'デ', "de"},  {u'ド', "do"},
    {u'ナ', "na"},  {u'ニ', "ni"},  {u'ヌ', "nu"},  {u'ネ', "ne"},  {u'ノ', "no"},
    {u'ハ', "ha"},  {u'ヒ', "hi"},  {u'フ', "fu"},  {u'ヘ', "he"},  {u'ホ', "ho"},
    {u'バ', "ba"},  {u'ビ', "bi"},  {u'ブ', "bu"},  {u'ベ', "be"},  {u'ボ', "bo"},
    {u'パ', "pa"},  {u'ピ', "pi"},  {u'プ', "pu"},  {u'ペ', "pe"},  {u'ポ', "po"},
    {u'マ', "ma"},  {u'ミ', "mi"},  {u'ム', "mu"},  {u'メ', "me"},  {u'モ', "mo"},
    {u'ヤ', "ya"},  {u'ユ', "yu"},  {u'ヨ', "yo"},
    {u'ラ', "ra"},  {u'リ', "ri"},  {u'ル', "ru"},  {u'レ', "re"},  {u'ロ', "ro"},
    {u'ワ', "wa"},  {u'ヰ', "i"},   {u'ヱ', "e"},   {u'ヲ', "o"},   {u'ヴ', "vu"},
    {u'ァ', "a"},   {u'ィ', "i"},   {u'ゥ', "u"},   {u'ェ', "e"},   {u'ォ', "o"},
    {u'ャ', "ya"},  {u'ュ', "yu"},  {u'ョ', "yo"},  {u'ヮ', "wa"},
};

QString spellingOf(QChar kana)
{
    for (const Spelling &s : kSpellings)
        if (s.kana == kana.unicode())
            return QString::fromLatin1(s.roman);
    return {};
}

bool isSmallY(QChar c)
{
    return c == u'ャ' || c == u'ュ' || c == u'ョ';
}

bool isSmallVowel(QChar c)
{
    return c == u'ァ' || c == u'ィ' || c == u'ゥ' || c == u'ェ' || c == u'ォ';
}

bool isVowel(QChar c)
{
    return QStringView(u"aeiou").contains(c);
}

// A sound and the small kana after it as one syllable: キ + ャ → kya, シ + ャ → sha,
// フ + ァ → fa, テ + ィ → ti, ウ + ィ → wi.
QString joined(const QString &base, QChar small)
{
    QString stem = base;
    if (!stem.isEmpty() && isVowel(stem.back()))
        stem.chop(1);
    if (isSmallY(small)) {
        const QString y = spellingOf(small);
        // sh, ch and j already hold the y, so only the vowel of ya, yu or yo is added: ジ + ョ is
        // "j" + "o", not "jyo".
        if (stem == u"sh" || stem == u"ch" || stem == u"j")
            return stem + y.back();
        return stem + y;
    }
    // A lone vowel turns into a glide before the small vowel: "i" into y, as in イ + ェ → ye, and
    // the others into w.
    if (stem.isEmpty())
        stem = base == u"i" ? QStringLiteral("y") : QStringLiteral("w");
    return stem + spellingOf(small);
}

// Two vowels that the plain spelling writes once: おう, おお, うう, ああ, ええ.
bool longVowel(QChar before, QChar vowel)
{
    // The order of the two counts: u before o is not long, so チューオー keeps its o. ei and ii are not
    // listed and stay in full, as in せい → sei.
    return (before == u'o' && (vowel == u'u' || vowel == u'o')) || (before == u'u' && vowel == u'u')
           || (before == u'a' && vowel == u'a') || (before == u'e' && vowel == u'e');
}

QString capitalised(const QString &spelt)
{
    QStringList words = spelt.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    return words.join(u' ');
}

QString withoutGoing(QString headsign)
{
    // 「港行き」 and 「港行」 both give 「港」; a headsign of nothing but the ending comes out empty, and
    // destination() then falls back on the last stop.
    for (const QString &going : {QStringLiteral("行き"), QStringLiteral("行")})
        if (headsign.endsWith(going))
            return headsign.chopped(going.size());
    return headsign;
}

QString placeName(const RouteWords::Stop &stop, const std::function<QString(const QString &)> &kanaOf)
{
    if (!stop.english.trimmed().isEmpty())
        return stop.english.simplified().left(VoiceLimits::kTemplateLength);
    // A reading is kana already; the analyser would take a は in it for the particle.
    return hepburn(stop.reading.isEmpty() ? kanaOf(stop.name) : spokenKana(stop.reading));
}

QString destination(const RouteWords &route, const std::function<QString(const QString &)> &kanaOf)
{
    const QString headsign = withoutGoing(route.headsign.trimmed());
    if (!headsign.isEmpty()) {
        for (const RouteWords::Stop &stop : route.stops)
            if (stop.name == headsign)
                return placeName(stop, kanaOf);
        return hepburn(kanaOf(headsign));
    }
    return route.stops.empty() ? QString() : placeName(route.stops.back(), kanaOf);
}

// The stop named first in `words` (the longest name of those that start there).
const RouteWords::Stop *stopNamedIn(const QString &words, const RouteWords &route)
{
    // Both sides are folded before the search, so positions and lengths count characters of the
    // folded text. The result points into route.stops and is null when no stop is named.
    const QString folded = foldWidth(words);
    const RouteWords::Stop *best = nullptr;
    qsizetype bestAt = -1, bestLength = 0;
    for (const RouteWords::Stop &stop : route.stops) {
        for (const QString &form : {stop.name, stop.reading}) {
            const QString key = foldWidth(form.trimmed());
            if (key.isEmpty())
                continue;
            const qsizetype at = folded.indexOf(key);
            if (at < 0)
                continue;
            // With the stops 中央 and 中央町, the words 「中央町です」 find both at 0, and length 3 beats 2. A
            // name further on loses however long it is, and a full tie stays with the earlier
            // stop.
            if (!best || at < bestAt || (at == bestAt && key.size() > bestLength)) {
                best = &stop;
                bestAt = at;
                bestLength = key.size();
            }
        }
    }
    return best;
}

QString nextStopName(const QString &line, const RouteWords &route,
                     const std::function<QString(const QString &)> &kanaOf)
{
    // The caller has checked that 「次は」 is in the line; 2 is its length, so the search starts right
    // after it and a stop named earlier does not count.
    const QString after = line.mid(line.indexOf(QStringLiteral("次は")) + 2);
    if (const RouteWords::Stop *stop = stopNamedIn(after, route))
        return placeName(*stop, kanaOf);
    // Not a stop of the route: the words up to です, without the 終点 before them.
    const qsizetype end = after.indexOf(QStringLiteral("です"));
    if (end < 0)
        return {};
    QString words = after.left(end);
    // Each lead is taken off at most once and in this order, which is why 「、」 stands twice:
    // 「、終点、港」 loses the comma, then 終点, then the comma behind it, and leaves 「港」.
    for (const QString &lead : {QStringLiteral("、"), QStringLiteral("，"), QStringLiteral(","),
                                QStringLiteral("終点"), QStringLiteral("、")}) {
        words = words.trimmed();
        if (words.startsWith(lead))
            words.remove(0, lead.size());
    }
    return hepburn(kanaOf(words.trimmed()));
}

} // namespace

RouteWords RouteWords::of(const RouteData &route)
{
    RouteWords words;
    // The English names pair with the stops by index; value() gives an empty name where the list
    // is missing or shorter than the stops.
    const QStringList english = route.description.names.value(QStringLiteral("en"));
    for (size_t i = 0; i < route.stops.size(); ++i)
        words.stops.push_back({route.stops[i].Chimei, route.reading(int(i)), english.value(qsizetype(i))});
    words.headsign = route.description.headsign;
    words.rail = route.description.isRailVehicle();
    const QString &h = words.headsign;
    // A headsign decides alone when there is one: 「市内循環」 is a loop, 「港」 is not, even if the first
    // and last stops match. Without one, matching ends make a loop, but a single stop does not.
    words.loop = h.isEmpty() ? (route.stops.size() > 1 && route.stops.front().Chimei == route.stops.back().Chimei)
                             : (h.endsWith(QStringLiteral("循環")) || h.endsWith(QStringLiteral("回り")));
    return words;
}

std::vector<ReadingEntry> RouteWords::readings() const
{
    std::vector<ReadingEntry> out;
    for (const Stop &stop : stops)
        if (!stop.name.trimmed().isEmpty() && Kana::isReading(stop.reading))
            out.push_back({stop.name.trimmed(), stop.reading.trimmed()});
    return out;
}

QString hepburn(const QString &kana)
{
    const QString text = foldWidth(Kana::toKatakana(kana));
    QString out;
    QChar lastVowel;
    bool doubled = false; // a ッ before the next sound
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'ッ') {
            doubled = true;
            continue;
        }
        if (c == u'ー')
            continue;
        if (c == u'ン') {
            out += u'n';
            // Without the reset the お of こんお would pass for a lengthening of こ and be lost.
            lastVowel = QChar();
            doubled = false;
            continue;
        }
        QString syllable = spellingOf(c);
        if (syllable.isEmpty()) {
            const bool kept = c.unicode() < 0x80 && c.isLetterOrNumber();
            out += kept ? c.toLower() : u' ';
            lastVowel = QChar();
            doubled = false;
            continue;
        }
        const bool bareVowel = syllable.size() == 1;
        if (i + 1 < text.size() && (isSmallY(text[i + 1]) || isSmallVowel(text[i + 1])) && !isSmallY(c)
            && !isSmallVowel(c)) {
            syllable = joined(syllable, text[++i]);
        } else if (bareVowel && !lastVowel.isNull() && longVowel(lastVowel, syllable[0])) {
            // In ちょう the "cho" leaves o as lastVowel, so the u after it is dropped and the word
            // ends in "cho".
            continue;
        }
        // ッ doubles the next consonant, with t before ch: さっぽろ → "sapporo", まっち → "matchi". Before
        // a vowel it adds nothing.
        if (doubled && !isVowel(syllable[0]))
            out += syllable.startsWith(u"ch") ? QChar(u't') : syllable[0];
        doubled = false;
        out += syllable;
        lastVowel = syllable.back();
    }
    return capitalised(out);
}

QString englishLine(const QString &line, bool opening, const RouteWords &route,
                    const VoiceSettings &voice, const std::function<QString(const QString &)> &kanaOf)
{
    QStringList sentences;
    if (opening) {
        const QString where = destination(route, kanaOf);
        QString bound = voice.boundFor;
        // Swapped before the place goes in, so that a destination holding the same words is left
        // as it is.
        if (route.rail)
            bound.replace(QStringLiteral("This bus "), QStringLiteral("This train "));
        if (!where.isEmpty())
            sentences << bound.replace(QStringLiteral("{destination}"), where);
    }
    if (line.contains(QStringLiteral("次は"))) {
        const QString name = nextStopName(line, route, kanaOf);
        if (!name.isEmpty())
            sentences << QString(voice.nextStop).replace(QStringLiteral("{name}"), name);
    }
    return sentences.join(u' ');
}
