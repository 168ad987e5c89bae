#pragma once

#include "fare/CsvReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// A GTFS(-JP) feed as operators publish it: a folder of CSV tables ("stops.txt", …) or
// the same tables in a .zip archive (at its top or inside one folder). Feeds come from
// outside, so every table is read with a size limit and every failure is an AppError
// whose message names the file.
class GtfsFeed
{
public:
    static constexpr qint64 kMaxTableBytes = 128 * 1024 * 1024;
    // No table of the format has more than a few dozen columns, and a table at the size
    // limit holds a few million rows: past these a file is not a feed's table (and could
    // cost gigabytes in fields).
    static constexpr int kMaxFieldsPerRow = 200;
    static constexpr qint64 kMaxRowsPerTable = 5'000'000;

    // A folder or a .zip file; AppError when it is neither or cannot be opened.
    explicit GtfsFeed(const QString &path);
    ~GtfsFeed();
    GtfsFeed(const GtfsFeed &) = delete;
    GtfsFeed &operator=(const GtfsFeed &) = delete;

    bool has(const QString &table) const;
    // The bytes of a table a block at a time (the feed outlives it), so that no table is
    // held whole: AppError when it is missing, too large or unreadable, from the call that
    // finds it (a table that grows past the limit as it is read, when it has).
    CsvBlocks blocks(const QString &table) const;
    // How messages name a table of this feed ("feed/stops.txt", "feed.zip/stops.txt").
    QString displayName(const QString &table) const;

private:
    struct Zip;
    QString m_path;
    std::unique_ptr<Zip> m_zip; // null for a folder
};

// One table of a feed: its header and then its rows, read one at a time (so that a
// large stop_times.txt costs memory only for the rows kept, and for a block of its bytes
// when it is read from the feed).
class GtfsTable
{
public:
    struct Row
    {
        QList<CsvField> fields;
        int line = 0;
        // The trimmed value in a column, empty for a column that is absent (-1) or not
        // given in this row.
        QString value(int column) const
        {
            return column >= 0 && column < fields.size() ? fields[column].text.trimmed() : QString();
        }
    };

    GtfsTable(const QByteArray &bytes, const QString &displayName);
    // A table of the feed, read a block at a time: its bytes are checked for UTF-8 first, in
    // a pass of their own, so that it fails as a table read whole does, and never held whole.
    GtfsTable(const GtfsFeed &feed, const QString &table);

    // Index of a header column, -1 when the table has no such column.
    int column(const QString &name) const;
    // Index of a column the table must have; AppError "file:1: …" otherwise.
    int requiredColumn(const QString &name) const;
    bool next(Row &row);
    const QString &displayName() const { return m_reader.displayName(); }

private:
    void readHeader();
    bool nextRecord(CsvRecord &record);

    CsvReader m_reader;
    QHash<QString, int> m_columns;
};

// Reads a required table of the feed: AppError naming the file when it is missing.
GtfsTable requiredTable(const GtfsFeed &feed, const QString &table);
// An optional table, or nothing when the feed does not have it.
std::optional<GtfsTable> optionalTable(const GtfsFeed &feed, const QString &table);
