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
inline constexpr char kLedDrawing[] = "board/ledDrawing"; // "pixels" or "glow", scaled
inline constexpr char kCaptureFolder[] = "capture/folder"; // where a picture was last saved
// A recording from the board's menu: its size ("1080p" or "board"), its title card and
// band (true or false), and the folder of the last one.
inline constexpr char kRecordingSize[] = "recording/size";
inline constexpr char kRecordingTitle[] = "recording/title";
inline constexpr char kRecordingBand[] = "recording/band";
inline constexpr char kRecordingFolder[] = "recording/folder";

// A few dozen keys; a larger INI file is not ours.
inline constexpr qint64 kMaxIniBytes = 64 * 1024;

// True for a plain file of at most kMaxIniBytes. Only such a file goes to QSettings, which
// reads anything whole (a FIFO would block the program): the side file and the speech
// engine's voice file are read and written only then.
bool readable(const QString &path);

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
