#include "sound/SoundModule.h"

#include "platform/ModuleLoader.h"
#include "sound/MidiSynth.h"
#include "sound/QtSink.h"

#include <type_traits>

namespace {

// The table of the module `name`, whose entry its header declares as `Entry`: the entry is
// called through that very type.
template <typename Entry>
std::invoke_result_t<Entry &> table(const SoundModule::Name &name, QString *error)
{
    const ModuleLoader::Loaded loaded =
        ModuleLoader::load({QString::fromLatin1(name.file), name.entry, &ModuleLoader::entryCall<Entry>,
                            name.version, QStringLiteral("not this program's module")});
    if (error)
        *error = loaded.error;
    return static_cast<std::invoke_result_t<Entry &>>(loaded.table);
}

} // namespace

const MidiSynthTable *SoundModule::midiSynths(QString *error)
{
    return table<decltype(fb207MidiSynth)>(MidiSynthTable::kModule, error);
}

const QtSinkTable *SoundModule::qtSinks(QString *error)
{
    return table<decltype(fb207QtSink)>(QtSinkTable::kModule, error);
}
