#pragma once

#include "sound/SoundModule.h"

// What the MIDI module (FluidSynth and the libraries it brings) hands MidiSource: General
// MIDI synths with the soundfont loaded. Loading the soundfont takes tens of milliseconds,
// so synths are kept and handed out again; at most one per channel is in use at a time.
struct MidiSynthTable
{
    // Raised whenever the table changes, so that a stale module is refused.
    static constexpr int kVersion = 1;
    static constexpr SoundModule::Name kModule{"fb207-midi.so", "fb207MidiSynth", kVersion};

    int version;
    int sampleRate; // of what a synth renders
    // A synth with the soundfont at `soundFont`; nullptr when it cannot be loaded, and from
    // then on for the rest of the run.
    void *(*take)(const char *soundFont);
    // Back to the pool, reset.
    void (*give)(void *synth);
    // One channel message (note, controller, program, pressure or pitch bend).
    void (*send)(void *synth, int status, int data1, int data2);
    // Renders `frames` interleaved stereo frames.
    void (*render)(void *synth, float *stereo, int frames);
    // Every controller and program back to its default, every note off.
    void (*reset)(void *synth);
    // Every sounding note silenced at once.
    void (*silence)(void *synth);
};

// The module's one exported symbol: its table. The module defines it and the loader calls
// it through this declaration's type.
extern "C" const MidiSynthTable *fb207MidiSynth();
