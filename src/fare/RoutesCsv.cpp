#include "fare/RoutesCsv.h"

#include "fare/CsvReader.h"
#include "fare/RouteFiles.h"
#include "platform/AppError.h"
#include "platform/BoundedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace RoutesCsv {

namespace {

// At most five ASCII digits, so the later toInt() cannot fail or overflow.
bool isNumber(const QString &text)
{
    return !text.isEmpty() && text.size() <= 5
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const QString kNumberHeader = QStringLiteral("系統番号");

// A spreadsheet takes a cell that starts with one of these as a formula (a name such as
// "=HYPERLINK(…)" would become a live link), and may drop a leading tab or CR and take
// what follows. Such a cell is written after an apostrophe, which keeps it text, and read
// back without it.
bool formulaStart(QStringView text)
{
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

QString guarded(const QString &cell)
{
    return formulaStart(cell) ? u'\'' + cell : cell;
}

QString unguarded(const QString &cell)
{
    return cell.startsWith(u'\'') && formulaStart(QStringView(cell).mid(1)) ? cell.mid(1) : cell;
}

} // namespace

bool isUnreadable(const Entry &entry)
{
    return !isNumber(entry.number);
}

QByteArray write(const QList<Entry> &entries)
{
    // The routes by number, then the rows that could not be read, as they came.
    QMap<int, Entry> ordered;
    QList<Entry> unreadable;
    for (const Entry &entry : entries) {
        if (isUnreadable(entry))
            unreadable << entry;
        else
            ordered.insert(entry.number.toInt(), entry);
    }
    QByteArray out("\xEF\xBB\xBF");
    out += (kNumberHeader + QStringLiteral(",路線ID,路線名,始発,終点,パターン,方向,行先,便数,運行日,注意\r\n")).toUtf8();
    for (const QList<Entry> &list : {ordered.values(), unreadable})
        for (const Entry &entry : list) {
            QByteArrayList row;
            for (const QString *cell : {&entry.number, &entry.routeId, &entry.name, &entry.firstStop, &entry.lastStop,
                                        &entry.pattern, &entry.direction, &entry.headsign, &entry.trips,
                                        &entry.serviceDays, &entry.notes})
                row << csvQuoted(guarded(*cell));
            out += row.join(',') + "\r\n";
        }
    return out;
}

QList<Entry> read(const QByteArray &bytes, const QString &displayName)
{
    CsvReader reader(bytes, displayName, {16, 200'000});
    QMap<int, Entry> entries;
    QList<Entry> unreadable;
    CsvRecord record;
    while (reader.next(record)) {
        auto cell = [&](int i) {
            return i < record.fields.size() ? unguarded(record.fields[i].text.trimmed()) : QString();
        };
        Entry entry{cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7), cell(8), cell(9), cell(10)};
        if (entry.number == kNumberHeader || entry == Entry())
            continue; // the header, or an empty line
        if (isUnreadable(entry)) {
            unreadable << entry; // kept for the file, which is not ours to shorten
            continue;
        }
        entry.number = routeNumberText(entry.number);
        entries.insert(entry.number.toInt(), entry);
    }
    return entries.values() + unreadable;
}

QList<Entry> readFolder(const QString &folder)
{
    const QString path = QDir(folder).filePath(kFileName);
    // A missing file is the normal state before a first import and gives an empty list, unlike a
    // file that exists but cannot be read.
    if (!QFileInfo::exists(path))
        return {};
    const BoundedFile file = readBoundedFile(path, kMaxBytes);
    switch (file.status) {
    case BoundedFile::Status::Ok:
        return read(file.bytes, path);
    case BoundedFile::Status::TooLarge:
        throw AppError(AppError::BadFileFormat,
                       QStringLiteral("%1: ファイルが大きすぎます（上限 %2 バイト）。").arg(path).arg(kMaxBytes));
    case BoundedFile::Status::NotAFile:
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: 普通のファイルではありません。").arg(path));
    default:
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: 読めません（%2）。").arg(path, file.errorString));
    }
}

QList<Entry> merged(const QList<Entry> &older, const QList<Entry> &newer)
{
    QMap<int, Entry> entries;
    QList<Entry> unreadable;
    for (const QList<Entry> *list : {&older, &newer})
        for (const Entry &entry : *list) {
            if (isUnreadable(entry))
                unreadable << entry;
            else
                entries.insert(entry.number.toInt(), entry);
        }
    return entries.values() + unreadable;
}

} // namespace RoutesCsv
