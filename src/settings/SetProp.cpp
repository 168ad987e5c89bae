// Applying the display settings of the options dialog to the fare board.

#include "settings/frmOption.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/mdl207_000.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "settings/OptionWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>


void frmOption::SetProp()
{
    applyToCells();

    ChimeiCtl_B *strip = m_forms.form1().ChimeiCtl();
    strip->setBackColor(m_command9[0]->BackColor());
    strip->setForeColor(m_command9[1]->BackColor());
    strip->setFontMode(qint16(m_combo3->currentIndex()));
    strip->setFontBold(m_check4->checkState() == Qt::Checked);
    strip->setUnlitDots(m_chkUnlitDots->isChecked());

    // The panel picture of the current backlight state, with the panel settings now in force.
    m_forms.ctl().Option4_Click(consoleBacklight());
}

void frmOption::applyToCells()
{
    Form1 &board = m_forms.form1();
    const frmCtl &ctl = m_forms.ctl();

    // Ticket numbers: shown or not, their texts, their colour for the current backlight.
    // Hidden labels still get texts and colour, so that checking Check1 later shows them right.
    const bool showNumbers = m_check1->checkState() != Qt::Unchecked;
    for (int i = 1; i <= board.cellCount(); ++i)
        board.lblSeiriNum(i)->setVisible(showNumbers);
    SeirikenNumSet(board, qint16(m_combo2->currentIndex()), qint16(number(Setting::SeiriNumZeroPad)));
    quint32 numberColour = 0;
    for (int s = 0; s < 3; ++s) {
        if (ctl.Option4(s)->isChecked())
            numberColour = m_command5[size_t(s)]->BackColor();
    }
    board.setSeiriNumColors(numberColour);

    // The fare cells and the clock; the hidden information cell 0 keeps its own colours.
    auto colourDigits = [this](M_Degit *digits) {
        digits->setBackColor(m_command8[0]->BackColor());
        digits->setBaseForeColor(m_command8[1]->BackColor());
        digits->setDegitForeColor(m_command8[2]->BackColor());
    };
    for (int i = 1; i <= board.cellCount(); ++i)
        colourDigits(board.Degit(i));
    colourDigits(board.TimeDegit(0));
    colourDigits(board.TimeDegit(1));
}
