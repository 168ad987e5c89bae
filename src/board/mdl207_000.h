#pragma once

#include <QString>

class Form1;
class Forms;

// The model-specific preparation of this board: the fare cells, the ticket-number labels
// and the panel defaults.

// The fare cells (1-60 on the standard board) get the face "M_DegitB" and are blanked.
// Cell 0 and the clock stay as they are.
void InitDegits(Form1 &board);

// Writes the ticket numbers into the labels (1-60 on the standard board) in numbering
// scheme `mode` (0-11);
// `zeroPad` not 0 shows at least two digits. Reports a failure in a message box.
void SeirikenNumSet(Form1 &board, qint16 mode, qint16 zeroPad);

// The ticket-number defaults of the options, the built-in panel pictures of the three
// backlight states in their slots (OFF's as the board's background), then the display
// settings applied.
void InitPanel(Forms &forms);

// A ticket number as the labels show it: full-width digits, two at least when padded.
QString seiriNumText(int number, bool zeroPad);

// What label 1 reads in `mode` 2-11 (modes above 11 read nothing).
QString seiriNumFirstText(int mode);
