/*
 * Decides where settings live by looking at the program's folder. current() asks inspect() for the
 * facts and passes them to choose(), which touches no files and so can be tried with any
 * combination.
 */
#include "platform/SettingsFolder.h"

#include "platform/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SettingsFolder {

QString choose(const QString &programFolder, ProgramPlace place, const QString &userFolder)
{
    // Being installed outweighs being writable: an install its user can write to still uses
    // `userFolder`.
    return place.writable && !place.installed ? programFolder : userFolder;
}

ProgramPlace inspect(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    return {folder.isDir() && folder.isWritable(), !installedData(programFolder).isEmpty()};
}

QString installedData(const QString &programFolder)
{
    // FB207_DATA_FROM_BIN is the install's data folder as seen from its bin/ folder.
    const QFileInfo data(QDir(programFolder).filePath(QStringLiteral(FB207_DATA_FROM_BIN)));
    // The canonical path drops the ".." steps and resolves links; an empty result is what
    // inspect() reads as not installed.
    return data.isDir() ? data.canonicalFilePath() : QString();
}

QString current()
{
    const QString program = host().programFolder();
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString chosen = choose(program, inspect(program), user);
    // Only the user's folder is created; a chosen program folder is already known to exist.
    if (chosen == user)
        QDir().mkpath(user);
    return chosen;
}

QString userRoutes()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data).filePath(QStringLiteral("routes"));
}

} // namespace SettingsFolder
