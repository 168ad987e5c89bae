#pragma once

#include "announce/SpeechReading.h"
#include "announce/SpeechSettings.h"

#include <QString>

#include <functional>
#include <vector>

struct RouteData;

// What the speech knows of the route set: its stops as the fare data names them, with
// their own readings and English names from the route description, and where it goes.
struct RouteWords
{
    struct Stop
    {
        QString name;
        QString reading; // kana, "" when the route gives none
        QString english; // "" when the route gives none

        friend bool operator==(const Stop &, const Stop &) = default;
    };
    std::vector<Stop> stops;
    QString headsign; // "" = the last stop
    bool loop = false;
    bool rail = false; // a tram or a train: "This train" where the wording says "This bus"

    static RouteWords of(const RouteData &route);
    // The route's own readings, name → reading, for the reading tables.
    std::vector<ReadingEntry> readings() const;

    friend bool operator==(const RouteWords &, const RouteWords &) = default;
};

// The Hepburn romanisation of a kana reading with the long vowels written plain, as one
// word with a capital: ぼこい → "Bokoi", しゅくづちょう → "Shukuzucho", チューオー →
// "Chuo". Letters and digits stay; anything else (kanji the analyser did not know,
// signs) parts words.
QString hepburn(const QString &kana);

// The English sentence after an announcement line, or "" for none: after the opening
// line `voice.boundFor` with {destination}, after a line that says 「次は」 `voice.nextStop`
// with {name}. A place is named by the route's English name, else by the romanised kana
// that `kanaOf` gives for its reading (the route's reading, else its name). The stop of a
// 「次は」 line is the route's stop named (or read) first after the words, the longest name
// where several start there; a line that names none of them is read up to です.
QString englishLine(const QString &line, bool opening, const RouteWords &route,
                    const VoiceSettings &voice, const std::function<QString(const QString &)> &kanaOf);
