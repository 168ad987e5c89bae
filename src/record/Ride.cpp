#include "record/Ride.h"

#include "announce/SpeechEngine.h"
#include "announce/mdlM_Tape.h"
#include "board/Form1.h"
#include "console/frmCtl.h"
#include "fare/DataIo.h"
#include "record/RecordHost.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"
#include "sound/AudioEngine.h"
#include "sound/Mixer.h"
#include "sound/SoundSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

Ride::Ride(RecordHost &host, const QString &settingsFile) : m_host(host)
{
    Form1 &board = m_forms.form1();
    board.Form_Load();
    // The board's loading read the settings file of the program folder (the folder of the
    // file given); a file of another name is read on top of it.
    if (!settingsFile.isEmpty()
        && QFileInfo(settingsFile).absoluteFilePath()
               != QFileInfo(SettingsFile::path()).absoluteFilePath())
        LoadIni(m_forms, settingsFile);
    // The pictures are enlarged by the recording's own scale, from the board's own size.
    board.setScale(1);
    board.show();
    QCoreApplication::processEvents();
}

Ride::~Ride() = default;

Form1 &Ride::boardWindow()
{
    return m_forms.form1();
}

bool Ride::setRoute(const QString &route, int section)
{
    frmCtl &ctl = m_forms.ctl();
    const int before = m_host.messages;
    ctl.Label2(0)->setText(route);
    ctl.Label2(2)->setText(QString::number(section));
    ctl.Command1_Click(1);
    const DataIo &data = m_forms.data();
    if (m_host.messages != before || data.KeitoNo != route || data.DataCount <= 0)
        return false;
    alignAnnouncements();
    return true;
}

void Ride::alignAnnouncements()
{
    // The line that stepped the board to the stop shown is the last one played.
    mdlM_Tape &tape = m_forms.tape();
    int position = 0;
    for (int steps = 0; steps < stop() - 1 && position < tape.GetTapeCount();)
        if (tape.GetTapeFareFlag(++position) == 1)
            ++steps;
    tape.setTapePos(position);
}

int Ride::stop()
{
    return m_forms.data().CurIndex + 1;
}

int Ride::stopCount()
{
    return m_forms.data().DataCount;
}

bool Ride::announcing()
{
    frmCtl &ctl = m_forms.ctl();
    const mdlM_Tape &tape = m_forms.tape();
    return ctl.cmdTapeNext()->isEnabled() && ctl.grpM_Tape()->isEnabled()
           && tape.GetTapePos() < tape.GetTapeCount();
}

bool Ride::next(bool announce, const std::function<void(const Action &)> &before)
{
    const int from = stop();
    if (from >= stopCount())
        return false;
    frmCtl &ctl = m_forms.ctl();
    const mdlM_Tape &tape = m_forms.tape();
    int stepping = tape.GetTapePos() + 1;
    while (stepping <= tape.GetTapeCount() && tape.GetTapeFareFlag(stepping) != 1)
        ++stepping;
    const qint64 lead = announce ? leadMs(stepping) : 0;
    while (announce && announcing()) {
        before({tape.GetTapeFareFlag(tape.GetTapePos() + 1) == 1, lead});
        ctl.cmdTapeNext_Click();
        waitForWords();
        if (stop() != from)
            return true;
    }
    before({true, 0});
    ctl.Command2_Click(1);
    return stop() != from;
}

void Ride::closingLines(const std::function<void(const Action &)> &before)
{
    frmCtl &ctl = m_forms.ctl();
    while (stop() == stopCount() && announcing()) {
        before({false, 0});
        ctl.cmdTapeNext_Click();
        waitForWords();
    }
}

qint64 Ride::leadMs(int position)
{
    // The sound the announcements play before a line (mdlM_Tape: one for every line going
    // forward, or the line's sound flag's), held for only when the line waits for it.
    const SettingsStore &settings = m_forms.settings();
    const mdlM_Tape &tape = m_forms.tape();
    if (position < 1 || position > tape.GetTapeCount() || !settings.isSelected(Setting::PreSndSync))
        return 0;
    QString file;
    if (settings.isSelected(Setting::PreSndAlways)) {
        file = settings.text(Setting::PreSndFile);
    } else {
        static constexpr Setting kFlagFiles[] = {Setting::PreSndFile1, Setting::PreSndFile2, Setting::PreSndFile3};
        const int flag = tape.GetTapeSndFlag(position);
        if (flag >= 1 && flag <= 3)
            file = settings.text(kFlagFiles[flag - 1]);
    }
    if (file.isEmpty())
        return 0;
    const QString path = SettingsFile::resolve(file);
    const std::unique_ptr<SoundSource> sound = openSoundFile(path, soundTypeOfPath(path));
    return sound ? std::llround(sound->durationMs()) : 0;
}

void Ride::waitForWords()
{
    if (SpeechEngine *speech = m_forms.tape().speech())
        speech->waitUntilIdle();
    QCoreApplication::processEvents();
}

bool Ride::soundPlaying()
{
    return AudioEngine::instance().mixer().anyPlaying();
}
