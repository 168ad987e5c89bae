/*
 * Opens a feed from a folder or a zip archive and reads its tables as CSV rows. The GtfsFeed
 * constructor settles which of the two it is, and a null m_zip means a folder from then on.
 * blocks() hands out a function that yields a table's bytes piece by piece; GtfsTable gives it to
 * a CsvReader and takes the header off in its constructor, so that next() starts at the first data
 * row. Tables in an archive are read through the feed's one zip handle, so the feed must outlive
 * their readers.
 */
#include "gtfs/GtfsFeed.h"

#include "platform/AppError.h"
#include "platform/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <new>

// Owns the open archive. It is opened for reading, so zip_discard closes it with nothing to write
// back.
struct GtfsFeed::Zip
{
    zip_t *archive = nullptr;
    QHash<QString, zip_uint64_t> entries; // table name -> entry index
    ~Zip()
    {
        if (archive)
            zip_discard(archive);
    }
};

namespace {

// What a table read by blocks is read by at a time.
constexpr qsizetype kBlockBytes = 64 * 1024;

// Being noreturn, it lets nextRecord end its catch block without a value to return.
[[noreturn]] void fail(int number, const QString &text)
{
    throw AppError(number, text);
}

} // namespace

GtfsFeed::GtfsFeed(const QString &path)
    : m_path(path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return;
    if (!info.isFile())
        fail(AppError::FileNotFound, QStringLiteral("%1: フィードのフォルダーも .zip ファイルもありません。").arg(path));

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        // A failed zip_open leaves no archive to ask for the reason, so the text is made from the
        // error code. It is copied into a QString before zip_error_fini frees it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        fail(AppError::BadFileFormat, QStringLiteral("%1: zip ファイルとして開けません（%2）。").arg(path, reason));
    }
    m_zip = std::make_unique<Zip>();
    m_zip->archive = archive;

    // Tables at the top of the archive, or inside one folder when the feed was zipped
    // with its folder; an entry nearer the top wins.
    QHash<QString, int> depth;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw);
        if (name.endsWith(u'/'))
            continue;
        // The level is the number of folders above the table: stops.txt has 0, feed/stops.txt has
        // 1, and a/b/stops.txt has 2 and is passed over.
        const int level = int(name.count(u'/'));
        if (level > 1)
            continue;
        const QString table = name.section(u'/', -1);
        // Strictly less, so of two entries at the same level the first in the archive stays.
        if (!depth.contains(table) || level < depth[table]) {
            depth[table] = level;
            m_zip->entries[table] = zip_uint64_t(i);
        }
    }
}

// Defined here because deleting m_zip needs the complete Zip, which the header only declares.
GtfsFeed::~GtfsFeed() = default;

bool GtfsFeed::has(const QString &table) const
{
    if (m_zip)
        return m_zip->entries.contains(table);
    // Anything of that name: a FIFO or a device is refused when read, not taken as missing.
    const QFileInfo info(QDir(m_path).filePath(table));
    // exists() follows a link and is false when its target is gone; isSymLink() makes such a
    // broken link count as present, so that blocks() reports it instead of an optional table being
    // skipped.
    return info.exists() || info.isSymLink();
}

QString GtfsFeed::displayName(const QString &table) const
{
    return m_zip ? m_path + u'/' + table : QDir(m_path).filePath(table);
}

// The checks on presence, kind and stated size fail here, before a function is returned. That
// function keeps its place between calls and gives an empty block at the end of the table; calling
// blocks() again starts from the first byte.
CsvBlocks GtfsFeed::blocks(const QString &table) const
{
    const QString name = displayName(table);
    if (!has(table))
        fail(AppError::FileNotFound, QStringLiteral("%1: 必要なファイルがフィードにありません。").arg(name));
    // Holds the name by value, since the returned functions call this after the method has ended.
    auto tooLarge = [name] {
        fail(AppError::BadFileFormat, QStringLiteral("%1: ファイルが大きすぎます（上限 %2 バイト）。")
                                          .arg(name)
                                          .arg(kMaxTableBytes));
    };

    if (!m_zip) {
        const QString path = QDir(m_path).filePath(table);
        // Only a plain file: a FIFO or a device could block or never end.
        if (!QFileInfo(path).isFile())
            fail(AppError::PathFileAccess, QStringLiteral("%1: 普通のファイルではありません。").arg(name));
        // The returned function shares ownership, which keeps the file open until the last copy of
        // the function is gone.
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            fail(AppError::PathFileAccess, QStringLiteral("%1: 開けません（%2）。").arg(name, file->errorString()));
        if (file->size() > kMaxTableBytes)
            tooLarge();
        return [file, name, tooLarge, read = qint64(0)]() mutable {
            QByteArray block(kBlockBytes, Qt::Uninitialized);
            const qint64 n = file->read(block.data(), block.size());
            if (n < 0)
                fail(AppError::PathFileAccess, QStringLiteral("%1: 読めません（%2）。").arg(name, file->errorString()));
            // Counts what was really read, since the file may grow after the size check above. A
            // table of exactly kMaxTableBytes passes, and one byte more fails before its block is
            // handed out.
            read += n;
            if (read > kMaxTableBytes)
                tooLarge();
            // The buffer starts uninitialized, so the part past the n bytes read must be cut off.
            block.truncate(qsizetype(n));
            return block;
        };
    }

    // A missing name would give 0 here, which is a valid entry index; the has() check above rules
    // that out.
    const zip_uint64_t index = m_zip->entries.value(table);
    zip_stat_t st;
    zip_stat_init(&st);
    // An early refusal when the archive states a size. Without one, the count kept while reading
    // decides.
    if (zip_stat_index(m_zip->archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
        && st.size > zip_uint64_t(kMaxTableBytes))
        tooLarge();
    zip_file_t *opened = zip_fopen_index(m_zip->archive, index, 0);
    if (!opened)
        fail(AppError::BadFileFormat, QStringLiteral("%1: zip から取り出せません（%2）。")
                                          .arg(name, QString::fromLocal8Bit(zip_strerror(m_zip->archive))));
    std::shared_ptr<zip_file_t> file(opened, zip_fclose);
    // The size in the archive's directory may lie; never read past the limit.
    return [file, name, tooLarge, read = qint64(0)]() mutable {
        QByteArray block(kBlockBytes, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(file.get(), block.data(), zip_uint64_t(block.size()));
        if (n < 0)
            fail(AppError::BadFileFormat, QStringLiteral("%1: zip から取り出せません（%2）。")
                                              .arg(name, QString::fromLocal8Bit(zip_file_strerror(file.get()))));
        read += n;
        if (read > kMaxTableBytes)
            tooLarge();
        block.truncate(qsizetype(n));
        return block;
    };
}

GtfsTable::GtfsTable(const QByteArray &bytes, const QString &displayName)
    : m_reader(bytes, displayName, {GtfsFeed::kMaxFieldsPerRow, GtfsFeed::kMaxRowsPerTable + 1})
{
    readHeader();
}

GtfsTable::GtfsTable(const GtfsFeed &feed, const QString &table)
    : m_reader((checkUtf8(feed.blocks(table), feed.displayName(table)), feed.blocks(table)), feed.displayName(table),
               {GtfsFeed::kMaxFieldsPerRow, GtfsFeed::kMaxRowsPerTable + 1})
{
    readHeader();
}

void GtfsTable::readHeader()
{
    const QString &displayName = m_reader.displayName();
    CsvRecord header;
    if (!nextRecord(header))
        throw AppError(AppError::BadFileFormat,
                       csvPosition(displayName, 1, 0) + QStringLiteral("見出しの行がありません（ファイルが空です）。"));
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].text.trimmed();
        // The first of two columns with the same name counts: in stop_id,stop_name,stop_id the
        // column stop_id is 0.
        if (!m_columns.contains(name))
            m_columns.insert(name, i);
    }
}

int GtfsTable::column(const QString &name) const
{
    // The -1 of an absent column may go straight to Row::value, which then gives an empty text.
    return m_columns.value(name, -1);
}

int GtfsTable::requiredColumn(const QString &name) const
{
    const int index = column(name);
    if (index < 0)
        throw AppError(AppError::BadFileFormat,
                       csvPosition(displayName(), 1, 0)
                           + QStringLiteral("必要な列 %1 がありません。").arg(name));
    return index;
}

bool GtfsTable::nextRecord(CsvRecord &record)
{
    // A record larger than the memory there is (a file without line ends, say) fails as a
    // table larger than it does.
    try {
        return m_reader.next(record);
    } catch (const std::bad_alloc &) {
        // As an AppError this costs a run over many routes one job, where a bad_alloc passing
        // through would end the run.
        fail(AppError::PathFileAccess, QStringLiteral("%1: 読めません（メモリが足りません）。").arg(displayName()));
    }
}

// At the end of the table it returns false and leaves the row as it was.
bool GtfsTable::next(Row &row)
{
    CsvRecord record;
    if (!nextRecord(record))
        return false;
    row.fields = std::move(record.fields);
    row.line = record.line;
    return true;
}

GtfsTable requiredTable(const GtfsFeed &feed, const QString &table)
{
    return GtfsTable(feed, table);
}

std::optional<GtfsTable> optionalTable(const GtfsFeed &feed, const QString &table)
{
    // Absence alone gives nothing back; a table that is there but empty or unreadable still fails
    // in the constructor.
    if (!feed.has(table))
        return std::nullopt;
    return GtfsTable(feed, table);
}
