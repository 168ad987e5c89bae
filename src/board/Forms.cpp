/*
 * Builds the program's windows, settings, stop table and announcements on demand or at start, owns
 * them, and carries settings between the record and what is on screen. Each accessor makes its
 * object at the first call and returns the same one afterwards, so a call can bring a window into
 * being. What is shown goes through board(), which picks the display in force. On loading, a
 * record's values are written into the cells and strip and the windows are placed; on collecting,
 * cell formats and the board's position are read back into it.
 */
#include "board/Forms.h"

#include "announce/mdlM_Tape.h"
#include "board/BoardDisplay.h"
#include "board/BoardRoutes.h"
#include "board/Form1.h"
#include "board/ScreenPlace.h"
#include "console/RouteSet.h"
#include "console/SetProp.h"
#include "console/frmCtl.h"
#include "fare/DataIo.h"
#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "platform/Host.h"
#include "settings/LiveSettings.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlSndAPI.h"
#include "ticket/TicketPreview.h"

namespace {

PreSoundChoice preSoundChoice(const SettingsStore &settings)
{
    return {settings.isSelected(Setting::PreSndAlways),
            settings.text(Setting::PreSndFile),
            {settings.text(Setting::PreSndFile1), settings.text(Setting::PreSndFile2),
             settings.text(Setting::PreSndFile3)},
            settings.isSelected(Setting::PreSndSync)};
}

// The route the route set has put in force, as the announcements' speech reads it: the
// stops of the stop table and the route's description beside its fare data.
std::optional<RouteData> routeInForce(const DataIo &data, const SettingsStore &settings)
{
    // An empty stop table means no route is in force; the caller gets nothing rather than a route
    // without stops.
    if (data.DataCount <= 0)
        return std::nullopt;
    RouteData route;
    route.number = routeNumberText(data.KeitoNo);
    // Rows of the stop table count from 1, so the last one is DataCount itself.
    for (int row = 1; row <= data.DataCount; ++row)
        route.stops.push_back(data.row(row));
    route.description = RouteStore::readDescription(fareFolder(settings), route.number);
    return route;
}

} // namespace

void playSettingsSound(const QString &path, const QString &tag, bool wait, int pauseMs)
{
    PlaySnd(SettingsFile::resolve(path), tag, wait, pauseMs);
}

Forms::Forms() : m_data(std::make_unique<DataIo>())
{
}

Forms::~Forms()
{
    // The console refers to the board; let it go first.
    m_ctl.reset();
    // m_settings and m_data are not reset here: declared first, they are destroyed last, after the
    // dialog and the announcements that use them.
    m_form1.reset();
    m_tape.reset();
    m_option.reset();
}

mdlM_Tape &Forms::tape()
{
    if (!m_tape) {
        // Both sources are functions, so the settings and the route are read when the
        // announcements ask, not frozen when the table is made.
        m_tape = std::make_unique<mdlM_Tape>([this] { return preSoundChoice(settings()); });
        m_tape->setSoundPlayer(playSettingsSound);
        m_tape->setRouteSource([this] { return routeInForce(data(), settings()); });
    }
    return *m_tape;
}

Form1 &Forms::form1()
{
    // m_form1 is set only once the constructor has returned, so nothing in that constructor may
    // call form1(): it would start a second board.
    if (!m_form1)
        m_form1 = std::make_unique<Form1>(*this);
    return *m_form1;
}

BoardDisplay &Forms::board()
{
    if (m_display)
        return *m_display;
    return form1().display();
}

frmCtl &Forms::ctl()
{
    if (!m_ctl) {
        // Loaded once it is in place, so that whatever its loading touches finds it.
        m_ctl = std::make_unique<frmCtl>(*this);
        m_ctl->Form_Load();
    }
    return *m_ctl;
}

frmOption &Forms::option()
{
    if (!m_option) {
        // The console is reached through functions, so making the dialog does not itself create
        // the console here.
        frmOption::Ties ties{
            [this]() -> QWidget * { return ctl().picSeirikenPrev(); },
            [this] { return ctl().Combo1(); },
            [](QWidget *owner, const SettingsStore &folders) { BoardRoutes::openImportWindow(owner, folders); },
            [](QWidget *window, const QPoint &inside) { ScreenPlace::placeInside(window, inside); },
        };
        m_option = std::make_unique<frmOption>(settings(), *this, std::move(ties));
    }
    return *m_option;
}

LiveSettings &Forms::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<LiveSettings>(host().now().date(), [this] { return board().cellCount(); });
    // The cell count is a function too: it follows a change of model, and calling it may build the
    // board window.
    return *m_settings;
}

DataIo &Forms::data()
{
    return *m_data;
}

SettingsRecord &Forms::record()
{
    return settings().record();
}

int Forms::cellCount()
{
    return board().cellCount();
}

bool Forms::isLcd()
{
    // Asked of the display, not of form1(), whose model() stays the LED model while an LCD is
    // hosted.
    return board().model().isLcd();
}

void Forms::SetProp()
{
    ::SetProp(settings(), board(), ctl());
}

void Forms::applyToCells()
{
    applySettingsToCells(settings(), board(), ctl());
}

void Forms::showBacklight()
{
    // Runs the console's click handler with the state it already has, so the backlight is shown
    // again by the same path as a click.
    ctl().Option4_Click(backlightState(ctl()));
}

void Forms::collectWindowSettings(SettingsRecord &record)
{
    const BoardDisplay &display = board();
    // A board of fewer cells than the file keeps gives the rest cell 1's format.
    for (int i = 1; i <= kFileDegitFormats; ++i) {
        const BoardDisplay::CellFormat format = display.cellFormat(i <= display.cellCount() ? i : 1);
        // The entry's order is shift, zero mode, fill; CellFormat is filled below with zero mode
        // first. Cells count from 1 and entries from 0: on a board of 40 cells, i = 41 reads cell
        // 1 and writes entry 40.
        record.DegitFormat[size_t(i - 1)] = {format.shift, format.zeroMode, format.fillZero};
    }
    ctl().GetCtrlDataInfo();
    display.GetFormInfo(record);
}

void Forms::showLoadedCells(const SettingsRecord &record)
{
    BoardDisplay &display = board();
    // A board of more cells than the file keeps gives the rest cell 1's format.
    for (int i = 1; i <= display.cellCount(); ++i) {
        const DegitFormatEntry &format = record.DegitFormat[size_t(i <= kFileDegitFormats ? i - 1 : 0)];
        display.setCellFormat(i, {format.ZeroMode, format.Shift, format.FillZero});
    }
    const OptionDegitSection &colours = record.OptionDegit;
    display.setDigitColours({quint32(colours.DegitBackColor), quint32(colours.DegitBaseColor),
                             quint32(colours.DegitLitColor)});
    display.blankCells();
    display.setStripColours(quint32(record.OptionChimei.ChimeiBackColor),
                            quint32(record.OptionChimei.ChimeiForeColor));
}

void Forms::placeWindowSettings(const SettingsRecord &record)
{
    ctl().SetCtrlDataInfo();
    board().SetFormInfo(record);
}
