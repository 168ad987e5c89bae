/*
 * Either separator passes the test, but "/" is what gets appended: "C:\fare" becomes "C:\fare/".
 */
#include "platform/FolderText.h"

bool hasTrailingSeparator(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\');
}

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || hasTrailingSeparator(folder))
        return folder;
    return folder + u'/';
}
