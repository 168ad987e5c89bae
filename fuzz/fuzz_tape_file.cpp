// Announcement file reader: any bytes must give a result (rows or an error) without a
// crash, a hang or a table larger than the file's line count.
#include "fare/TapeFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    const TapeFileRead read = readTapeFile(bytes);
    if (read.table && read.table->size() > size)
        std::abort();
    if (read.error == TapeFileError::None && !read.table)
        std::abort();
    return 0;
}
