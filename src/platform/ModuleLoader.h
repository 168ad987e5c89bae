#pragma once

#include <QString>

// The program's own modules (the video encoder, MIDI, Qt's sound sink) are loaded only as
// seen from the program's own folder: the install's library folder, then the program's
// folder itself, where the build puts them (and a link to them beside each test). No other
// folder is tried: a copied program without its modules must not load whatever lies where
// the build once was. A module exports one C function that takes nothing and returns its
// table of entries, whose first member (an int) is the table's version; the module's header
// declares it, and the loader calls it through that declaration's type (entryCall).
namespace ModuleLoader {

struct Module
{
    QString file;      // e.g. "fb207-midi.so"
    const char *entry; // the exported function's name
    // Calls the function found by that name: entryCall<decltype(the function)>.
    const void *(*call)(void *function);
    int version;     // what the table's first member must hold
    QString refused; // said of a file that is there but is not this module
};

// Calls `function`, found by dlsym, as an `Entry`: the type the module's header declares its
// entry with, e.g. decltype(fb207VideoModule). A call through any other type (a plain
// `const void *()`) is undefined, however alike the two are.
template <typename Entry>
const void *entryCall(void *function)
{
    return reinterpret_cast<Entry *>(function)();
}

struct Loaded
{
    const void *table = nullptr; // the module's table, kept loaded for the rest of the run
    QString error;               // why it is nullptr: each place tried and what failed there
};

// Where `module` is looked for, in order; none without a QCoreApplication.
QStringList paths(const Module &module);

// Loads `module` on the first call for its file, from whichever thread asks, and gives the
// same answer to every later call of the run.
Loaded load(const Module &module);

} // namespace ModuleLoader
