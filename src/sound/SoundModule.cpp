#include "sound/SoundModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <dlfcn.h>

#include <mutex>

namespace {

struct Loaded
{
    const void *table = nullptr;
    QString error;
};

// Only ever as seen from the program's own folder: a copied program without its modules
// must not load whatever lies where the build once was.
QStringList modulePaths(const char *file)
{
    if (!QCoreApplication::instance())
        return {};
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QLatin1String(file);
    return {programFolder.filePath(QStringLiteral(FB207_SOUND_MODULES_FROM_BIN "/") + name),
            programFolder.filePath(name)};
}

Loaded load(const SoundModule::Name &name)
{
    Loaded loaded;
    QStringList reasons;
    const QStringList paths = modulePaths(name.file);
    for (const QString &path : paths) {
        if (!QFile::exists(path))
            continue;
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(dlerror());
            continue;
        }
        using Entry = const void *(*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(handle, name.entry));
        const void *table = entry ? entry() : nullptr;
        if (table && *static_cast<const int *>(table) == name.version) {
            loaded.table = table; // kept loaded for the rest of the run
            return loaded;
        }
        reasons << path + QStringLiteral(": not this program's module");
        dlclose(handle);
    }
    if (reasons.isEmpty())
        reasons << (paths.isEmpty()
                        ? QStringLiteral("no program folder")
                        : paths.join(QStringLiteral(", ")) + QStringLiteral(": not found"));
    loaded.error = reasons.join(QStringLiteral("; "));
    return loaded;
}

} // namespace

const void *SoundModule::table(const Name &name, QString *error)
{
    static std::mutex mutex;
    static QHash<QByteArray, Loaded> modules;
    std::lock_guard lock(mutex);
    auto it = modules.find(name.file);
    if (it == modules.end())
        it = modules.insert(name.file, load(name));
    if (error)
        *error = it->error;
    return it->table;
}
