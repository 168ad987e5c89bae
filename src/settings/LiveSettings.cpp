/*
 * Holds the running program's settings in one record, and checks and announces changes to them.
 * setNumber tests a value by its field type, clears the rest of its option group when an option is
 * selected, and passes it to store, which writes and emits changed() only when the value differs.
 * takeOptions feeds another record through the same setters in the order of kTransferOrder, so
 * that order decides what listeners find already in place. The board's cell count is asked for
 * anew at each use, and fitToCells has to be called after it shrinks.
 */
#include "settings/LiveSettings.h"

#include "fare/DataIo.h"
#include "platform/AppError.h"
#include "platform/SideSettings.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The standard board's cells, where no board says otherwise.
constexpr int kStandardCells = 60;

// Both namesCell and fitToCells work from this list: a cell setting left out of it would get no
// valid index but -1 and would not be reset when the board shrinks.
constexpr Setting kCellSettings[] = {Setting::InfoStopOrderCell, Setting::InfoSeiriNumCell,
                                     Setting::InfoKeitoCell, Setting::InfoColumnCell};

// The option buttons that share a container in the dialog: one of a group is selected.
const std::initializer_list<Setting> kGroups[] = {
    {Setting::PanelAuto, Setting::PanelEach},
    {Setting::PanelOffBuiltin, Setting::PanelOffUser},
    {Setting::PanelOn1Builtin, Setting::PanelOn1User},
    {Setting::PanelOn2Builtin, Setting::PanelOn2User},
    {Setting::StepSndAlways, Setting::StepSndByColumn},
    {Setting::StepSndSync, Setting::StepSndAsync},
    {Setting::PreSndAlways, Setting::PreSndByFlag},
    {Setting::PreSndSync, Setting::PreSndAsync},
    {Setting::DateModePrint, Setting::DateModeKeito, Setting::DateModeFixed},
};

// The order matters inside a group too. If a record has both PanelAuto and PanelEach selected,
// PanelEach comes later and its selection clears PanelAuto, so the last one wins. PanelFileOn2 has
// to stay the last entry of section 2, because takeOptions runs its callback right after it.
constexpr Setting kTransferOrder[] = {
    // Section 1 and section 2.
    Setting::FareDataDir, Setting::TapeDataDir,
    Setting::UseAutoSeiriNum, Setting::SeiriNumColorOff, Setting::SeiriNumColorOn1,
    Setting::SeiriNumColorOn2, Setting::SeiriNumStyle, Setting::SeiriNumZeroPad,
    Setting::PanelAuto, Setting::PanelEach, Setting::PanelOffBuiltin, Setting::PanelOffUser,
    Setting::PanelOn1Builtin, Setting::PanelOn1User, Setting::PanelOn2Builtin,
    Setting::PanelOn2User, Setting::PanelFileOff, Setting::PanelFileOn1, Setting::PanelFileOn2,
    // Section 3.
    Setting::DegitBackColor, Setting::DegitBaseColor, Setting::DegitLitColor,
    Setting::InfoStopOrderOn, Setting::InfoStopOrderCell, Setting::InfoStopOrderFromZero,
    Setting::InfoSeiriNumOn, Setting::InfoSeiriNumCell, Setting::InfoKeitoOn,
    Setting::InfoKeitoCell, Setting::InfoColumnOn, Setting::InfoColumnNo, Setting::InfoColumnCell,
    // Section 4.
    Setting::ChimeiBackColor, Setting::ChimeiForeColor, Setting::ChimeiFontMode, Setting::ChimeiBold,
    // Section 5: each sync/async pair before its choice, so that the choice's handling sees
    // its playing mode already in place.
    Setting::SndKeitoFile, Setting::SndResetFile,
    Setting::StepSndSync, Setting::StepSndAsync, Setting::StepSndAlways, Setting::StepSndByColumn,
    Setting::StepSndFile, Setting::StepSndColumn,
    Setting::StepSndFile1, Setting::StepSndFile2, Setting::StepSndFile3,
    Setting::PreSndSync, Setting::PreSndAsync, Setting::PreSndAlways, Setting::PreSndByFlag,
    Setting::PreSndFile, Setting::PreSndFile1, Setting::PreSndFile2, Setting::PreSndFile3,
    // Section 6.
    Setting::UseSeiriPrev, Setting::SeiriPlgPath, Setting::DateModePrint, Setting::DateModeKeito,
    Setting::DateModeFixed, Setting::FixedDate,
};

// Called before anything is stored, so the record and its listeners are untouched when this
// throws.
[[noreturn]] void refuse(Setting id, qint32 value)
{
    throw AppError(AppError::InvalidPropertyValue,
                   QStringLiteral("プロパティの値が不正です (%1 = %2)")
                       .arg(QLatin1String(fieldInfo(id).name))
                       .arg(value));
}

// Null means that the option belongs to no group, and setNumber then changes that option alone.
// The pointer leads into a static table and stays valid.
const std::initializer_list<Setting> *groupOf(Setting id)
{
    for (const auto &group : kGroups)
        if (std::find(group.begin(), group.end(), id) != group.end())
            return &group;
    return nullptr;
}

} // namespace

bool namesCell(Setting id)
{
    return std::find(std::begin(kCellSettings), std::end(kCellSettings), id) != std::end(kCellSettings);
}

int choiceCount(Setting id, int cells)
{
    switch (id) {
    case Setting::SeiriNumStyle: return kNumberingSchemes;
    case Setting::ChimeiFontMode: return kFontModes;
    case Setting::InfoColumnNo:
    case Setting::StepSndColumn: return kFareColumns;
    // A setting that is no list has 0 entries, which leaves -1 as the one index setNumber would
    // accept for it.
    default: return namesCell(id) ? cells : 0;
    }
}

std::span<const Setting> transferOrder()
{
    return kTransferOrder;
}

LiveSettings::LiveSettings(const QDate &today, std::function<int()> cellCount)
    : m_record(startupOptionRecord(today)), m_cellCount(std::move(cellCount)),
      m_unlitDots(SideSettings::value(QLatin1String(SideSettings::kUnlitDots), false).toBool())
{
}

QString LiveSettings::text(Setting id) const
{
    return m_record.text(id);
}

qint32 LiveSettings::number(Setting id) const
{
    return m_record.number(id);
}

void LiveSettings::setText(Setting id, const QString &value)
{
    // Writing the same text again is silent, which keeps listeners from redoing work for nothing.
    if (m_record.text(id) == value)
        return;
    m_record.setText(id, value);
    if (isOptionSetting(id))
        Q_EMIT changed(id);
}

void LiveSettings::setNumber(Setting id, qint32 value)
{
    // Settings outside the option sections are stored without a check and without a signal.
    if (!isOptionSetting(id)) {
        m_record.setNumber(id, value);
        return;
    }
    switch (fieldInfo(id).type) {
    case FieldType::Check16:
        if (value != 0 && value != 1)
            refuse(id, value);
        break;
    case FieldType::Index16:
        // -1 stands for no choice. On a board of 60 cells the indexes 0 to 59 pass and 60 is
        // refused.
        if (value < -1 || value >= choiceCount(id, cellCount()))
            refuse(id, value);
        break;
    case FieldType::Bool16:
        if (value == 0)
            break;
        // Whatever non-zero value came in is kept as -1. The others of the group are cleared
        // first, each with its own changed(), so a listener called in between can find the group
        // with nothing selected.
        value = -1;
        // Selected: the others of its group are not.
        if (const auto *group = groupOf(id))
            for (Setting other : *group)
                if (other != id)
                    store(other, 0);
        break;
    default:
        break;
    }
    store(id, value);
}

void LiveSettings::store(Setting id, qint32 value)
{
    if (m_record.number(id) == value)
        return;
    m_record.setNumber(id, value);
    Q_EMIT changed(id);
}

int LiveSettings::cellCount() const
{
    return m_cellCount ? m_cellCount() : kStandardCells;
}

void LiveSettings::fitToCells()
{
    const int cells = cellCount();
    // A board going from 60 cells to 40 turns a setting of 45 into -1 and leaves 39 as it is. The
    // new value needs no check, so store is called directly.
    for (Setting id : kCellSettings)
        if (number(id) >= cells)
            store(id, -1);
}

void LiveSettings::takeOptions(const SettingsRecord &from, const std::function<void()> &afterPanel)
{
    for (Setting id : transferOrder()) {
        if (fieldInfo(id).type == FieldType::Text)
            setText(id, from.text(id));
        else
            setNumber(id, from.number(id));
        // Runs even when the panel settings did not change, but not when an earlier value was
        // refused, since the exception has left the loop by then.
        if (id == Setting::PanelFileOn2 && afterPanel)
            afterPanel();
    }
}

void LiveSettings::setUnlitDots(bool on)
{
    // This setting is not part of the record, so no changed() is emitted for it.
    m_unlitDots = on;
    SideSettings::setValue(QLatin1String(SideSettings::kUnlitDots), on);
}
