#pragma once

class Forms;

// Hook for the options dialog's SetProp, which applies the display settings to the board.
// Until that dialog exists this applies what the board needs at start-up from the settings
// store: label visibility, texts and the colour of the console's backlight state, the digit
// colours, then the console's backlight handler. Reading the console's backlight buttons
// creates the console, hidden, at the same moment as SetProp does. The options dialog
// replaces this call with frmOption::SetProp.
void SetPropStandIn(Forms &forms);
