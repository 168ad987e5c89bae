#include "sound/SoundModule.h"

#include "platform/ModuleLoader.h"

const void *SoundModule::table(const Name &name, QString *error)
{
    const ModuleLoader::Loaded loaded = ModuleLoader::load(
        {QString::fromLatin1(name.file), name.entry, name.version, QStringLiteral("not this program's module")});
    if (error)
        *error = loaded.error;
    return loaded.table;
}
