/*
 * Works out how a stop is shown and read: its name, its kana reading and its names in other
 * languages. The translations are read first, filtered to the wanted ids and names, and each stop
 * is then put together from its pole, its station and those translations. The name and the reading
 * lose their platform through the same pattern match, so both cuts concern the same number. Texts
 * are made single lines only while a stop is put together; lookups use them as the feed writes
 * them.
 */
#include "gtfs/StopNames.h"

#include "fare/RouteDescription.h"
#include "gtfs/GtfsFeed.h"

#include <QRegularExpression>

namespace {

// A platform at the end of a stop's name: "57番のりば", "１番乗り場", "のりば3".
struct Platform
{
    qsizetype at = -1;   // where it starts; -1 when the name has none
    QString number;      // its digits as the name writes them
    bool numberFirst = false; // "N番のりば" rather than "のりばN"
};

Platform trailingPlatform(const QString &name)
{
    // The leading blanks belong to the match, so the cut starts before them. Only one of the two
    // groups captures: the first for digits before 番, the second for digits after のりば. For
    // "川崎駅西口57番のりば" the match starts at 5 with number "57"; a のりば without a number does not match.
    static const QRegularExpression suffix(QStringLiteral(
        "[ \\t\\x{3000}]*(?:([0-9０-９]+)[ \\x{3000}]*番[ \\x{3000}]*(?:のりば|乗り?場)"
        "|(?:のりば|乗り?場)[ \\x{3000}]*([0-9０-９]+))[ \\t\\x{3000}]*$"));
    const QRegularExpressionMatch match = suffix.match(name);
    Platform platform;
    // A name that is nothing but a platform stays as it is.
    if (!match.hasMatch() || match.capturedStart(0) == 0)
        return platform;
    platform.at = match.capturedStart(0);
    platform.numberFirst = match.capturedLength(1) > 0;
    platform.number = platform.numberFirst ? match.captured(1) : match.captured(2);
    return platform;
}

// The ways a number is read in kana ("ななじゅう", "しちじゅう"); none past 999.
QStringList kanaNumbers(int n)
{
    if (n == 0)
        return {QStringLiteral("ぜろ"), QStringLiteral("れい")};
    if (n < 0 || n > 999)
        return {};
    static const QStringList units[10] = {{""}, {"いち"}, {"に"}, {"さん"}, {"よん", "し"}, {"ご"},
                                          {"ろく"}, {"なな", "しち"}, {"はち"}, {"きゅう", "く"}};
    static const QStringList tens[10] = {{""}, {"じゅう"}, {"にじゅう"}, {"さんじゅう"}, {"よんじゅう"},
                                         {"ごじゅう"}, {"ろくじゅう"}, {"ななじゅう", "しちじゅう"},
                                         {"はちじゅう"}, {"きゅうじゅう"}};
    static const QStringList hundreds[10] = {{""}, {"ひゃく"}, {"にひゃく"}, {"さんびゃく"}, {"よんひゃく"},
                                             {"ごひゃく"}, {"ろっぴゃく"}, {"ななひゃく"}, {"はっぴゃく"},
                                             {"きゅうひゃく"}};
    QStringList readings;
    // Every reading of each digit is combined with every one of the others: 177 gives ひゃく with
    // ななじゅう or しちじゅう and なな or しち, four readings.
    for (const QString &h : hundreds[n / 100])
        for (const QString &t : tens[n / 10 % 10])
            for (const QString &u : units[n % 10])
                readings << h + t + u;
    return readings;
}

// Katakana as hiragana, one character for one, so that a match can be cut from the original.
QString hiragana(const QString &text)
{
    QString out = text;
    // The two blocks lie 0x60 apart: カ (0x30AB) becomes か (0x304B). The long mark ー (0x30FC) is
    // outside the range and stays.
    for (QChar &c : out)
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6)
            c = QChar(c.unicode() - 0x60);
    return out;
}

QString trimmedEnd(QString text)
{
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u'\u3000'))
        text.chop(1);
    return text;
}

// Case is ignored, so "ja-hrkt" is the reading too; such rows are kept under kReading itself,
// which is what lookups ask for.
bool isReadingLanguage(const QString &language)
{
    return language.compare(QLatin1String(StopNames::Translations::kReading), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace GtfsImport {

QString boardName(const QString &name, bool keepPlatforms)
{
    if (keepPlatforms)
        return name;
    const Platform platform = trailingPlatform(name);
    return platform.at < 0 ? name : trimmedEnd(name.left(platform.at));
}

} // namespace GtfsImport

namespace StopNames {

QString readingWithoutPlatform(const QString &reading, const QString &name)
{
    const Platform platform = trailingPlatform(name);
    if (platform.at < 0 || reading.isEmpty())
        return reading;
    QString half, full;
    int value = 0;
    // digitValue() reads half-width and full-width digits alike, so "５７" and "57" give the same
    // value and both spellings. Leading zeros stay in the spellings but not in the value.
    for (const QChar c : platform.number) {
        const int digit = c.digitValue();
        half += QChar(u'0' + digit);
        full += QChar(u'０' + digit);
        // Stops growing once it has four digits, so a long number cannot overflow: 12345 ends as
        // 1234, which is past 999 and has no kana reading.
        value = value < 1000 ? value * 10 + digit : value;
    }
    QStringList numbers = kanaNumbers(value);
    // The digits are tried after the kana, for readings that write the number as digits; past 999
    // they are all there is to try.
    numbers << half << full;
    // Compared as hiragana but cut from the original, so a katakana reading stays katakana. That
    // works because trimming touches only the end and the conversion keeps the length, so
    // positions agree in both texts.
    const QString kana = hiragana(trimmedEnd(reading));
    for (const QString &number : std::as_const(numbers)) {
        const QString spoken = platform.numberFirst ? number + QStringLiteral("ばんのりば") : QStringLiteral("のりば") + number;
        // The reading must be longer than the platform's part, and more than blanks must remain,
        // or it is returned whole.
        if (kana.endsWith(spoken) && kana.size() > spoken.size()) {
            const QString rest = trimmedEnd(reading.left(kana.size() - spoken.size()));
            return rest.isEmpty() ? reading : rest;
        }
    }
    return reading;
}

Translations Translations::read(const GtfsFeed &feed, const QSet<QString> &ids, const QSet<QString> &names)
{
    Translations translations;
    std::optional<GtfsTable> table = optionalTable(feed, QStringLiteral("translations.txt"));
    if (!table)
        return translations;
    translations.m_displayName = table->displayName();
    // The language a row is kept under, "" for one past the languages kept.
    auto languageOf = [&](const QString &tag) -> QString {
        // The reading is not added to the languages, so it takes none of the places that
        // kMaxLanguages allows.
        if (isReadingLanguage(tag))
            return QLatin1String(kReading);
        if (tag.isEmpty())
            return {};
        if (!translations.m_languages.contains(tag)) {
            if (translations.m_languages.size() >= RouteDescription::kMaxLanguages)
                return {};
            translations.m_languages << tag;
        }
        return tag;
    };
    GtfsTable::Row row;
    const int translation = table->requiredColumn(QStringLiteral("translation"));
    // A trans_id column marks the older layout, whose rows are matched by name only.
    if (const int transId = table->column(QStringLiteral("trans_id")); transId >= 0) {
        const int lang = table->requiredColumn(QStringLiteral("lang"));
        while (table->next(row)) {
            const QString text = row.value(translation);
            const auto name = names.constFind(row.value(transId));
            if (text.isEmpty() || name == names.cend())
                continue;
            // The language is asked for only once the row is known to be wanted, so rows of other
            // stops use up no place. A later row for the same name and language replaces the
            // earlier one.
            if (const QString language = languageOf(row.value(lang)); !language.isEmpty())
                translations.m_byName[language].insert(*name, {text, row.line});
        }
        return translations;
    }
    const int tableName = table->requiredColumn(QStringLiteral("table_name"));
    const int fieldName = table->requiredColumn(QStringLiteral("field_name"));
    const int languageColumn = table->requiredColumn(QStringLiteral("language"));
    const int recordId = table->column(QStringLiteral("record_id"));
    const int fieldValue = table->column(QStringLiteral("field_value"));
    while (table->next(row)) {
        const QString text = row.value(translation);
        if (text.isEmpty() || row.value(tableName) != u"stops" || row.value(fieldName) != u"stop_name")
            continue;
        const QString record = row.value(recordId);
        // A row with a record_id is matched by that alone: if the id is not wanted, the row is
        // dropped even when its field_value would fit.
        const bool byId = !record.isEmpty();
        const QSet<QString> &keys = byId ? ids : names;
        const auto key = keys.constFind(byId ? record : row.value(fieldValue));
        if (key == keys.cend())
            continue;
        const QString language = languageOf(row.value(languageColumn));
        if (language.isEmpty())
            continue;
        (byId ? translations.m_byId : translations.m_byName)[language].insert(*key, {text, row.line});
    }
    return translations;
}

Translation Translations::of(const QString &stopId, const QString &name, const QString &language) const
{
    for (const auto *table : {&m_byId, &m_byName}) {
        const auto ofLanguage = table->constFind(language);
        if (ofLanguage == table->cend())
            continue;
        const auto found = ofLanguage->constFind(table == &m_byId ? stopId : name);
        if (found != ofLanguage->cend())
            return *found;
    }
    return {};
}

BoardStop boardStop(const GtfsImport::Stop &pole, const GtfsImport::Stop *station, const Translations &translations,
                    bool keepPlatforms)
{
    BoardStop stop;
    auto line = [&](const QString &text) {
        bool changed = false;
        QString clean = oneLineText(text, &changed);
        stop.cleaned = stop.cleaned || changed;
        return clean;
    };
    // A station whose name is empty once cleaned is passed over, and the pole's own name is shown.
    const bool byStation = !keepPlatforms && station && !oneLineText(station->name).isEmpty();
    const GtfsImport::Stop &shown = byStation ? *station : pole;
    const GtfsImport::Stop *other = byStation ? &pole : station;
    // Points into the caller's stops, which must outlive the result.
    stop.named = &shown;
    const QString ownName = line(shown.name);
    stop.name = GtfsImport::boardName(ownName, keepPlatforms);

    // The translation of the stop whose name is shown, else of the other one; a platform
    // the name lost goes from the translation too where it is plainly there.
    auto translated = [&](const QString &language, QString *from) {
        Translation found = translations.of(shown.id, shown.name, language);
        *from = ownName;
        // `from` moves along with the fallback: it holds the name that the translation belongs to,
        // not the one shown. `other` is null when a pole without a station is shown.
        if (found.text.isEmpty() && other) {
            found = translations.of(other->id, other->name, language);
            *from = oneLineText(other->name);
        }
        found.text = line(found.text);
        return found;
    };
    QString from;
    stop.readingRow = translated(QLatin1String(Translations::kReading), &from);
    // Needs `from` and not stop.name, which has already lost its platform. If the reading came
    // from the pole "川崎駅西口57番のりば" while the station's name is shown, the 57 to remove is known
    // only from the pole's name. readingRow keeps the reading uncut.
    stop.reading = keepPlatforms ? stop.readingRow.text : readingWithoutPlatform(stop.readingRow.text, from);
    for (const QString &language : translations.languages()) {
        const QString text = translated(language, &from).text;
        // The Japanese name again says nothing new.
        if (text.isEmpty() || (language == u"ja" && (text == from || text == stop.name)))
            continue;
        stop.names.insert(language, text);
    }
    return stop;
}

} // namespace StopNames
