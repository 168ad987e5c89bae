/*
 * Loads, checks and saves the voice settings in an INI file. Loading and saving both go through
 * clampVoiceSettings(), so values outside the limits neither leave the file nor enter it. Both
 * also ask SideSettings::readable() before QSettings touches a file that is already there.
 */
#include "announce/SpeechSettings.h"

#include "platform/Host.h"
#include "platform/SettingsFolder.h"
#include "platform/SideSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {
const QString kRateKey = QStringLiteral("Voice/Rate");
const QString kPitchKey = QStringLiteral("Voice/Pitch");
const QString kVolumeKey = QStringLiteral("Voice/Volume");
const QString kVoiceKey = QStringLiteral("Voice/Japanese");   // espeak, openjtalk; missing = automatic
const QString kHtsVoiceKey = QStringLiteral("Voice/HtsVoice");
const QString kEnglishKey = QStringLiteral("English/Enabled");
const QString kNextStopKey = QStringLiteral("English/NextStop");
const QString kBoundForKey = QStringLiteral("English/BoundFor");

// Automatic gives a null string; saveVoiceSettings() removes the key in that case instead of
// writing a name.
QString voiceName(JapaneseVoice voice)
{
    switch (voice) {
    case JapaneseVoice::ESpeak:
        return QStringLiteral("espeak");
    case JapaneseVoice::OpenJTalk:
        return QStringLiteral("openjtalk");
    case JapaneseVoice::Automatic:
        break;
    }
    return {};
}

// The comparison is exact, and a missing or unknown name falls back to Automatic.
JapaneseVoice voiceNamed(const QString &name)
{
    if (name == u"espeak")
        return JapaneseVoice::ESpeak;
    if (name == u"openjtalk")
        return JapaneseVoice::OpenJTalk;
    return JapaneseVoice::Automatic;
}

QString sentence(QString text, const QString &fallback)
{
    // White space is collapsed before the cut, so line breaks become spaces and runs of spaces do
    // not use up the length. Text of spaces alone counts as empty and gives the fallback.
    text = text.simplified().left(VoiceLimits::kTemplateLength);
    return text.isEmpty() ? fallback : text;
}

} // namespace

VoiceSettings clampVoiceSettings(VoiceSettings s)
{
    using namespace VoiceLimits;
    s.rate = std::clamp(s.rate, kRateMin, kRateMax);
    s.pitch = std::clamp(s.pitch, kPitchMin, kPitchMax);
    s.volume = std::clamp(s.volume, kVolumeMin, kVolumeMax);
    s.nextStop = sentence(s.nextStop, VoiceSettings::defaultNextStop());
    s.boundFor = sentence(s.boundFor, VoiceSettings::defaultBoundFor());
    return s;
}

QString voiceSettingsPath()
{
    return QDir(SettingsFolder::current()).filePath(appTitle() + QStringLiteral(".voice.ini"));
}

VoiceSettings loadVoiceSettings(const QString &path)
{
    const VoiceSettings defaults;
    if (!SideSettings::readable(path))
        return defaults;
    const QSettings file(path, QSettings::IniFormat);
    const auto number = [&file](const QString &key, int fallback) {
        bool ok = false;
        const int value = file.value(key).toInt(&ok);
        // A missing or non-numeric value gives the default, while a number out of range is kept
        // here and clamped at the end: a volume of 999 becomes 200, not 100.
        return ok ? value : fallback;
    };
    VoiceSettings s;
    s.rate = number(kRateKey, defaults.rate);
    s.pitch = number(kPitchKey, defaults.pitch);
    s.volume = number(kVolumeKey, defaults.volume);
    s.voice = voiceNamed(file.value(kVoiceKey).toString());
    s.htsVoice = file.value(kHtsVoiceKey).toString();
    s.english = file.value(kEnglishKey, false).toBool();
    // A missing sentence is read as an empty string, which the clamping below turns into the
    // default.
    s.nextStop = file.value(kNextStopKey).toString();
    s.boundFor = file.value(kBoundForKey).toString();
    return clampVoiceSettings(s);
}

bool saveVoiceSettings(const QString &path, const VoiceSettings &settings)
{
    const VoiceSettings s = clampVoiceSettings(settings);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well. Only a path with nothing at all in its place skips the readable() check.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !SideSettings::readable(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kRateKey, s.rate);
    file.setValue(kPitchKey, s.pitch);
    file.setValue(kVolumeKey, s.volume);
    // Removing the key matters when the file holds an earlier choice, which would otherwise come
    // back at the next load.
    if (s.voice == JapaneseVoice::Automatic)
        file.remove(kVoiceKey);
    else
        file.setValue(kVoiceKey, voiceName(s.voice));
    if (s.htsVoice.isEmpty())
        file.remove(kHtsVoiceKey);
    else
        file.setValue(kHtsVoiceKey, s.htsVoice);
    file.setValue(kEnglishKey, s.english);
    file.setValue(kNextStopKey, s.nextStop);
    file.setValue(kBoundForKey, s.boundFor);
    // Writes now instead of in the destructor, so that status() tells whether the write worked.
    file.sync();
    return file.status() == QSettings::NoError;
}
