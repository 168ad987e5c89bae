#pragma once

#include "settings/LiveSettings.h"
#include "settings/SettingsHomes.h"

#include <QString>

#include <memory>

class BoardDisplay;
class DataIo;
class Form1;
class frmCtl;
class frmOption;
class mdlM_Tape;

// PlaySnd for a sound file named in the settings: a relative name counts from the settings
// file's folder. The console and the announcements play through it.
void playSettingsSound(const QString &path, const QString &tag, bool wait, int pauseMs);

// Owns the program's windows, its settings and module state, and creates each window on
// first use: the start-up order of the windows depends on when each is first touched.
// It is the settings' homes and display (settings/SettingsHomes.h) as the settings room
// sees the windows. Tests build a fresh one for every case.
class Forms final : public SettingsHomes
{
public:
    Forms();
    ~Forms() override;
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    Form1 &form1();
    // The board as the console and the settings tell it what to show: the board window's
    // display (the LED board, or the LCD it hosts), or a stand-in that a test has put here
    // (nullptr gives the board window's back).
    BoardDisplay &board();
    void setBoardDisplay(BoardDisplay *display) { m_display = display; }
    frmCtl &ctl();
    // The options dialog, created hidden: the editor of the settings. Its controls are
    // built when first used, so the start does not make them.
    frmOption &option() override;
    // The settings in force, which every part reads (created at first use).
    LiveSettings &settings() override;
    // The announcement table and speech engine.
    mdlM_Tape &tape();
    // The stop table and run state.
    DataIo &data();
    // The settings' record: sections 1 to 6 in force, sections 7 to 10 staged for the file.
    SettingsRecord &record();

    // SettingsDisplay, on the board and the console.
    int cellCount() override;
    bool isLcd() override;
    void SetProp() override;
    void applyToCells() override;
    void showBacklight() override;

    // SettingsHomes: the board's cells and place, the console.
    void collectWindowSettings(SettingsRecord &record) override;
    void showLoadedCells(const SettingsRecord &record) override;
    void placeWindowSettings(const SettingsRecord &record) override;

private:
    std::unique_ptr<DataIo> m_data;
    std::unique_ptr<LiveSettings> m_settings;
    std::unique_ptr<frmOption> m_option;
    std::unique_ptr<mdlM_Tape> m_tape;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<frmCtl> m_ctl;
    BoardDisplay *m_display = nullptr;
};
