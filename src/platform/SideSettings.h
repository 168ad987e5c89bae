#pragma once

#include <QString>
#include <QVariant>

// Settings of ours that the settings file has no place for (its layout is fixed): one INI
// file beside it, "<title>.ext.ini" in the settings folder (SettingsFolder.h), UTF-8, with keys grouped
// by feature ("strip/unlitDots", "board/scale"). A missing, unreadable or oversized file
// reads as all fallbacks.
namespace SideSettings {

QString path();

// The value kept under `key`, or `fallback` when there is none.
QVariant value(const QString &key, const QVariant &fallback = {});

// Keeps `value` under `key`; false when the file could not be written.
bool setValue(const QString &key, const QVariant &value);

} // namespace SideSettings
