/*
 * Reads whole input files under a size limit and writes UTF-8 text to the console, turning
 * failures of input and standard output into AppErrors with a Japanese message. Text for standard
 * output passes through stdio's buffer, so a write can succeed in printOut() and be lost later;
 * finishOut() must therefore run after the last printOut().
 */
#include "ToolIo.h"

#include "platform/AppError.h"
#include "platform/BoundedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ToolIo {

AppError notAFile(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows symbolic links, so a dangling link is reported as missing, while a folder
    // gets PathFileAccess.
    if (info.exists() && !info.isFile())
        return AppError(AppError::PathFileAccess,
                        QStringLiteral("%1: 通常のファイルではありません（フォルダーや装置は読みません）。").arg(path));
    return AppError(AppError::FileNotFound, QStringLiteral("%1: ファイルがありません。").arg(path));
}

QByteArray readFile(const QString &path, qsizetype limit)
{
    BoundedFile file = readBoundedFile(path, limit);
    // Only Ok leaves the switch; every other listed status throws.
    switch (file.status) {
    case BoundedFile::Status::Ok:
        break;
    case BoundedFile::Status::NotAFile:
        throw notAFile(path);
    case BoundedFile::Status::CannotOpen:
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("%1: 開けません（%2）。").arg(path, file.errorString));
    case BoundedFile::Status::TooLarge:
        // The size is quoted only when it explains the refusal: with a limit of 100, a
        // sizeWhenOpened of 0 would contradict the message, so the limit stands alone.
        if (file.sizeWhenOpened > limit)
            throw AppError(AppError::BadFileFormat,
                           QStringLiteral("%1: ファイルが大きすぎます（%2 バイト、上限 %3 バイト）。")
                               .arg(path)
                               .arg(file.sizeWhenOpened)
                               .arg(limit));
        throw AppError(AppError::BadFileFormat,
                       QStringLiteral("%1: ファイルが大きすぎます（上限 %2 バイト）。").arg(path).arg(limit));
    case BoundedFile::Status::ReadError:
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("%1: 読めません（%2）。").arg(path, file.errorString));
    }
    return file.bytes;
}

namespace {

// What standard output leads to, for a message: the file or device it was opened on.
QString standardOutputName()
{
    // The link target is empty where /proc is absent, and the plain name is used.
    const QString target = QFileInfo(QStringLiteral("/proc/self/fd/1")).symLinkTarget();
    return target.isEmpty() ? QStringLiteral("標準出力") : QStringLiteral("標準出力（%1）").arg(target);
}

AppError cannotWriteOut(int error)
{
    // `error` was copied from errno before standardOutputName() queries the file system, which may
    // change errno.
    return AppError(AppError::DeviceIo, QStringLiteral("hy3tool: %1に書けません（%2）。")
                                            .arg(standardOutputName(), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

void printOut(const QByteArray &utf8)
{
    // Cleared so that an earlier call's errno is not reported as the cause.
    errno = 0;
    if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()))
        throw cannotWriteOut(errno);
}

void finishOut()
{
    // ferror() also catches an earlier failed write, even if this flush succeeds.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw cannotWriteOut(errno);
}

void printOut(const QString &text)
{
    printOut(text.toUtf8());
}

void printErr(const QString &text)
{
    // A failed write here is ignored, so a warning cannot stop a command.
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
}

void warn(const QString &text)
{
    printErr(QStringLiteral("hy3tool: 警告: ") + text + u'\n');
}

} // namespace ToolIo
