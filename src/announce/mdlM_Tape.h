#pragma once

#include "fare/RouteData.h"
#include "fare/TapeFile.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class SpeechEngine;
struct TapeFileRead;

// One line of an announcement file.

// The console's announcement frame as the announcement module drives it.
class TapeFrame
{
public:
    virtual ~TapeFrame() = default;
    virtual void setTapeFrameEnabled(bool enabled) = 0;
    virtual void setTapeFrameCaption(const QString &caption) = 0;
    virtual void setTapeButtonsEnabled(bool enabled) = 0;
};

// The pre-announcement sounds as the settings choose them at the moment of a step.
struct PreSoundChoice
{
    bool always = false;              // stepping forward plays `alwaysFile` before every row
    QString alwaysFile;
    std::array<QString, 3> flagFiles; // the sounds of sound flags 1, 2 and 3
    bool wait = false;                // the sound ends before the row is spoken
};

// The announcement table, its position and the speech engine.
class mdlM_Tape
{
public:
    using SpeechFactory = std::function<std::unique_ptr<SpeechEngine>()>;
    using SoundPlayer = std::function<void(const QString &path, const QString &tag, bool wait,
                                           int pauseMs)>;

    using PreSoundSettings = std::function<PreSoundChoice()>;
    // The route whose fare data the route set has just put in force (its stops and its
    // description), or none.
    using RouteSource = std::function<std::optional<RouteData>()>;

    // The lines made ahead after each step: the next ones, and the one before.
    static constexpr int kLinesAhead = 64;

    // `preSounds` reads the settings of the pre-announcement sounds when a row is stepped to.
    explicit mdlM_Tape(PreSoundSettings preSounds);
    ~mdlM_Tape();

    // Starts the speech engine and enables the frame when it is available.
    void InitTape(TapeFrame &frame);
    // Reads folder + route number + "tp.csv" (folder with its trailing separator; the
    // name found whatever its case) and makes it the table in use.
    void LoadTapeData(const QString &folder, const QString &routeNumber);
    // The two halves of LoadTapeData, for a route set that adopts the announcement table
    // only together with the fare table: reading changes nothing.
    TapeFileRead ReadTapeData(const QString &folder, const QString &routeNumber) const;
    void AdoptTapeData(TapeFileRead read);
    void TapeNext();
    void TapeBack();
    qint16 GetTapeFareFlag(int position) const;
    qint16 GetTapeSndFlag(int position) const;
    int GetTapePos() const { return m_position; }
    // Moves to `position` (0..N) without a sound or a word, as if the lines before had
    // been played: a ride started part-way along its route begins its announcements there.
    void setTapePos(int position);
    int GetTapeCount() const { return int(m_rows.size()); }
    void SpeakTape(int position);
    void StopTape();
    void ShowTapeDlg(QWidget *owner);
    void ReleaseTape();
    bool speechAvailable() const { return m_speechAvailable; }

    // The row at `position` (1..N), or none.
    const TapeRow *row(int position) const;
    // The engine in use, or none when speech is unavailable or released.
    SpeechEngine *speech() const { return m_speech.get(); }

    // What InitTape creates its engine with (the Japanese engine unless replaced) and
    // what plays the pre-announcement sounds (PlaySnd unless replaced). Tests put
    // recording stand-ins here.
    void setSpeechFactory(SpeechFactory factory) { m_speechFactory = std::move(factory); }
    void setSoundPlayer(SoundPlayer player) { m_playSound = std::move(player); }
    // Where an adopted table finds its route: the speech reads the route's stops by their
    // own readings and names them in English by its English names. None by default.
    void setRouteSource(RouteSource source) { m_routeSource = std::move(source); }

private:
    void disableSpeech();
    // The pre-announcement sound before the row at the position, or none.
    void playPreSound(bool forward, const QString &tag);
    // Asks the engine to make the lines around the position ahead.
    void prepareAhead();

    PreSoundSettings m_preSounds;
    TapeFrame *m_frame = nullptr;
    std::vector<TapeRow> m_rows;
    int m_position = 0;
    bool m_speechAvailable = false;
    std::unique_ptr<SpeechEngine> m_speech;
    SpeechFactory m_speechFactory;
    SoundPlayer m_playSound;
    RouteSource m_routeSource;
};

// True when `path` names an existing file.
bool FileExists(const QString &path);
