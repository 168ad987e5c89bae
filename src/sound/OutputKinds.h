#pragma once

#include "sound/AudioOutput.h"
#include "sound/Mixer.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// An output together with the mixer that feeds it at the output's rate.
struct OpenedOutput
{
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioOutput> output;
    explicit operator bool() const { return output != nullptr; }
};

// One kind of output the engine may start; `open` returns an empty result when that
// kind is not available here (no sound server, no device).
struct OutputKind
{
    QString name;
    std::function<OpenedOutput()> open;
};

// The device outputs in the order they are tried: PipeWire's own stream where PipeWire is
// the sound server ("pipewire"), the sound server's stream through libpulse ("pulse", on
// PulseAudio, or on PipeWire's PulseAudio service), then Qt Multimedia's default device
// ("qt"). When none opens the engine runs the null output ("null").
std::vector<OutputKind> deviceOutputKinds();
