/*
 * Finds a module in the program's own folders, checks its version and remembers the outcome by
 * file name. load() holds one lock around the lookup and the loading, so threads asking together
 * get a single attempt.
 */
#include "platform/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <dlfcn.h>

#include <mutex>

namespace {

ModuleLoader::Loaded loadFirst(const ModuleLoader::Module &module)
{
    ModuleLoader::Loaded loaded;
    QStringList reasons;
    const QStringList paths = ModuleLoader::paths(module);
    for (const QString &path : paths) {
        if (!QFile::exists(path))
            continue;
        // RTLD_NOW makes unresolved symbols fail here, with a reason, instead of at a later call;
        // RTLD_LOCAL keeps the module's symbols from serving libraries loaded afterwards.
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(dlerror());
            continue;
        }
        void *entry = dlsym(handle, module.entry);
        const void *table = entry ? module.call(entry) : nullptr;
        // The version is read before anything else in the table, since the rest of its layout
        // depends on it.
        if (table && *static_cast<const int *>(table) == module.version) {
            // The handle stays open on purpose: closing it could unmap the table.
            loaded.table = table;
            return loaded;
        }
        reasons << path + QStringLiteral(": ") + module.refused;
        dlclose(handle);
    }
    if (reasons.isEmpty())
        reasons << (paths.isEmpty() ? QStringLiteral("no program folder")
                                    : paths.join(QStringLiteral(", ")) + QStringLiteral(": not found"));
    loaded.error = reasons.join(QStringLiteral("; "));
    return loaded;
}

} // namespace

QStringList ModuleLoader::paths(const Module &module)
{
    if (!QCoreApplication::instance())
        return {};
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.filePath(QStringLiteral(FB207_MODULES_FROM_BIN "/") + module.file),
            programFolder.filePath(module.file)};
}

ModuleLoader::Loaded ModuleLoader::load(const Module &module)
{
    static std::mutex mutex;
    static QHash<QString, Loaded> modules;
    const std::lock_guard lock(mutex);
    // Failures are remembered too, so the first call must come after the QCoreApplication exists.
    // The lock is not recursive: a module's entry function must not call load().
    auto it = modules.constFind(module.file);
    if (it == modules.cend())
        it = modules.insert(module.file, loadFirst(module));
    return *it;
}
