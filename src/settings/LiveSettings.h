#pragma once

#include "settings/SettingsStore.h"

#include <QObject>

#include <functional>
#include <span>

// How many entries each list setting (Index16) offers: a selection is an index into them.
constexpr int kNumberingSchemes = 12; // SeiriNumStyle
constexpr int kFontModes = 5;         // ChimeiFontMode
// InfoColumnNo and StepSndColumn name a column of the fare data (kFareColumns of
// fare/DataIo.h); InfoStopOrderCell, InfoSeiriNumCell, InfoKeitoCell and InfoColumnCell
// name a cell of the board in use. The entries of list setting `id` on a board of `cells`
// cells.
int choiceCount(Setting id, int cells);
// True for the settings that name a cell of the board.
bool namesCell(Setting id);

// Sections 1 to 6 in the order the settings file's values are handed to them: section by
// section, each sync/async pair of section 5 before the choice it belongs to.
std::span<const Setting> transferOrder();

// The program's settings while it runs: one SettingsRecord, the store that the board, the
// console, the sounds, the ticket preview and the recorder read, and that the options
// dialog edits a copy of. A setting takes what its control in the dialog would take: a
// check state other than 0 and 1, or a list index outside -1..last entry, is refused with
// AppError::InvalidPropertyValue and changes nothing; an option selected (any value but 0,
// kept as -1) deselects the others of its group, while writing 0 only deselects it.
// Every change of a setting of sections 1 to 6 is told through changed().
class LiveSettings final : public QObject, public SettingsStore
{
    Q_OBJECT

public:
    // The start-up values, the fixed ticket date being `today`; `cellCount` gives the cells
    // of the board in use (none: the standard board's 60).
    explicit LiveSettings(const QDate &today, std::function<int()> cellCount = {});

    QString text(Setting id) const override;
    qint32 number(Setting id) const override;
    void setText(Setting id, const QString &value) override;
    void setNumber(Setting id, qint32 value) override;

    int cellCount() const;
    // The board's cells changed: a setting that names a cell it no longer has becomes no
    // choice (-1).
    void fitToCells();

    // The settings file's sections 1 to 6 from `from`, in transferOrder(), each written as
    // setText/setNumber writes it; `afterPanel` runs once section 2 is in (the console's
    // backlight shown again with the new panel settings). A refused value stops the
    // transfer with its AppError: the settings before it keep their new values, those
    // after it their old ones.
    void takeOptions(const SettingsRecord &from, const std::function<void()> &afterPanel);

    // The record itself. Sections 7 to 10 are staged here by their homes (the console, the
    // board, the colour chooser's custom colours, the cells' formats) around the settings
    // file; a write of sections 1 to 6 here goes past the rules above and tells no one.
    SettingsRecord &record() { return m_record; }
    const SettingsRecord &record() const { return m_record; }

    // Ours, in the side file: the strip shows its unlit dots. Kept there as soon as it is set.
    bool unlitDots() const { return m_unlitDots; }
    void setUnlitDots(bool on);

    // The settings file was refused while loading and could not be kept under another
    // name: the end of the run leaves it as it is (mdlIniIo.h).
    bool fileUnread = false;

Q_SIGNALS:
    // A setting of sections 1 to 6 took another value.
    void changed(Setting id);

private:
    // Writes a value already checked, telling of the change.
    void store(Setting id, qint32 value);

    SettingsRecord m_record;
    std::function<int()> m_cellCount;
    bool m_unlitDots = false;
};
