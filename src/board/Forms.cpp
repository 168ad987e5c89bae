#include "board/Forms.h"

#include "announce/mdlM_Tape.h"
#include "board/Form1.h"
#include "console/RouteSet.h"
#include "console/frmCtl.h"
#include "fare/DataIo.h"
#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "platform/Host.h"
#include "settings/SettingsStore.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlSndAPI.h"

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
    if (data.DataCount <= 0)
        return std::nullopt;
    RouteData route;
    route.number = routeNumberText(data.KeitoNo);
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

Forms::Forms()
    : m_data(std::make_unique<DataIo>()),
      m_record(std::make_unique<SettingsRecord>())
{
}

Forms::~Forms()
{
    // The console refers to the board; let it go first.
    m_ctl.reset();
    m_form1.reset();
    m_tape.reset();
    m_option.reset();
}

mdlM_Tape &Forms::tape()
{
    if (!m_tape) {
        m_tape = std::make_unique<mdlM_Tape>([this] { return preSoundChoice(settings()); });
        m_tape->setSoundPlayer(playSettingsSound);
        m_tape->setRouteSource([this] { return routeInForce(data(), settings()); });
    }
    return *m_tape;
}

Form1 &Forms::form1()
{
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
    if (!m_option)
        m_option = std::make_unique<frmOption>(*this);
    return *m_option;
}

SettingsStore &Forms::settings()
{
    return option();
}

DataIo &Forms::data()
{
    return *m_data;
}

SettingsRecord &Forms::record()
{
    return *m_record;
}
