#include "platform/BoundedFile.h"

#include <QFile>
#include <QFileInfo>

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
    // One byte past the limit tells a file that grew since it was opened.
    out.bytes = file.read(limit + 1);
    if (out.bytes.size() > limit) {
        out.status = BoundedFile::Status::TooLarge;
        out.bytes.clear();
    } else if (file.error() != QFileDevice::NoError) {
        out.status = BoundedFile::Status::ReadError;
        out.errorString = file.errorString();
    }
    return out;
}
