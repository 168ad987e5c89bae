#include "board/SetPropStandIn.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/mdl207_000.h"
#include "controls/M_Degit.h"
#include "settings/SettingsStore.h"

#include <QLabel>

void SetPropStandIn(Forms &forms)
{
    const SettingsStore &settings = forms.settings();
    Form1 &board = forms.form1();
    forms.ctl();

    const bool show = settings.number(Setting::UseAutoSeiriNum) != 0;
    for (int i = 1; i <= 60; ++i)
        board.lblSeiriNum(i)->setVisible(show);
    SeirikenNumSet(board, qint16(settings.number(Setting::SeiriNumStyle)),
                   qint16(settings.number(Setting::SeiriNumZeroPad)));
    // The console starts with its backlight at OFF.
    const quint32 labelColour = quint32(settings.number(Setting::SeiriNumColorOff));
    for (int i = 1; i <= 60; ++i)
        board.setSeiriNumColor(i, labelColour);

    auto colourDigits = [&settings](M_Degit *d) {
        d->setBackColor(quint32(settings.number(Setting::DegitBackColor)));
        d->setBaseForeColor(quint32(settings.number(Setting::DegitBaseColor)));
        d->setDegitForeColor(quint32(settings.number(Setting::DegitLitColor)));
    };
    for (int i = 1; i <= 60; ++i)
        colourDigits(board.Degit(i));
    colourDigits(board.TimeDegit(0));
    colourDigits(board.TimeDegit(1));
}
