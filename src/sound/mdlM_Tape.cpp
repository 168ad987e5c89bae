/*
 * Keeps the tape frame switched off: InitTape captions and disables it, and the other tape calls
 * do nothing or return 0, so they need no particular order. FileExists is a separate helper that
 * uses none of this state.
 */
#include "sound/mdlM_Tape.h"

#include <QFileInfo>

// Stand-in until announcements land: no speech engine, so the frame stays disabled.

mdlM_Tape::mdlM_Tape(Forms &forms) : m_forms(forms) {}

mdlM_Tape::~mdlM_Tape() = default;

void mdlM_Tape::InitTape(TapeFrame &frame)
{
    m_frame = &frame;
    m_speechAvailable = false;
    frame.setTapeFrameCaption(QStringLiteral("音合使用不可"));
    frame.setTapeFrameEnabled(false);
}

void mdlM_Tape::LoadTapeData(const QString &, const QString &) {}
void mdlM_Tape::TapeNext() {}
void mdlM_Tape::TapeBack() {}
qint16 mdlM_Tape::GetTapeFareFlag(int) const { return 0; }
qint16 mdlM_Tape::GetTapeSndFlag(int) const { return 0; }
void mdlM_Tape::SpeakTape(int) {}
void mdlM_Tape::StopTape() {}
void mdlM_Tape::ShowTapeDlg(QWidget *) {}
void mdlM_Tape::ReleaseTape() {}

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    // A folder gives false, and a symbolic link is judged by its target.
    return info.exists() && info.isFile();
}
