#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The demo's sound effects, synthesised from scratch so the repository holds no
// recordings. Samples are mono floats in [-1, 1] at the given rate.
namespace DemoSounds {

// A struck bell: a few inharmonic partials, each fading at its own pace.
struct Bell
{
    double frequency;
    double startSeconds;
    double lengthSeconds;
    double level;
};

std::vector<float> bells(const std::vector<Bell> &notes, int rate);

std::vector<float> keyClick(int rate);        // a short tick, about 30 ms
std::vector<float> routeSetChime(int rate);   // two falling tones
std::vector<float> stepChime(int rate);       // one tone
std::vector<float> preAnnounceChime(int rate); // three rising tones

// A steady sine, for measurements.
std::vector<float> tone(double frequency, double seconds, double level, int rate);

// A standard MIDI file (format 0) playing a short glockenspiel phrase.
std::vector<std::uint8_t> stepMelodyMidi();

enum class Encoding { Wave16, Mp3 };
// Writes mono samples as a sound file; false when the file could not be written.
bool writeSound(const std::string &path, const std::vector<float> &samples, int rate,
                Encoding encoding);
bool writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);

// The files the demo ships, by name, and a writer for all of them into a folder.
struct DemoFile
{
    const char *name;
    const char *what;
};
extern const std::vector<DemoFile> kDemoFiles;
bool writeDemoFiles(const std::string &folder);

} // namespace DemoSounds
