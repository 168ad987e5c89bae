/*
 * Loads a face file under a size limit and unpacks it if it is gzip. read passes the bytes to
 * inflated, and both report failure as an empty array, so the caller needs a single check.
 */
#include "controls/FaceFile.h"

#include "platform/BoundedFile.h"

#include <zlib.h>

namespace FaceFile {

QByteArray read(const QString &path)
{
    const BoundedFile file = readBoundedFile(path, kMaxFileBytes);
    if (file.status != BoundedFile::Status::Ok)
        return {};
    return inflated(file.bytes);
}

QByteArray inflated(const QByteArray &bytes)
{
    if (bytes.size() < 2 || quint8(bytes[0]) != 0x1f || quint8(bytes[1]) != 0x8b)
        return bytes;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) // 16: a gzip header, not zlib's
        return {};
    QByteArray out;
    // Compressed bitmap faces shrink to about a quarter; start there and grow.
    out.resize(std::min<qint64>(kMaxInflatedBytes, qint64(bytes.size()) * 4 + 4096));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    int result = Z_OK;
    while (result == Z_OK) {
        // total_out is the write position; next_out is set again each round because resize may
        // move the buffer.
        if (qint64(z.total_out) == out.size()) {
            if (out.size() >= kMaxInflatedBytes)
                break;
            out.resize(std::min<qint64>(kMaxInflatedBytes, out.size() * 2));
        }
        z.next_out = reinterpret_cast<Bytef *>(out.data() + z.total_out);
        z.avail_out = uInt(out.size() - qint64(z.total_out));
        result = inflate(&z, Z_NO_FLUSH);
    }
    const qint64 size = qint64(z.total_out);
    inflateEnd(&z);
    // Cut-short input ends the loop with Z_BUF_ERROR and a full buffer at the limit leaves Z_OK,
    // so Z_STREAM_END alone proves the data whole.
    if (result != Z_STREAM_END)
        return {};
    out.truncate(size);
    return out;
}

} // namespace FaceFile
