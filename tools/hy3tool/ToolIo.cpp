#include "ToolIo.h"

#include "platform/AppError.h"
#include "platform/BoundedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ToolIo {

AppError notAFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return AppError(AppError::PathFileAccess,
                        QStringLiteral("%1: 通常のファイルではありません（フォルダーや装置は読みません）。").arg(path));
    return AppError(AppError::FileNotFound, QStringLiteral("%1: ファイルがありません。").arg(path));
}

QByteArray readFile(const QString &path, qsizetype limit)
{
    BoundedFile file = readBoundedFile(path, limit);
    switch (file.status) {
    case BoundedFile::Status::Ok:
        break;
    case BoundedFile::Status::NotAFile:
        throw notAFile(path);
    case BoundedFile::Status::CannotOpen:
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("%1: 開けません（%2）。").arg(path, file.errorString));
    case BoundedFile::Status::TooLarge:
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

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: 書けません（%2）。").arg(path, reason);
}

std::function<void(const QString &path)> &beforeCommit()
{
    static std::function<void(const QString &path)> hook;
    return hook;
}

} // namespace

void setBeforeCommit(std::function<void(const QString &path)> hook)
{
    beforeCommit() = std::move(hook);
}

void writeFiles(const QList<Output> &outputs)
{
    // A device or a FIFO in an output's place is the system's, never ours to replace.
    QStringList refused;
    for (const Output &output : outputs) {
        const QFileInfo info(output.path);
        if ((info.exists() || info.isSymLink()) && !info.isFile())
            refused << QStringLiteral("%1: 通常のファイルではないので書き換えません。").arg(output.path);
    }
    if (!refused.isEmpty())
        throw AppError(AppError::PathFileAccess, refused.join(u'\n'));

    // Every file is written completely beside its place first. Unbuffered, so that a short
    // write (a full disk, a size limit) shows up as a short count here rather than in a
    // flush whose failure nobody hears of.
    std::vector<std::unique_ptr<QSaveFile>> files;
    QStringList failed;
    for (const Output &output : outputs) {
        auto file = std::make_unique<QSaveFile>(output.path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            failed << cannotWrite(output.path, file->errorString());
        else if (const qint64 written = file->write(output.bytes); written != output.bytes.size())
            failed << cannotWrite(output.path, written < 0 ? file->errorString()
                                                           : QStringLiteral("%1 バイトのうち %2 バイトしか書けません")
                                                                 .arg(output.bytes.size())
                                                                 .arg(written));
        files.push_back(std::move(file));
    }
    if (!failed.isEmpty())
        throw AppError(AppError::PathFileAccess, failed.join(u'\n'));

    // Then each is put in place by one rename over the old file (the save file resolved a
    // symbolic link when opened and replaces its target): stopped at any point, every
    // output is either its old file or its new one.
    for (size_t i = 0; i < files.size(); ++i) {
        if (beforeCommit())
            beforeCommit()(outputs.at(qsizetype(i)).path);
        if (files[i]->commit())
            continue;
        QStringList lines{cannotWrite(outputs.at(qsizetype(i)).path, files[i]->errorString())};
        for (size_t j = 0; j < files.size(); ++j)
            if (j != i)
                lines << (j < i ? QStringLiteral("%1: 新しいファイルに置き換えました。")
                                : QStringLiteral("%1: 書いていません（元のままです）。"))
                                 .arg(outputs.at(qsizetype(j)).path);
        throw AppError(AppError::PathFileAccess, lines.join(u'\n'));
    }
}

namespace {

// What standard output leads to, for a message: the file or device it was opened on.
QString standardOutputName()
{
    const QString target = QFileInfo(QStringLiteral("/proc/self/fd/1")).symLinkTarget();
    return target.isEmpty() ? QStringLiteral("標準出力") : QStringLiteral("標準出力（%1）").arg(target);
}

AppError cannotWriteOut(int error)
{
    return AppError(AppError::DeviceIo, QStringLiteral("hy3tool: %1に書けません（%2）。")
                                            .arg(standardOutputName(), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

void printOut(const QByteArray &utf8)
{
    errno = 0;
    if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()))
        throw cannotWriteOut(errno);
}

void finishOut()
{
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
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
}

void warn(const QString &text)
{
    printErr(QStringLiteral("hy3tool: 警告: ") + text + u'\n');
}

} // namespace ToolIo
