/*
 * Reads, checks and writes word and reading pairs kept as lines of text. problem() is the shared
 * rule for an entry: parse() counts what it refuses as skipped and text() leaves it out, so the
 * entries parse() returns survive being written and read again. load() puts a size-limited read in
 * front of parse(), save() replaces the file with the output of text(), and stampOf() gives a
 * value to compare for noticing a changed file.
 */
#include "announce/ReadingDictionary.h"

#include "announce/Kana.h"
#include "platform/BoundedFile.h"
#include "platform/Host.h"
#include "platform/SettingsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace ReadingDictionary {

namespace {

bool hasControl(const QString &text)
{
    // The line and paragraph separators have Unicode categories of their own, not Other_Control,
    // so they are tested by name.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

} // namespace

QString path()
{
    return QDir(SettingsFolder::current()).filePath(appTitle() + QStringLiteral(".readings.txt"));
}

QString problem(const ReadingEntry &entry)
{
    if (entry.word.trimmed().isEmpty())
        return QStringLiteral("語がありません。");
    if (entry.reading.trimmed().isEmpty())
        return QStringLiteral("読みがありません。");
    if (entry.word.contains(u',') || entry.reading.contains(u','))
        return QStringLiteral("語と読みには「,」を書けません。");
    if (hasControl(entry.word) || hasControl(entry.reading))
        return QStringLiteral("語と読みには制御文字を書けません。");
    // QString::fromUtf8 puts U+FFFD in place of bytes it cannot decode, so finding that character
    // here marks a damaged line.
    if (entry.word.contains(QChar::ReplacementCharacter) || entry.reading.contains(QChar::ReplacementCharacter))
        return QStringLiteral("UTF-8 として読めない文字があります。");
    // Trimmed first, because parse() also trims a line before looking for '#'; a word with a space
    // before its '#' would be lost as a comment.
    if (entry.word.trimmed().startsWith(u'#'))
        return QStringLiteral("「#」で始まる語は書けません（その行は注釈になります）。");
    if (entry.word.size() > kMaxWordLength)
        return QStringLiteral("語が長すぎます（%1 文字まで）。").arg(kMaxWordLength);
    if (entry.reading.size() > kMaxReadingLength)
        return QStringLiteral("読みが長すぎます（%1 文字まで）。").arg(kMaxReadingLength);
    // Comes last so that a comma or control character in the reading gets its more exact message
    // above.
    if (!Kana::isReading(entry.reading))
        return QStringLiteral("読みはひらがなかカタカナで書いてください。");
    return {};
}

Contents parse(const QByteArray &bytes)
{
    Contents out;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Only the first comma splits. In "母恋,ぼ,こい" the reading becomes "ぼ,こい", which problem()
        // refuses for its comma.
        const qsizetype comma = trimmed.indexOf(u',');
        ReadingEntry entry;
        if (comma > 0) {
            entry.word = trimmed.left(comma).trimmed().toString();
            entry.reading = trimmed.mid(comma + 1).trimmed().toString();
        }
        if (comma <= 0 || !problem(entry).isEmpty() || int(out.entries.size()) >= kMaxEntries) {
            ++out.skipped;
            continue;
        }
        out.entries.push_back(std::move(entry));
    }
    return out;
}

Contents load(const QString &path)
{
    // exists() follows links and is false for a dangling one; the second test sends that case on
    // to the read instead of treating it as a missing file.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    const BoundedFile file = readBoundedFile(path, kMaxFileBytes);
    Contents out;
    switch (file.status) {
    case BoundedFile::Status::Ok:
        return parse(file.bytes);
    case BoundedFile::Status::NotAFile:
        out.error = QStringLiteral("通常のファイルではありません。");
        break;
    case BoundedFile::Status::TooLarge:
        out.error = QStringLiteral("大きすぎます（%1 KiB まで）。").arg(kMaxFileBytes / 1024);
        break;
    case BoundedFile::Status::CannotOpen:
    case BoundedFile::Status::ReadError:
        out.error = file.errorString;
        break;
    }
    return out;
}

QByteArray text(const std::vector<ReadingEntry> &entries)
{
    QString out = QStringLiteral("# 読み方辞書: 1 行に「語,読み」（読みはかな）。# で始まる行は注釈です。\n");
    for (const ReadingEntry &entry : entries)
        if (problem(entry).isEmpty())
            out += entry.word.trimmed() + u',' + entry.reading.trimmed() + u'\n';
    return out.toUtf8();
}

bool save(const QString &path, const std::vector<ReadingEntry> &entries, QString *error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = QStringLiteral("通常のファイルではありません。");
        return false;
    }
    // QSaveFile writes to a temporary file and renames it in commit(), so a failure at any step of
    // the condition below leaves the old dictionary in place.
    QSaveFile file(path);
    const QByteArray bytes = text(entries);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    // The default stamp has size -1, so a missing file differs even from an empty one, whose size
    // is 0, while two stamps of a missing file are equal.
    if (!info.isFile())
        return {};
    return {info.lastModified(), info.size()};
}

} // namespace ReadingDictionary
