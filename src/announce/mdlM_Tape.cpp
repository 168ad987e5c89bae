/*
 * Walks through a table of announcement rows, playing an optional sound and then speaking the
 * row's text. InitTape decides whether an engine is in use and keeps the frame that later calls
 * switch on and off. It should run before a table is adopted, because adoption is when the engine
 * gets the route's words. A table arrives through LoadTapeData or its two halves, and TapeNext and
 * TapeBack then move m_position over it. Rows count from 1, and 0 stands before the first. Without
 * an engine the steps and their sounds still work in silence.
 */
#include "announce/mdlM_Tape.h"

#include "announce/SpeechEngine.h"
#include "announce/SpeechEnglish.h"
#include "fare/TapeFile.h"
#include "fare/RouteFiles.h"
#include "platform/OsInfo.h"
#include "sound/mdlSndAPI.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString kUsable = QStringLiteral("音合使用可");
const QString kUnusable = QStringLiteral("音合使用不可");
const QString kDialogTitle = QStringLiteral("音声の調節");
const QString kForwardChannel = QStringLiteral("S3");
const QString kBackChannel = QStringLiteral("S2");

// The system on which announcements stay off.
bool isExcludedSystem()
{
    return GetOsInfo() == QStringLiteral("Windows Vista");
}

} // namespace

// The engine is made in InitTape, not here, so setSpeechFactory still takes effect when called in
// between.
mdlM_Tape::mdlM_Tape(PreSoundSettings preSounds)
    : m_preSounds(std::move(preSounds)), m_speechFactory(makeSpeechEngine), m_playSound(PlaySnd)
{
}

mdlM_Tape::~mdlM_Tape()
{
    ReleaseTape();
}

void mdlM_Tape::InitTape(TapeFrame &frame)
{
    m_frame = &frame;
    if (!isExcludedSystem()) {
        m_speech = m_speechFactory ? m_speechFactory() : nullptr;
        // An engine that does not start is dropped, so later calls need to test just the pointer.
        if (m_speech && m_speech->start()) {
            frame.setTapeFrameEnabled(true);
            frame.setTapeFrameCaption(kUsable);
            m_speechAvailable = true;
            return;
        }
        m_speech.reset();
    }
    disableSpeech();
}

void mdlM_Tape::disableSpeech()
{
    m_speechAvailable = false;
    if (m_frame) {
        m_frame->setTapeFrameCaption(kUnusable);
        m_frame->setTapeFrameEnabled(false);
    }
}

void mdlM_Tape::LoadTapeData(const QString &folder, const QString &routeNumber)
{
    AdoptTapeData(ReadTapeData(folder, routeNumber));
}

TapeFileRead mdlM_Tape::ReadTapeData(const QString &folder, const QString &routeNumber) const
{
    if (isExcludedSystem())
        return {};
    return loadTapeFile(findTapeFile(folder, routeNumber));
}

void mdlM_Tape::AdoptTapeData(TapeFileRead read)
{
    if (isExcludedSystem())
        return;
    // Table and error are handled separately. A read with both replaces the rows but leaves the
    // frame disabled and the engine without the new route; an error without a table keeps the old
    // rows.
    if (read.table) {
        m_rows = std::move(*read.table);
        m_position = 0;
    }
    if (read.error != TapeFileError::None) {
        if (m_frame)
            m_frame->setTapeFrameEnabled(false);
        return;
    }
    if (m_speechAvailable && m_frame) {
        m_frame->setTapeFrameEnabled(true);
        m_frame->setTapeButtonsEnabled(true);
    }
    m_position = 0;
    if (m_speech) {
        const std::optional<RouteData> route = m_routeSource ? m_routeSource() : std::nullopt;
        // With no route the engine gets empty words instead of keeping the previous route's. This
        // comes before prepareAhead, so the lines are requested under the new route.
        m_speech->setRoute(route ? RouteWords::of(*route) : RouteWords{});
        prepareAhead();
    }
}

void mdlM_Tape::prepareAhead()
{
    if (!m_speech)
        return;
    std::vector<SpeechLine> lines;
    const auto add = [&](int position) {
        if (const TapeRow *r = row(position))
            lines.push_back({r->text, position == 1});
    };
    // At position 10 of 200 this asks for rows 11 to 74, and row 9 follows last. At position 0 it
    // asks for 1 to 64, and row() rejects -1.
    for (int position = m_position + 1; position <= qMin(GetTapeCount(), m_position + kLinesAhead); ++position)
        add(position);
    add(m_position - 1);
    m_speech->prepare(lines);
}

void mdlM_Tape::setTapePos(int position)
{
    m_position = qBound(0, position, GetTapeCount());
    prepareAhead();
}

void mdlM_Tape::TapeNext()
{
    ++m_position;
    if (m_position > GetTapeCount()) {
        m_position = GetTapeCount();
        return;
    }
    // m_position has already moved, since the sound flag is read from the row about to be spoken.
    playPreSound(true, kForwardChannel);
    SpeakTape(m_position);
    prepareAhead();
}

void mdlM_Tape::TapeBack()
{
    --m_position;
    if (m_position < 1) {
        m_position = 1;
        return;
    }
    playPreSound(false, kBackChannel);
    SpeakTape(m_position);
    prepareAhead();
}

void mdlM_Tape::playPreSound(bool forward, const QString &tag)
{
    if (!m_preSounds || !m_playSound)
        return;
    const PreSoundChoice choice = m_preSounds();
    // Forward, the "always" choice plays one sound for every row; back, only the flag counts.
    std::optional<QString> file;
    if (forward && choice.always) {
        file = choice.alwaysFile;
    } else {
        const int flag = GetTapeSndFlag(m_position);
        // Flag 2 picks flagFiles[1]; 0 or a flag above 3 plays nothing.
        if (flag >= 1 && flag <= int(choice.flagFiles.size()))
            file = choice.flagFiles[size_t(flag - 1)];
    }
    if (file)
        m_playSound(*file, tag, choice.wait, 0);
}

const TapeRow *mdlM_Tape::row(int position) const
{
    if (position < 1 || position > GetTapeCount())
        return nullptr;
    return &m_rows[size_t(position - 1)];
}

qint16 mdlM_Tape::GetTapeFareFlag(int position) const
{
    const TapeRow *r = row(position);
    return r ? r->fareFlag : 0;
}

qint16 mdlM_Tape::GetTapeSndFlag(int position) const
{
    const TapeRow *r = row(position);
    return r ? r->sndFlag : 0;
}

void mdlM_Tape::SpeakTape(int position)
{
    if (!m_speech)
        return;
    // Stopping comes before the row check, so a position outside the table still silences the line
    // in progress.
    m_speech->stop();
    const TapeRow *r = row(position);
    if (!r)
        return;
    m_speech->speakLine({r->text, position == 1});
    if (m_speech->state() == SpeechEngine::Failed)
        m_speech->stop();
}

void mdlM_Tape::StopTape()
{
    if (m_speech)
        m_speech->stop();
}

void mdlM_Tape::ShowTapeDlg(QWidget *owner)
{
    if (m_speech)
        m_speech->showSettings(owner, kDialogTitle);
}

void mdlM_Tape::ReleaseTape()
{
    if (m_speech)
        m_speech->stop();
    m_speech.reset();
}

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}
