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

bool isNumber(const QString &text)
{
    return !text.isEmpty() && text.size() <= 5
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QByteArray write(const QList<Entry> &entries)
{
    QMap<int, Entry> ordered;
    for (const Entry &entry : entries)
        ordered.insert(entry.number.toInt(), entry);
    QByteArray out("\xEF\xBB\xBF");
    out += QStringLiteral("系統番号,路線ID,路線名,始発,終点,パターン,方向,行先,便数,運行日,注意\r\n").toUtf8();
    for (const Entry &entry : std::as_const(ordered)) {
        QByteArrayList row;
        for (const QString *cell : {&entry.number, &entry.routeId, &entry.name, &entry.firstStop, &entry.lastStop,
                                    &entry.pattern, &entry.direction, &entry.headsign, &entry.trips,
                                    &entry.serviceDays, &entry.notes})
            row << csvQuoted(*cell);
        out += row.join(',') + "\r\n";
    }
    return out;
}

QList<Entry> read(const QByteArray &bytes, const QString &displayName)
{
    CsvReader reader(bytes, displayName, {16, 200'000});
    QMap<int, Entry> entries;
    CsvRecord record;
    while (reader.next(record)) {
        auto cell = [&](int i) { return i < record.fields.size() ? record.fields[i].text.trimmed() : QString(); };
        if (!isNumber(cell(0)))
            continue; // the header, or a row the user typed
        const QString number = routeNumberText(cell(0));
        entries.insert(number.toInt(), {number, cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7),
                                        cell(8), cell(9), cell(10)});
    }
    return entries.values();
}

QList<Entry> readFolder(const QString &folder)
{
    const QString path = QDir(folder).filePath(kFileName);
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
    for (const QList<Entry> *list : {&older, &newer})
        for (const Entry &entry : *list)
            entries.insert(entry.number.toInt(), entry);
    return entries.values();
}

} // namespace RoutesCsv
