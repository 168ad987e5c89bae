/*
 * Takes the system's display name from Qt on each call.
 */
#include "platform/OsInfo.h"

#include <QSysInfo>

QString GetOsInfo()
{
    return QSysInfo::prettyProductName();
}
