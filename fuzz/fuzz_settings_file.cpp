// Reads arbitrary bytes as a settings file: the reader must never crash, hang or read
// beyond what the layout asks for, and what it returns must write back without trouble.

#include "settings/mdlIniIo.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SettingsRecord record = SettingsFile::read(bytes);
    const QByteArray again = SettingsFile::write(record);
    // A record read back from its own bytes is the same record.
    if (SettingsFile::write(SettingsFile::read(again)) != again)
        __builtin_trap();
    return 0;
}
