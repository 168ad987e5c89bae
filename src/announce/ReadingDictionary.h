#pragma once

#include "announce/SpeechReading.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// The user's reading dictionary (読み方辞書): words the analyser misreads, with the reading
// the speech is to use. A plain UTF-8 file beside the settings file, one "word,reading" a
// line, the reading in kana; a line that starts with '#' is a comment, blank lines are
// passed over:
//
//   # 読み方辞書
//   母恋,ぼこい
//   祝津町,しゅくづちょう
//
// Applied, longest word first, to every line the speech reads, after the route's own
// readings and before the analyser.
namespace ReadingDictionary {

constexpr qint64 kMaxFileBytes = 1024 * 1024;
constexpr int kMaxEntries = 20000;
constexpr int kMaxWordLength = 64;
constexpr int kMaxReadingLength = 128;

// The settings folder (platform/SettingsFolder.h) + the program's title + ".readings.txt".
QString path();

// Why `entry` cannot be kept ("" when it can): an empty word or reading, a comma, a
// control character or a character that was not UTF-8, a word that starts with '#', a
// reading not in kana, a word or reading too long.
QString problem(const ReadingEntry &entry);

struct Contents
{
    std::vector<ReadingEntry> entries; // in file order
    int skipped = 0;                   // lines that hold no entry that can be kept
    QString error;                     // why the file could not be read ("" when it was)
};

// The entries of the file's bytes: words and readings trimmed; lines with a problem are
// skipped and counted, and so is every entry beyond kMaxEntries.
Contents parse(const QByteArray &bytes);

// The file at `path`: nothing, without an error, when it is missing; nothing, with the
// reason, when it is not a plain file or larger than kMaxFileBytes (it is never opened
// then).
Contents load(const QString &path);

// The bytes of a file of `entries`: a comment that says what the file is, then one entry a
// line (LF).
QByteArray text(const std::vector<ReadingEntry> &entries);

// Writes the file whole (the old one stays until the new one is complete); false, with
// the reason in `error`, when it could not be written. Entries with a problem are left out.
bool save(const QString &path, const std::vector<ReadingEntry> &entries, QString *error = nullptr);

// What the file was when it was read, to notice an edit made while the program runs.
struct Stamp
{
    QDateTime modified;
    qint64 size = -1;
    friend bool operator==(const Stamp &, const Stamp &) = default;
};
Stamp stampOf(const QString &path);

} // namespace ReadingDictionary
