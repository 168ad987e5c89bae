#include "platform/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <dlfcn.h>

#include <mutex>

namespace {

// Every module's entry takes nothing and returns a pointer to its own type of table; only
// its users know that type, so the entry is called here as returning a plain pointer, the
// same call on every platform the program builds for. The fuzz build's check that a call
// goes through the callee's own type is lifted for this one call.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
const void *callEntry(void *symbol)
{
    using Entry = const void *(*)();
    return reinterpret_cast<Entry>(symbol)();
}

ModuleLoader::Loaded loadFirst(const ModuleLoader::Module &module)
{
    ModuleLoader::Loaded loaded;
    QStringList reasons;
    const QStringList paths = ModuleLoader::paths(module);
    for (const QString &path : paths) {
        if (!QFile::exists(path))
            continue;
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(dlerror());
            continue;
        }
        void *entry = dlsym(handle, module.entry);
        const void *table = entry ? callEntry(entry) : nullptr;
        if (table && *static_cast<const int *>(table) == module.version) {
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
    auto it = modules.constFind(module.file);
    if (it == modules.cend())
        it = modules.insert(module.file, loadFirst(module));
    return *it;
}
