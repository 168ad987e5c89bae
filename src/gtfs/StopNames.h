#pragma once

#include "gtfs/GtfsImport.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class GtfsFeed;

// How a feed's stops are named on the board and read aloud: a pole takes its station's
// name, loses a trailing platform ("…57番のりば"), is read by the kana of translations.txt
// and named in every other language the feed gives, all as single lines of text.
namespace StopNames {

struct Translation
{
    QString text;
    int line = 0; // of translations.txt, 0 when there is none
};

// The stop names of translations.txt in either layout: the older GTFS-JP one (trans_id =
// the text, lang, translation) or that of GTFS (table_name, field_name, language,
// translation, record_id or field_value). Only what `ids` and `names` can use is kept, under
// their own strings.
class Translations
{
public:
    static constexpr const char *kReading = "ja-Hrkt";

    // Nothing when the feed has no translations.txt; AppError for a column it must have.
    static Translations read(const GtfsFeed &feed, const QSet<QString> &ids, const QSet<QString> &names);

    // A stop's name in `language` (kReading: its kana), given for its id or else for its name.
    Translation of(const QString &stopId, const QString &name, const QString &language) const;
    // The languages of the names other than the reading, in the order the file has them.
    const QStringList &languages() const { return m_languages; }
    const QString &displayName() const { return m_displayName; }

private:
    QString m_displayName;
    QStringList m_languages;
    // By language, then by stop id or by the name translated.
    QHash<QString, QHash<QString, Translation>> m_byId;
    QHash<QString, QHash<QString, Translation>> m_byName;
};

// A stop as the board shows it and the announcements read it.
struct BoardStop
{
    QString name;
    QString reading; // "" when the name is read as it stands
    QMap<QString, QString> names; // by language, the other names found
    const GtfsImport::Stop *named = nullptr;  // the row of stops.txt whose name it shows
    Translation readingRow;       // where the reading came from
    bool cleaned = false;         // control characters were taken out of a text
};

// The stop of `pole`, whose station (parent_station) is `station` when stops.txt has it.
// The station's name is taken (and its translations first, then the pole's), without a
// trailing platform; the reading loses the platform's kana where it plainly ends with it.
// With `keepPlatforms` the pole keeps its own name. Every text is made one line
// (oneLineText).
BoardStop boardStop(const GtfsImport::Stop &pole, const GtfsImport::Stop *station, const Translations &translations,
                    bool keepPlatforms);

// `reading` without the kana of the platform that boardName took from `name`
// ("かわさきえきにしぐちごじゅうななばんのりば" for "川崎駅西口57番のりば"), or as it is when
// it does not end with that platform's reading.
QString readingWithoutPlatform(const QString &reading, const QString &name);

} // namespace StopNames
