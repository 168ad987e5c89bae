/*
 * Puts two entries in the board's menu, one that saves the board as a picture and one that starts
 * and stops a live recording. Both report failures in a warning box over the board. While a
 * recording runs, its ticks rewrite the console's title from the title saved at the start, and
 * stopping puts that saved title back. Pictures are encoded in memory before being handed to the
 * file writer.
 */
#include "board/BoardCapture.h"

#include "board/BoardMenu.h"
#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LiveRecording.h"
#include "board/RecordDialog.h"
#include "console/frmCtl.h"
#include "fare/DataIo.h"
#include "platform/AppError.h"
#include "platform/DateText.h"
#include "platform/FileSet.h"
#include "platform/Host.h"
#include "platform/SideSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace BoardCaptureTexts;

namespace {

const QString kPictureFilter = QStringLiteral("PNG (*.png)");

// The file to write, chosen by the user: the chooser starts in the folder used last (the
// home folder at first, or when that folder is gone), which is kept for the next time.
QString chooseFile(QWidget *owner, const QString &filter, const QString &title, const QString &name)
{
    const QString key = QLatin1String(SideSettings::kCaptureFolder);
    QString folder = SideSettings::value(key).toString();
    // The remembered folder may have been deleted or unmounted since. Cancelling the chooser
    // returns an empty path and leaves the stored folder as it was.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString path = host().chooseSaveFile(owner, filter, title, QDir(folder).filePath(name));
    if (!path.isEmpty())
        SideSettings::setValue(key, QFileInfo(path).absolutePath());
    return path;
}

void complain(QWidget *owner, const QString &text)
{
    host().messageBox(owner, text, Host::Buttons::Ok, Host::Icon::Warning);
}

} // namespace

QString writePictureFile(const QImage &picture, const QString &path, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding into memory first means a picture that cannot be encoded returns here, before
    // anything touches the file at the path.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format.constData()))
        return QStringLiteral("%1: 画像を %2 の形にできません。").arg(path, QString::fromLatin1(format));
    try {
        writeFileSet({{path, bytes}});
    } catch (const AppError &error) {
        return error.description();
    }
    return {};
}

BoardCapture::BoardCapture(Form1 &board, Forms &forms, BoardMenu &menu)
    : QObject(&board), m_board(board), m_forms(forms)
{
    m_recording = new LiveRecording(board, forms, this);
    connect(m_recording, &LiveRecording::ticked, this, &BoardCapture::showRecordingTime);
    // The program ending completes a recording while the board is still there.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &BoardCapture::stopRecording);
    menu.addEntry(kSavePicture, [this] { savePicture(); });
    // One entry serves both actions: the recorder's state at the click decides which runs, not the
    // entry's text.
    m_recordingEntry = menu.addEntry(kStartRecording, [this] {
        if (m_recording->isRecording())
            stopRecording();
        else
            startRecording();
    });
}

void BoardCapture::savePicture()
{
    const QString path = chooseFile(&m_board, kPictureFilter, kSavePicture, QStringLiteral("board.png"));
    if (path.isEmpty())
        return;
    if (const QString why = writePictureFile(boardPicture(m_board), path, "PNG"); !why.isEmpty())
        complain(&m_board, QStringLiteral("「%1」に書き込めません。\n%2").arg(QDir::toNativeSeparators(path), why));
}

void BoardCapture::startRecording()
{
    if (m_recording->isRecording())
        return;
    const DataIo &data = m_forms.data();
    // The route number is passed on only when fare data is loaded; otherwise the dialog gets an
    // empty one. No answer means nothing is started.
    const std::optional<RecordRequest::Answer> asked = RecordRequest::ask(
        &m_board, m_board.scale(), data.DataCount > 0 ? data.KeitoNo : QString(), host().now().date());
    if (!asked)
        return;
    // Must be read before the first showRecordingTime(), which appends its ending to this copy;
    // read later, it would already hold an ending, and stopRecording() would restore that. A
    // failed start leaves the title and the entry untouched.
    m_consoleTitle = m_forms.ctl().windowTitle();
    if (!m_recording->start(asked->path, asked->choices)) {
        complain(&m_board, m_recording->error());
        return;
    }
    m_recordingEntry->setText(kStopRecording);
    // Shows the zero time at once instead of waiting for the first tick.
    showRecordingTime(0);
}

void BoardCapture::stopRecording()
{
    // Also reached when the application quits, recording or not; without this check a stale or
    // empty saved title would overwrite the console's.
    if (!m_recording->isRecording())
        return;
    // The entry and title are reset even when the recording ends incomplete, and before the
    // message box opens.
    const bool complete = m_recording->stop();
    m_recordingEntry->setText(kStartRecording);
    m_forms.ctl().setWindowTitle(m_consoleTitle);
    if (!complete)
        complain(&m_board, m_recording->error());
}

void BoardCapture::showRecordingTime(qint64 elapsedMs)
{
    const QString title = m_consoleTitle + kRecordingTitle.arg(DateText::minutesSeconds(elapsedMs));
    frmCtl &console = m_forms.ctl();
    // Ticks within the same second give the same text, so the title is set only when it changes.
    if (console.windowTitle() != title)
        console.setWindowTitle(title);
}
