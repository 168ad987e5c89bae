#include "ToolIo.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace ToolIo {

QByteArray readFile(const QString &path, qsizetype limit)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw AppError(AppError::FileNotFound, QStringLiteral("%1: ファイルがありません。").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("%1: 開けません（%2）。").arg(path, file.errorString()));
    if (file.size() > limit)
        throw AppError(AppError::BadFileFormat,
                       QStringLiteral("%1: ファイルが大きすぎます（%2 バイト、上限 %3 バイト）。")
                           .arg(path)
                           .arg(file.size())
                           .arg(limit));
    // Read one byte past the limit, in case the size was not known in advance (a pipe).
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw AppError(AppError::BadFileFormat,
                       QStringLiteral("%1: ファイルが大きすぎます（上限 %2 バイト）。").arg(path).arg(limit));
    if (file.error() != QFileDevice::NoError)
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("%1: 読めません（%2）。").arg(path, file.errorString()));
    return bytes;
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
