#pragma once

#include <QString>

#include <memory>

class BoardDisplay;
class DataIo;
class Form1;
class frmCtl;
class frmOption;
class mdlM_Tape;
class SettingsStore;
struct SettingsRecord;

// PlaySnd for a sound file named in the settings: a relative name counts from the settings
// file's folder. The console and the announcements play through it.
void playSettingsSound(const QString &path, const QString &tag, bool wait, int pauseMs);

// Owns the program's windows and module state, and creates each window on first use:
// the start-up order of the windows depends on when each is first touched. Tests build a
// fresh one for every case.
class Forms
{
public:
    Forms();
    ~Forms();
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    Form1 &form1();
    // The board as the console and the settings tell it what to show: the board window's
    // display (the LED board, or the LCD it hosts), or a stand-in that a test has put here
    // (nullptr gives the board window's back).
    BoardDisplay &board();
    void setBoardDisplay(BoardDisplay *display) { m_display = display; }
    frmCtl &ctl();
    // The options dialog, created hidden; its controls are the live settings of sections 1 to 6.
    frmOption &option();
    SettingsStore &settings();
    // The announcement table and speech engine.
    mdlM_Tape &tape();
    // The stop table and run state.
    DataIo &data();
    // The staging record between the settings' homes and the settings file.
    SettingsRecord &record();

    // The settings file was refused while loading and could not be kept under another
    // name: the end of the run leaves it as it is (mdlIniIo.h).
    bool settingsFileUnread = false;

private:
    std::unique_ptr<DataIo> m_data;
    std::unique_ptr<SettingsRecord> m_record;
    std::unique_ptr<frmOption> m_option;
    std::unique_ptr<mdlM_Tape> m_tape;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<frmCtl> m_ctl;
    BoardDisplay *m_display = nullptr;
};
