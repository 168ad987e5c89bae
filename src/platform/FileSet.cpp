#include "platform/FileSet.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Our temporary files are named after their output and marked, so that a later run can
// tell them from anything a user keeps in the folder: ".12.hy3.fb207-tmp-3f9a1c0d".
const QString kTemporaryMark = QStringLiteral(".fb207-tmp-");

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: 書けません（%2）。").arg(path, reason);
}

std::function<void(const QString &path)> &beforeCommit()
{
    static std::function<void(const QString &path)> hook;
    return hook;
}

// The file an output replaces: a symbolic link's target (as an editor saving through it
// would), else the output itself.
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool syncToDisk(QFile &file)
{
#if defined(Q_OS_LINUX)
    // The data and the size the rename will rely on; times and other metadata can wait.
    return ::fdatasync(file.handle()) == 0;
#elif defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// One output being written: its temporary file beside its place once made, removed unless
// renamed. Only the names are kept once the file is written, so that a set of thousands of
// files holds no file objects.
struct Pending
{
    QString place;
    QString temporary;
    bool renamed = false;

    ~Pending()
    {
        if (!renamed && !temporary.isEmpty())
            QFile::remove(temporary);
    }
};

// Opens `file` as a new temporary file for `place`: created fresh (never through something
// that is already there), with the permissions a new file gets or those of the file it
// replaces.
bool openTemporary(Pending &pending, QFile &file)
{
    const QFileInfo info(pending.place);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1%2%3")
                                 .arg(info.fileName(), kTemporaryMark)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        file.setFileName(info.dir().filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            pending.temporary = file.fileName();
            if (info.exists())
                file.setPermissions(info.permissions());
            return true;
        }
        if (!QFileInfo::exists(file.fileName()))
            break; // not a clash of names: the folder refuses

    }
    return false;
}

} // namespace

void setFileSetBeforeCommit(std::function<void(const QString &path)> hook)
{
    beforeCommit() = std::move(hook);
}

bool isFileSetTemporary(const QString &fileName)
{
    return fileName.startsWith(u'.') && fileName.contains(kTemporaryMark);
}

void removeFileSetLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + kTemporaryMark + u'*'},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (isFileSetTemporary(name))
            QFile::remove(dir.filePath(name));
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

    // Every file is written completely beside its place and synced to the disk first.
    // Unbuffered, so that a short write (a full disk, a size limit) shows up as a short
    // count here rather than in a flush whose failure nobody hears of.
    std::vector<std::unique_ptr<Pending>> files;
    QStringList failed;
    for (const FileOutput &output : outputs) {
        auto pending = std::make_unique<Pending>();
        pending->place = placeOf(output.path);
        QFile file;
        if (!openTemporary(*pending, file)) {
            failed << cannotWrite(output.path, file.errorString());
        } else if (const qint64 written = file.write(output.bytes); written != output.bytes.size()) {
            failed << cannotWrite(output.path, written < 0 ? file.errorString()
                                                           : QStringLiteral("%1 バイトのうち %2 バイトしか書けません")
                                                                 .arg(output.bytes.size())
                                                                 .arg(written));
        } else if (!syncToDisk(file)) {
            failed << cannotWrite(output.path, file.errorString());
        }
        file.close();
        files.push_back(std::move(pending));
    }
    if (!failed.isEmpty())
        throw AppError(AppError::PathFileAccess, failed.join(u'\n'));

    // Then each is put in place by one rename over the old file, back to back: stopped at
    // any point, every output is either its old file or its new one, and the window in
    // which some are new and some old is as short as the renames.
    QStringList folders;
    for (size_t i = 0; i < files.size(); ++i) {
        Pending &pending = *files[i];
        if (beforeCommit())
            beforeCommit()(outputs.at(qsizetype(i)).path);
        if (std::rename(QFile::encodeName(pending.temporary).constData(),
                        QFile::encodeName(pending.place).constData())
            == 0) {
            pending.renamed = true;
            const QString folder = QFileInfo(pending.place).absolutePath();
            if (!folders.contains(folder))
                folders << folder;
            continue;
        }
        QStringList lines{cannotWrite(outputs.at(qsizetype(i)).path, QString::fromLocal8Bit(std::strerror(errno)))};
        for (size_t j = 0; j < files.size(); ++j)
            if (j != i)
                lines << (j < i ? QStringLiteral("%1: 新しいファイルに置き換えました。")
                                : QStringLiteral("%1: 書いていません（元のままです）。"))
                                 .arg(outputs.at(qsizetype(j)).path);
        throw AppError(AppError::PathFileAccess, lines.join(u'\n'));
    }
    // The renames themselves reach the disk with their folders.
    for (const QString &folder : std::as_const(folders))
        syncFolder(folder);
}
