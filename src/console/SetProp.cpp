#include "console/SetProp.h"

#include "board/BoardDisplay.h"
#include "console/frmCtl.h"
#include "settings/LiveSettings.h"

#include <QAbstractButton>

namespace {

constexpr Setting kNumberColours[] = {Setting::SeiriNumColorOff, Setting::SeiriNumColorOn1,
                                      Setting::SeiriNumColorOn2};

quint32 colour(const SettingsStore &settings, Setting id)
{
    return quint32(settings.number(id));
}

} // namespace

int backlightState(const frmCtl &ctl)
{
    if (ctl.Option4(0)->isChecked())
        return 0;
    if (ctl.Option4(1)->isChecked())
        return 1;
    return 2;
}

void SetProp(const LiveSettings &settings, BoardDisplay &board, frmCtl &ctl)
{
    applySettingsToCells(settings, board, ctl);

    board.setStripColours(colour(settings, Setting::ChimeiBackColor), colour(settings, Setting::ChimeiForeColor));
    board.setStripFace(qint16(settings.number(Setting::ChimeiFontMode)), settings.isChecked(Setting::ChimeiBold),
                       settings.unlitDots());

    // The panel picture of the current backlight state, with the panel settings now in force.
    ctl.Option4_Click(backlightState(ctl));
}

void applySettingsToCells(const SettingsStore &settings, BoardDisplay &board, const frmCtl &ctl)
{
    // Ticket numbers: shown or not, their texts, their colour for the current backlight.
    // Hidden labels still get texts and colour, so that showing them later shows them right.
    board.setNumbersShown(settings.number(Setting::UseAutoSeiriNum) != 0);
    board.setNumberTexts(qint16(settings.number(Setting::SeiriNumStyle)),
                         qint16(settings.number(Setting::SeiriNumZeroPad)));
    quint32 numberColour = 0;
    for (int s = 0; s < 3; ++s) {
        if (ctl.Option4(s)->isChecked())
            numberColour = colour(settings, kNumberColours[s]);
    }
    board.setNumberColour(numberColour);

    // The fare cells and the clock; the hidden information cell 0 keeps its own colours.
    board.setDigitColours({colour(settings, Setting::DegitBackColor), colour(settings, Setting::DegitBaseColor),
                           colour(settings, Setting::DegitLitColor)});
}
