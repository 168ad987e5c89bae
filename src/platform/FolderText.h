#pragma once

#include <QString>

// Folder texts as the settings hold them. Either separator counts, so that folders typed
// in the board's original form ("C:\fare\") keep working.

// True when the text ends in "/" or "\".
bool hasTrailingSeparator(const QString &folder);

// The folder with "/" appended, unless it is empty (bare file names) or already ends in a
// separator.
QString withTrailingSeparator(const QString &folder);
