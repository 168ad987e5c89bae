#pragma once

#include <QString>

// The sound's heavier parts live in modules of their own, loaded when first needed, so that
// the program starts without their libraries: FluidSynth for MIDI (SoundModule::kMidi, at
// the first MIDI sound) and Qt Multimedia for the fallback sink (SoundModule::kQtSink, when
// no sound server answers). They are found as every module of the program is, only from
// the program's own folder (platform/ModuleLoader.h). Each exports one function that
// returns its table of entries, whose first member is the table's version.
namespace SoundModule {

struct Name
{
    const char *file;  // e.g. "fb207-midi.so"
    const char *entry; // the exported function
    int version;       // what the table's first member must hold
};

// The module's table, loaded on the first call from whichever thread asks; nullptr when it
// cannot be loaded here, `error` (when given) then saying why. Loaded once per run.
const void *table(const Name &name, QString *error = nullptr);

} // namespace SoundModule
