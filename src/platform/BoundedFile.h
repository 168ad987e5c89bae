#pragma once

#include <QByteArray>
#include <QString>

// A whole file read from outside, refused beyond a size limit. Only plain files are read:
// a FIFO or device could block or never end.
struct BoundedFile
{
    enum class Status {
        Ok,
        NotAFile,   // missing, a folder, a FIFO or a device
        CannotOpen, // errorString says why
        TooLarge,   // larger than the limit when opened, or grown past it while read
        ReadError,  // errorString says why; bytes holds what was read before
    };

    Status status = Status::Ok;
    QByteArray bytes;
    qint64 sizeWhenOpened = 0;
    QString errorString;
};

BoundedFile readBoundedFile(const QString &path, qint64 limit);
