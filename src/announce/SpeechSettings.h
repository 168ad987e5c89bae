#pragma once

#include <QString>

// How the speech engine's voice sounds, as the "音声の調節" dialog sets it. Kept in a
// small INI file of the engine's own beside the settings file.
struct VoiceSettings
{
    int rate = 175;   // words per minute
    int pitch = 50;   // 0..100
    int volume = 100; // percent, 0..200

    friend bool operator==(const VoiceSettings &, const VoiceSettings &) = default;
};

// The limits of each value; anything read from the file is clamped into them.
namespace VoiceLimits {
constexpr int kRateMin = 80, kRateMax = 450;
constexpr int kPitchMin = 0, kPitchMax = 100;
constexpr int kVolumeMin = 0, kVolumeMax = 200;
} // namespace VoiceLimits

VoiceSettings clampVoiceSettings(VoiceSettings settings);

// The settings folder (platform/SettingsFolder.h) + the program's title + ".voice.ini".
QString voiceSettingsPath();

// The values of the file; the defaults for a missing file or a missing value, and for
// anything that is not a small plain file (SideSettings::readable), which is never opened.
VoiceSettings loadVoiceSettings(const QString &path);
// False when the file could not be written; something in its place that is not a small
// plain file is left as it is.
bool saveVoiceSettings(const QString &path, const VoiceSettings &settings);
