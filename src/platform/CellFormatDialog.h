#pragma once

#include <QtGlobal>

class QWidget;

// The cell-format dialog behind Call_dlg100: digit count in; zero mode, shift and
// fill-zero in and out. Returns 1 for OK, 0 for cancel (the values come back as given).
int runCellFormatDialog(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                        qint16 &fillZero);
