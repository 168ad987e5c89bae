#pragma once

class BoardDisplay;
class LiveSettings;
class SettingsStore;
class frmCtl;

// Applying the display settings to the fare board: at the end of the panel set-up, after
// the settings file has been read and at the options' OK. Every step reads the settings
// afresh; nothing is kept between calls.

// The console's backlight state: 0 OFF, 1 ON1, otherwise 2.
int backlightState(const frmCtl &ctl);

// The ticket numbers (shown or not, their texts, the colour of the console's backlight
// state, black when none is chosen), the fare and clock digits' colours, the strip's colours
// and face; then the panel picture of the backlight state (the console's Option4_Click).
void SetProp(const LiveSettings &settings, BoardDisplay &board, frmCtl &ctl);

// The part of it that the cells take: the ticket numbers and the digits' colours.
void applySettingsToCells(const SettingsStore &settings, BoardDisplay &board, const frmCtl &ctl);
