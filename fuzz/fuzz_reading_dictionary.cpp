// Reading dictionary reader: any bytes give entries without a crash or a hang, none of them
// with a problem, no more than the limit; writing them and reading them back gives them
// again, and the table built from them matches a text without running away.
#include "announce/ReadingDictionary.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReadingDictionary::Contents read = ReadingDictionary::parse(bytes);
    if (read.entries.size() > size_t(ReadingDictionary::kMaxEntries))
        std::abort();
    for (const ReadingEntry &entry : read.entries)
        if (!ReadingDictionary::problem(entry).isEmpty())
            std::abort();
    const ReadingDictionary::Contents again = ReadingDictionary::parse(ReadingDictionary::text(read.entries));
    if (again.entries != read.entries || again.skipped != 0)
        std::abort();
    const ReadingTable table(read.entries);
    const QString text = QString::fromUtf8(bytes.left(256));
    for (const ReadingPiece &piece : readingPieces(text, table, ReadingTable()))
        if (piece.text.isEmpty())
            std::abort();
    return 0;
}
