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

// A free name beside `path` for the file that an output replaces, kept until every output
// is in place.
QString asideName(const QString &path)
{
    for (int n = 1;; ++n) {
        const QString name = path + QStringLiteral(".old-%1").arg(n);
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

// One output on its way: the complete new file beside its place, and the old file moved
// aside while the new one is put in place.
struct Pending
{
    QString path;
    std::unique_ptr<QSaveFile> file;
    QString aside;   // where the replaced file waits; empty when there was none
    bool placed = false;
};

// Puts back what the placed outputs replaced; the lines say what could not be put back.
QStringList restore(std::vector<Pending> &pending)
{
    QStringList lines;
    for (Pending &output : pending) {
        if (output.placed && !QFile::remove(output.path))
            lines << QStringLiteral("%1: 新しいファイルを取り除けません。").arg(output.path);
        if (!output.aside.isEmpty() && !QFile::rename(output.aside, output.path))
            lines << QStringLiteral("%1: 元のファイルを戻せません（%2 に残っています）。")
                         .arg(output.path, output.aside);
    }
    return lines;
}

} // namespace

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
    std::vector<Pending> pending;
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
        Pending next;
        const QFileInfo info(output.path);
        next.path = info.isSymLink() ? info.canonicalFilePath() : output.path;
        next.file = std::move(file);
        pending.push_back(std::move(next));
    }
    if (!failed.isEmpty())
        throw AppError(AppError::PathFileAccess, failed.join(u'\n'));

    // Now put them in place, each old file moved aside first, so that a file that cannot
    // be put in place takes the others back to what they were.
    for (Pending &output : pending) {
        QString reason;
        if (QFileInfo::exists(output.path)) {
            const QString aside = asideName(output.path);
            if (QFile::rename(output.path, aside))
                output.aside = aside;
            else
                reason = QStringLiteral("元のファイルを動かせません");
        }
        if (reason.isEmpty()) {
            // The save file resolved a symbolic link when opened and writes its target.
            if (output.file->commit())
                output.placed = true;
            else
                reason = output.file->errorString();
        }
        if (!output.placed) {
            QStringList lines{cannotWrite(output.path, reason)};
            for (const Pending &other : pending)
                if (&other != &output)
                    lines << QStringLiteral("%1: 書いていません（元のままです）。").arg(other.path);
            lines += restore(pending);
            throw AppError(AppError::PathFileAccess, lines.join(u'\n'));
        }
    }
    for (const Pending &output : pending)
        if (!output.aside.isEmpty() && !QFile::remove(output.aside))
            warn(QStringLiteral("%1: 置き換えた元のファイルを消せません。").arg(output.aside));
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
