#pragma once

#include "settings/SettingsRecord.h"

#include <QImage>
#include <QString>

class BoardDisplay;
class QIODevice;
class QWidget;
class SettingsStore;

// The backlight of the board: three states (0 OFF, 1 ON1, 2 ON2), each shown by a panel
// picture behind the whole board and a colour of every ticket number.

// The settings that decide one state's look.
struct BacklightSettings
{
    Setting numberColour; // colour of the ticket numbers
    Setting userPanel;    // the state's "ユーザーパネル" option
    Setting panelFile;    // the state's user image file
};

// The settings of state 0..2.
const BacklightSettings &backlightSettings(int state);

// A user panel image as read from its file: the picture, or the error number of the
// failure (53/76 not found, 75 access, 57 device, 481 not a picture, 7 out of memory).
// Only the formats that the image chooser offers are read (BMP, GIF, JPEG), judged by
// the contents whatever the file's name: a heavy SVG renamed ".jpg" is no picture here.
struct PanelImage
{
    QImage image;
    int error = 0;
    QSize tooLarge; // the picture's size when it was refused for its size alone
};

PanelImage loadPanelImage(const QString &path);
// The same from an open device (the file's contents); used by the fuzz target.
PanelImage readPanelImage(QIODevice &device);

// The text of the failure message for an error number.
QString backlightErrorText(int errorNumber);
// The message for a panel image that could not be shown: the text of its error number
// (or, for a picture refused for its size, that size) and the file's path.
QString panelImageMessage(const PanelImage &panel, const QString &path);

// Shows state `state` on the board: the built-in picture of the state, or the user image
// when the settings choose one per state and the state's file exists; then colours the
// ticket numbers. A failure to read the user image is reported over `owner`; the board
// then keeps its picture and the numbers are still coloured.
void showBacklight(int state, const SettingsStore &settings, BoardDisplay &board, QWidget *owner);
