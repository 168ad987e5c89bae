// Applying the display settings of the options dialog to the fare board.

#include "settings/frmOption.h"

#include "board/BoardDisplay.h"
#include "board/Forms.h"
#include "console/frmCtl.h"
#include "settings/OptionWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>


void frmOption::SetProp()
{
    applyToCells();

    BoardDisplay &board = m_forms.board();
    board.setStripColours(m_command9[0]->BackColor(), m_command9[1]->BackColor());
    board.setStripFace(qint16(m_combo3->currentIndex()), m_check4->checkState() == Qt::Checked,
                       m_chkUnlitDots->isChecked());

    // The panel picture of the current backlight state, with the panel settings now in force.
    m_forms.ctl().Option4_Click(consoleBacklight());
}

void frmOption::applyToCells()
{
    BoardDisplay &board = m_forms.board();
    const frmCtl &ctl = m_forms.ctl();

    // Ticket numbers: shown or not, their texts, their colour for the current backlight.
    // Hidden labels still get texts and colour, so that checking Check1 later shows them right.
    board.setNumbersShown(m_check1->checkState() != Qt::Unchecked);
    board.setNumberTexts(qint16(m_combo2->currentIndex()), qint16(number(Setting::SeiriNumZeroPad)));
    quint32 numberColour = 0;
    for (int s = 0; s < 3; ++s) {
        if (ctl.Option4(s)->isChecked())
            numberColour = m_command5[size_t(s)]->BackColor();
    }
    board.setNumberColour(numberColour);

    // The fare cells and the clock; the hidden information cell 0 keeps its own colours.
    board.setDigitColours({m_command8[0]->BackColor(), m_command8[1]->BackColor(), m_command8[2]->BackColor()});
}
