/*
 * Keeps the voice's rate, pitch and volume in an INI file. Values are clamped after loading and
 * again before saving, so numbers outside the limits neither leave the loader nor reach the file.
 * Both directions first ask SideSettings about what is at the path.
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
} // namespace

VoiceSettings clampVoiceSettings(VoiceSettings s)
{
    using namespace VoiceLimits;
    s.rate = std::clamp(s.rate, kRateMin, kRateMax);
    s.pitch = std::clamp(s.pitch, kPitchMin, kPitchMax);
    s.volume = std::clamp(s.volume, kVolumeMin, kVolumeMax);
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
    // A missing key and text that is not a number both take the fallback. A number out of range
    // passes here and is clamped at the end: a rate of 1000 becomes 450.
    const auto number = [&file](const QString &key, int fallback) {
        bool ok = false;
        const int value = file.value(key).toInt(&ok);
        return ok ? value : fallback;
    };
    VoiceSettings s;
    s.rate = number(kRateKey, defaults.rate);
    s.pitch = number(kPitchKey, defaults.pitch);
    s.volume = number(kVolumeKey, defaults.volume);
    return clampVoiceSettings(s);
}

bool saveVoiceSettings(const QString &path, const VoiceSettings &settings)
{
    const VoiceSettings s = clampVoiceSettings(settings);
    // exists() follows links and is false for one whose target is gone, so links are asked about
    // separately.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !SideSettings::readable(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kRateKey, s.rate);
    file.setValue(kPitchKey, s.pitch);
    file.setValue(kVolumeKey, s.volume);
    // Writes now rather than in the destructor, so that status() covers the write.
    file.sync();
    return file.status() == QSettings::NoError;
}
