#pragma once

#include "platform/Host.h"

#include <QString>

class QWidget;

// The operations of the maker's resource library, under their own names and with their
// own arguments and results. The dialogs go through the host, so tests answer them.

// A file chooser. `filter` holds description and pattern pairs, each item ended by a NUL
// and the whole list by one more NUL ("Text\0*.txt\0\0"). Returns the full path, or
// empty when cancelled. `value` and `initialPath` are passed as 0 and empty.
QString Kd3FileDlg(QWidget *owner, int value, const QString &filter, const QString &initialPath,
                   const QString &title);

// A folder chooser; the chosen folder, or empty when cancelled.
QString Kd3FolderDlg(QWidget *owner, const QString &title);

// A colour chooser; `colour` is 0x00BBGGRR in and out. Nonzero when a colour was chosen.
int Kd3ChooseColor(QWidget *owner, quint32 &colour, CustomColours &custom);

// The cell-format dialog for a digit control of `digits` positions. 1 when OK was pressed
// (the three values come back changed), 0 when cancelled (they come back as given).
int Call_dlg100(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift, qint16 &fillZero);

// The about box; `text` holds its lines joined by CR LF. `value` is always 1.
int Call_dlg110(QWidget *owner, int value, const QString &text);

// The date chooser. Nonzero when a date was chosen: year, month and day are set in `date`.
int Call_dlg111(QWidget *owner, SystemTime &date);

// Turns a NUL-separated filter list into the filter string of Qt's file dialogs
// ("Text (*.txt);;All (*.*)"). Exposed for tests.
QString qtFileFilter(const QString &filter);
