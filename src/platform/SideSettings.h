#pragma once

#include <QString>
#include <QVariant>

// Settings of ours that the settings file has no place for (its layout is fixed): one INI
// file beside it, "<title>.ext.ini" in the settings folder (SettingsFolder.h), UTF-8, with keys grouped
// by feature ("strip/unlitDots", "board/scale"). A missing, unreadable or oversized file
// reads as all fallbacks.
namespace SideSettings {

// The keys of ours.
inline constexpr char kUnlitDots[] = "strip/unlitDots"; // the strip shows its unlit dots
inline constexpr char kBoardScale[] = "board/scale";    // the board drawn at 1, 2 or 3 times
inline constexpr char kBoardModel[] = "board/model";    // the id of the board model chosen
inline constexpr char kCaptureFolder[] = "capture/folder"; // where a picture or recording was last saved

QString path();
// The side file that goes with the settings file in `folder`.
QString pathIn(const QString &folder);

// The value kept under `key`, or `fallback` when there is none.
QVariant value(const QString &key, const QVariant &fallback = {});

// Keeps `value` under `key`; false when the file could not be written.
bool setValue(const QString &key, const QVariant &value);
// The same in the side file of the settings file in `folder`.
bool setValueIn(const QString &folder, const QString &key, const QVariant &value);

} // namespace SideSettings
