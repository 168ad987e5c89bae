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
        ReadError,  // errorString says why (no memory for the file, too); bytes holds what was read before
    };

    Status status = Status::Ok;
    QByteArray bytes;
    qint64 sizeWhenOpened = 0;
    QString errorString;
};

// Reserves only what the file holds (and one byte more), never the whole limit.
BoundedFile readBoundedFile(const QString &path, qint64 limit);
