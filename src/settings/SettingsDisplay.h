#pragma once

// What the settings are shown on: the fare board and the console's backlight. The windows
// implement it; the options dialog and the settings file reach the display only through it.
class SettingsDisplay
{
public:
    virtual ~SettingsDisplay() = default;

    // The cells of the board in use (a setting that names a cell takes one of them), and
    // whether it is an LCD, which leaves the panel, digit-colour and strip settings unused.
    virtual int cellCount() = 0;
    virtual bool isLcd() = 0;

    // SetProp: the display settings in force onto the board (the ticket numbers, the
    // digits' colours, the strip), then the panel picture of the console's backlight state.
    virtual void SetProp() = 0;
    // The part of it that the cells take (the ticket numbers and the digits' colours), for
    // a board whose cells are new.
    virtual void applyToCells() = 0;
    // The console's backlight state shown again with the panel settings in force.
    virtual void showBacklight() = 0;
};
