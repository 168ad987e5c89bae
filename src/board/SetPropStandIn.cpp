/*
 * Pushes the display settings from the store into the board's ticket-number labels, fare digits
 * and clock digits. The label colour depends on which of the console's three Option4 buttons is
 * checked, so the buttons are read before the labels are coloured. The console's own click handler
 * runs last, with index 2 when neither button 0 nor button 1 is checked.
 */
#include "board/SetPropStandIn.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/mdl207_000.h"
#include "console/frmCtl.h"
#include "controls/M_Degit.h"
#include "settings/SettingsStore.h"

#include <QAbstractButton>
#include <QLabel>

#include <array>

void SetPropStandIn(Forms &forms)
{
    const SettingsStore &settings = forms.settings();
    Form1 &board = forms.form1();
    frmCtl &ctl = forms.ctl();

    const bool show = settings.number(Setting::UseAutoSeiriNum) != 0;
    for (int i = 1; i <= 60; ++i)
        board.lblSeiriNum(i)->setVisible(show);
    // The texts are written whether or not the labels are shown. The style picks the face and the
    // first number, and any pad value other than 0 pads.
    SeirikenNumSet(board, qint16(settings.number(Setting::SeiriNumStyle)),
                   qint16(settings.number(Setting::SeiriNumZeroPad)));

    // The label colour of the console's backlight state; black when none is selected.
    constexpr std::array<Setting, 3> kLabelColours{Setting::SeiriNumColorOff,
                                                   Setting::SeiriNumColorOn1,
                                                   Setting::SeiriNumColorOn2};
    quint32 labelColour = 0;
    for (int s = 0; s < 3; ++s) {
        if (ctl.Option4(s)->isChecked())
            labelColour = quint32(settings.number(kLabelColours[size_t(s)]));
    }
    for (int i = 1; i <= 60; ++i)
        board.setSeiriNumColor(i, labelColour);

    auto colourDigits = [&settings](M_Degit *d) {
        d->setBackColor(quint32(settings.number(Setting::DegitBackColor)));
        d->setBaseForeColor(quint32(settings.number(Setting::DegitBaseColor)));
        d->setDegitForeColor(quint32(settings.number(Setting::DegitLitColor)));
    };
    // Cell 0 is left out; the loop starts at the first fare cell.
    for (int i = 1; i <= 60; ++i)
        colourDigits(board.Degit(i));
    colourDigits(board.TimeDegit(0));
    colourDigits(board.TimeDegit(1));

    // The strip's colours and font wait for the stop-name control's settings.
    ctl.Option4_Click(ctl.Option4(0)->isChecked() ? 0 : ctl.Option4(1)->isChecked() ? 1 : 2);
}
