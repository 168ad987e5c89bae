#include "platform/CellFormatDialog.h"

// Placeholder until the digit control's format dialog exists: behaves as a cancel.
int runCellFormatDialog(QWidget *, qint16, qint16 &, qint16 &, qint16 &)
{
    return 0;
}
