#pragma once

#include <QString>

// Which synthesiser speaks the Japanese lines.
enum class JapaneseVoice {
    Automatic, // Open JTalk where it and a voice file are installed, else eSpeak NG
    ESpeak,
    OpenJTalk,
};

// How the speech engine's voice sounds, as the "音声の調節" dialog sets it. Kept in a
// small INI file of the engine's own beside the settings file.
struct VoiceSettings
{
    int rate = 175;   // words per minute
    int pitch = 50;   // 0..100
    int volume = 100; // percent, 0..200
    JapaneseVoice voice = JapaneseVoice::Automatic;
    QString htsVoice; // the Open JTalk voice file; empty = the first one installed
    bool english = false; // an English sentence after the lines that name a stop
    QString nextStop = defaultNextStop();   // after each 「次は」 line; {name} is the stop
    QString boundFor = defaultBoundFor();   // after the opening line; {destination}

    static QString defaultNextStop() { return QStringLiteral("The next stop is {name}."); }
    static QString defaultBoundFor() { return QStringLiteral("This bus is bound for {destination}."); }

    friend bool operator==(const VoiceSettings &, const VoiceSettings &) = default;
};

// The limits of each value; anything read from the file is clamped into them.
namespace VoiceLimits {
constexpr int kRateMin = 80, kRateMax = 450;
constexpr int kPitchMin = 0, kPitchMax = 100;
constexpr int kVolumeMin = 0, kVolumeMax = 200;
constexpr int kTemplateLength = 200; // longer English sentences are cut
} // namespace VoiceLimits

// The values clamped into their limits; an English sentence in one line, cut to its
// length, and an empty one as its default.
VoiceSettings clampVoiceSettings(VoiceSettings settings);

// The settings folder (platform/SettingsFolder.h) + the program's title + ".voice.ini".
QString voiceSettingsPath();

// The values of the file; the defaults for a missing file or a missing value, and for
// anything that is not a small plain file (SideSettings::readable), which is never opened.
VoiceSettings loadVoiceSettings(const QString &path);
// False when the file could not be written; something in its place that is not a small
// plain file is left as it is.
bool saveVoiceSettings(const QString &path, const VoiceSettings &settings);
