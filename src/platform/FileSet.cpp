#include "platform/FileSet.h"

#include "platform/AppError.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <memory>
#include <vector>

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

void setFileSetBeforeCommit(std::function<void(const QString &path)> hook)
{
    beforeCommit() = std::move(hook);
}

void writeFileSet(const QList<FileOutput> &outputs)
{
    // A device or a FIFO in an output's place is the system's, never ours to replace.
    QStringList refused;
    for (const FileOutput &output : outputs) {
        const QFileInfo info(output.path);
        if ((info.exists() || info.isSymLink()) && !info.isFile())
            refused << QStringLiteral("%1: 通常のファイルではないので書き換えません。").arg(output.path);
    }
    if (!refused.isEmpty())
        throw AppError(AppError::PathFileAccess, refused.join(u'\n'));

    // Every file is written completely beside its place first. Unbuffered, so that a short
    // write (a full disk, a size limit) shows up as a short count here rather than in a
    // flush whose failure nobody hears of. A save file dropped uncommitted removes its
    // temporary file.
    std::vector<std::unique_ptr<QSaveFile>> files;
    QStringList failed;
    for (const FileOutput &output : outputs) {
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
