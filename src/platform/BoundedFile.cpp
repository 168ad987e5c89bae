#include "platform/BoundedFile.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace {

// What is taken at a time once a file has grown past the size it had when opened.
constexpr qint64 kPieceBytes = 64 * 1024;

} // namespace

BoundedFile readBoundedFile(const QString &path, qint64 limit)
{
    BoundedFile out;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        out.status = BoundedFile::Status::NotAFile;
        return out;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.status = BoundedFile::Status::CannotOpen;
        out.errorString = file.errorString();
        return out;
    }
    out.sizeWhenOpened = file.size();
    if (out.sizeWhenOpened > limit) {
        out.status = BoundedFile::Status::TooLarge;
        return out;
    }
    try {
        // Room for what the file holds and one byte more, which tells a file that grew since
        // it was opened; past that it is read in pieces, never beyond one byte past the limit.
        // Made at its size: a resize of an empty array would round the block up to a power
        // of two, nearly twice a large file.
        out.bytes = QByteArray(qsizetype(qMin(out.sizeWhenOpened, limit) + 1), Qt::Uninitialized);
        qint64 got = 0;
        for (;;) {
            const qint64 n = file.read(out.bytes.data() + got, out.bytes.size() - got);
            if (n < 0) {
                out.status = BoundedFile::Status::ReadError;
                out.errorString = file.errorString();
                break;
            }
            if (n == 0)
                break;
            got += n;
            if (got > limit) {
                out.status = BoundedFile::Status::TooLarge;
                got = 0;
                break;
            }
            if (got == out.bytes.size())
                out.bytes.resize(qsizetype(qMin(limit + 1, got + kPieceBytes)));
        }
        out.bytes.resize(qsizetype(got));
    } catch (const std::bad_alloc &) {
        out.status = BoundedFile::Status::ReadError;
        out.errorString = QStringLiteral("メモリが足りません");
        out.bytes = QByteArray();
    }
    return out;
}
