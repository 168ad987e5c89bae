#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace MeCab {
class Model;
}

// A reading known before the analyser is asked: `word` as written, `reading` in kana.
struct ReadingEntry
{
    QString word;
    QString reading;

    friend bool operator==(const ReadingEntry &, const ReadingEntry &) = default;
};

// Words whose readings are known, matched longest first. Letters, digits and signs match in
// either width (ＪＲ and JR are one word). Of two entries for one word the first counts.
class ReadingTable
{
public:
    ReadingTable() = default;
    explicit ReadingTable(const std::vector<ReadingEntry> &entries);

    bool isEmpty() const { return m_readings.isEmpty(); }

    // The length of the longest word that starts at `from` in `folded` (foldWidth of the
    // text), with its reading in `reading`; 0 when none does.
    qsizetype match(QStringView folded, qsizetype from, QString &reading) const;

private:
    QHash<QString, QString> m_readings;   // folded word -> reading
    std::vector<qsizetype> m_lengths;     // the words' lengths, longest first
};

// Full-width letters, digits and signs (U+FF01..U+FF5E) as their ASCII forms, and the
// ideographic space as a space; every other character stays, so positions stay.
QString foldWidth(QStringView text);

// One run of a text: `reading` is its kana when a table knew it, null when the analyser
// reads it.
struct ReadingPiece
{
    QString text;
    QString reading;

    bool known() const { return !reading.isNull(); }
    friend bool operator==(const ReadingPiece &, const ReadingPiece &) = default;
};

// `text` cut into runs, in order of trust: the words of `first` (longest match first) are
// taken before `second` is looked at in what is left; the rest is the analyser's.
std::vector<ReadingPiece> readingPieces(const QString &text, const ReadingTable &first,
                                        const ReadingTable &second);

// A reading as the voices say it: katakana, with お段 + う as a long vowel (ちょう →
// チョー), as the analyser gives its own words: eSpeak NG reads a written う as a vowel of
// its own.
QString spokenKana(const QString &reading);

// Turns Japanese text into the kana of its pronunciation with MeCab and the IPA
// dictionary, because the synthesiser reads kana but skips kanji: "次は、市役所前です。"
// reads "ツギワ、シヤクショマエデス。". A word the dictionary does not know keeps its
// written form. The route's and the user's readings (ReadingTable) go before the analyser.
// kana() may be called from any thread once load() has succeeded.
class SpeechReading
{
public:
    SpeechReading();
    ~SpeechReading();

    // Loads the UTF-8 IPA dictionary; false when MeCab or the dictionary is missing.
    bool load();
    bool isLoaded() const { return m_model != nullptr; }

    // The analyser's kana alone.
    QString kana(const QString &text) const;
    // The kana with the readings of `route`, then of `dictionary`, before the analyser's.
    QString kana(const QString &text, const ReadingTable &route, const ReadingTable &dictionary) const;
    // For a voice that reads Japanese text itself (with its own dictionary, for the
    // accent): the words of the two tables as their kana, the rest as written.
    static QString withReadings(const QString &text, const ReadingTable &route,
                                const ReadingTable &dictionary);

private:
    std::shared_ptr<MeCab::Model> m_model;
};

// The pronunciation of one word from its MeCab feature line (comma-separated; the
// pronunciation is field 8 of the IPA dictionary), or `surface` when there is none.
QString pronunciationOf(const QString &surface, const QString &feature);
