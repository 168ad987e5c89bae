#pragma once

#include <QString>

class M_Degit;

// Reads what a digit control shows from its drawn surface, position by position: the
// character whose lit pixels match a reference rendering of that character, ' ' for a
// position that shows only the unlit 8, '?' for anything else.
QString shownText(const M_Degit &degit);
