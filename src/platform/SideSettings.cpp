/*
 * Reads and writes one INI file, opening it afresh for each call, so nothing is cached here
 * between calls. Both directions pass through readable() before QSettings sees an existing file.
 */
#include "platform/SideSettings.h"

#include "platform/Host.h"
#include "platform/SettingsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace SideSettings {

bool readable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() <= kMaxIniBytes;
}

QString path()
{
    return pathIn(SettingsFolder::current());
}

QString pathIn(const QString &folder)
{
    return QDir(folder).filePath(appTitle() + QStringLiteral(".ext.ini"));
}

QVariant value(const QString &key, const QVariant &fallback)
{
    const QString file = path();
    if (!readable(file))
        return fallback;
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(key, fallback);
}

bool setValue(const QString &key, const QVariant &value)
{
    return setValueIn(SettingsFolder::current(), key, value);
}

bool setValueIn(const QString &folder, const QString &key, const QVariant &value)
{
    const QString file = pathIn(folder);
    // A missing file may be created, but an existing one that readable() refuses is left
    // untouched.
    if (QFileInfo::exists(file) && !readable(file))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
    // QSettings would otherwise put off the write, and status() could not yet tell of its failure.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace SideSettings
