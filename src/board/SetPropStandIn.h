#pragma once

class Forms;

// Hook for the options dialog's SetProp, which applies the display settings to the board.
// Until that dialog exists this applies what the board needs at start-up from the settings
// store: label visibility, texts and colour (backlight OFF), and the digit colours. It
// touches the console, so the console comes into being hidden, as SetProp's reading of its
// backlight buttons does. The options dialog replaces this call with frmOption::SetProp.
void SetPropStandIn(Forms &forms);
