#pragma once

#include <QString>

struct MidiSynthTable;
struct QtSinkTable;

// The sound's heavier parts live in modules of their own, loaded when first needed, so that
// the program starts without their libraries: FluidSynth for MIDI (MidiSynth.h, at the first
// MIDI sound) and Qt Multimedia for the fallback sink (QtSink.h, when no sound server
// answers). They are found as every module of the program is, only from the program's own
// folder (platform/ModuleLoader.h). Each exports one C function, declared in its header,
// that returns its table of entries, whose first member is the table's version.
namespace SoundModule {

struct Name
{
    const char *file;  // e.g. "fb207-midi.so"
    const char *entry; // the exported function's name, as its header declares it
    int version;       // what the table's first member must hold
};

// Each module's table, loaded on the first call from whichever thread asks; nullptr when it
// cannot be loaded here, `error` (when given) then saying why. Loaded once per run.
const MidiSynthTable *midiSynths(QString *error = nullptr);
const QtSinkTable *qtSinks(QString *error = nullptr);

} // namespace SoundModule
