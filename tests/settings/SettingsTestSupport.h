#pragma once

#include "board/Forms.h"
#include "settings/SettingsStore.h"

// What the board's start-up does to the options before anything else reads them: the
// ticket numbers on, and their three backlight colours.
inline void applyPanelDefaults(Forms &forms)
{
    SettingsStore &settings = forms.settings();
    settings.setNumber(Setting::UseAutoSeiriNum, 1);
    settings.setNumber(Setting::SeiriNumColorOff, 0xFFFFFF);
    settings.setNumber(Setting::SeiriNumColorOn1, 0xC0FFC0);
    settings.setNumber(Setting::SeiriNumColorOn2, 0x80C0FF);
}
