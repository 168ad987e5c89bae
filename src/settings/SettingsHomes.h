#pragma once

#include "settings/SettingsDisplay.h"

class LiveSettings;
class frmOption;
struct SettingsRecord;

// Where the settings file's sections live while the program runs: the store and its editor
// (sections 1 to 6), the console (7), the board's place (8) and its fare cells (10), and the
// display they are shown on. The windows implement it; the settings file reaches them only
// through it.
class SettingsHomes : public SettingsDisplay
{
public:
    virtual LiveSettings &settings() = 0;
    virtual frmOption &option() = 0;

    // Section 10 from the fare cells' formats, section 7 from the console (GetCtrlDataInfo)
    // and section 8 from the board's place (GetFormInfo), into `record`.
    virtual void collectWindowSettings(SettingsRecord &record) = 0;
    // The first look of a file just read, before the options take it: each fare cell's
    // format, the digits' and the clock's colours, every fare cell blank, the strip's colours.
    virtual void showLoadedCells(const SettingsRecord &record) = 0;
    // Section 7 into the console (SetCtrlDataInfo), then section 8 into the board's place
    // (SetFormInfo). A value the console refuses raises AppError.
    virtual void placeWindowSettings(const SettingsRecord &record) = 0;
};
