#pragma once

#include "settings/SettingsRecord.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class SettingsHomes;

// The settings file: the settings record packed field by field, little-endian, in file
// order, with no header. A text is its byte length (16 bits) and its CP932 bytes. The
// digit count between the custom colours and the digit formats is always written as 60
// and ignored when read. A file whose 17 texts are empty is 598 bytes long.
namespace SettingsFile {

// The largest file the layout describes (every text 65535 bytes long); a larger file is
// not a settings file.
constexpr qint64 kMaxFileBytes = 598 + 17 * 0xFFFF;

// The bytes of the file for `record`. A text longer than 65535 bytes is cut at the last
// character that fits; a text with a character that CP932 cannot hold is written empty
// (its bytes would read back as another text).
QByteArray write(const SettingsRecord &record);

// The record a file holds. Reads only the bytes the layout asks for, so a huge file costs
// no more than a complete one. A file that ends early yields zeros and empty texts from
// there on (a text cut short by the end is empty). Throws AppError when the device
// reports a read error.
SettingsRecord read(QIODevice &device);
SettingsRecord read(const QByteArray &bytes);

// Writes `record` to `path` as a file set (platform/FileSet.h): the new file replaces the
// old one only once it is complete, and a failure at any point, the last rename included,
// leaves the old file whole. In a folder that takes no new file (read-only, the file itself
// writable) it is written over the old bytes in place, never truncated first, and cut to
// its length only once complete. Throws AppError naming the file and the cause when the
// file cannot be made, written or put in place (a short write in place puts the old bytes
// back).
void save(const QString &path, const SettingsRecord &record);

// Keeps the file at `path`, refused while loading, as `path` + ".refused" (".refused.2",
// ".refused.3" … when that name is taken, never over another file). The name it is kept
// under, or empty when it could not be kept.
QString keepRefused(const QString &path);

// The message for a text that the file cannot hold (naming its first character without a
// CP932 form), or empty when it can.
QString unsavableText(const QString &text);

// The file in `folder`: the program's title with ".in4".
QString pathIn(const QString &folder);
// The settings file of the running program, in its settings folder (platform/SettingsFolder.h):
// beside the executable for a build or a portable copy, else in the user's folder.
QString path();

// A file or folder named in a setting, as the program opens it: a relative name counts
// from the folder of the settings file (where the program's own files are), not from the
// working folder; an absolute one stays as it is, and an empty one names nothing.
QString resolve(const QString &named);

} // namespace SettingsFile

// Reads the settings file and hands its values to their homes: the board's digit cells and
// strip, the settings store (which the options dialog follows), the console and the board's
// position; then applies them to the display. A missing file changes nothing and says
// nothing; any other failure (a FIFO or folder in its place, a file larger than any
// settings file, a value a setting refuses) is reported and ends the loading where it
// happened. A refused file is kept (SettingsFile::keepRefused) before anything can write
// over it, and the message says under which name; one that cannot be kept is not written
// at the end of the run. The first start of an installed program writes the demo settings
// before reading (writeFirstStart).
void LoadIni(SettingsHomes &homes);
void LoadIni(SettingsHomes &homes, const QString &path);

// On the first start of a program beside its demo data (no settings file yet), writes the
// demo settings and their side file (DemoSettings.h); does nothing on any later start. The
// board's loading calls it before it reads any of them.
void writeFirstStart();

// Takes the options dialog's copy back into the store, collects the settings from their
// homes and writes the settings file (SettingsFile::save), so that a failed save leaves the
// previous file as it was; the failure is reported. A text that the file cannot hold is
// written empty, with a message naming it. A file refused while loading and not kept is
// left as it is, with a message.
void SaveIni(SettingsHomes &homes);
void SaveIni(SettingsHomes &homes, const QString &path);
