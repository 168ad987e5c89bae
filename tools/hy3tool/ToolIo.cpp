#include "ToolIo.h"

#include "platform/AppError.h"
#include "platform/BoundedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace ToolIo {

QByteArray readFile(const QString &path, qsizetype limit)
{
    BoundedFile file = readBoundedFile(path, limit);
    switch (file.status) {
    case BoundedFile::Status::Ok:
        break;
    case BoundedFile::Status::NotAFile:
        throw AppError(AppError::FileNotFound, QStringLiteral("%1: ファイルがありません。").arg(path));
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

void writeFiles(const QList<Output> &outputs)
{
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const Output &output : outputs) {
        auto file = std::make_unique<QSaveFile>(output.path);
        if (!file->open(QIODevice::WriteOnly) || file->write(output.bytes) != output.bytes.size())
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("%1: 書けません（%2）。").arg(output.path, file->errorString()));
        files.push_back(std::move(file));
    }
    // Every file is complete in its temporary form; now put them in place. A file that
    // cannot be renamed takes the ones already renamed with it.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            const QString reason = files[i]->errorString();
            for (size_t j = 0; j < i; ++j)
                QFile::remove(outputs[qsizetype(j)].path);
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("%1: 書けません（%2）。").arg(outputs[qsizetype(i)].path, reason));
        }
    }
}

void printOut(const QByteArray &utf8)
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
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
