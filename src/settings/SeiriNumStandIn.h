#pragma once

#include <QString>

class Form1;

// Writes the ticket numbers into the board's labels 1..60 in numbering scheme `mode`; the
// board's panel module supplies the real one. Used only while that module is absent.
void SeirikenNumSet(Form1 &board, qint16 mode, qint16 zeroPad);
