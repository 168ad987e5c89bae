// The fare data file reader over arbitrary bytes: it returns the records or throws
// AppError, and whatever it accepts writes back into a file that reads the same.
#include "fare/Hy3File.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<FareRow> stops;
    try {
        const int count = Hy3File::readCount(buffer, QStringLiteral("fuzz.hy3"));
        if (count < 0 || count > kFareRows) // the route set refuses these before reading
            return 0;
        stops = Hy3File::readRecords(buffer, count, QStringLiteral("fuzz.hy3"));
    } catch (const AppError &) {
        return 0;
    }
    for (const FareRow &row : stops)
        if (!Cp932::canEncode(row.Chimei))
            return 0;

    QByteArray written = Hy3File::write(stops);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    const auto reread = Hy3File::readRecords(again, Hy3File::readCount(again, QString()), QString());
    if (reread != stops)
        abort();
    return 0;
}
