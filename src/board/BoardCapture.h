#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class BoardMenu;
class Form1;
class Forms;
class LiveRecording;
class QAction;
class QImage;

// Writes `picture` to `path` as a file of `format` ("PNG", "jpg", …) through writeFileSet
// (platform/FileSet.h): the old file stays whole unless the new one is complete and put in
// its place. Empty once written, else why not: the file and the reason, as FileSet gives them.
// The board menu's pictures and --snapshot are written by it.
QString writePictureFile(const QImage &picture, const QString &path, const QByteArray &format);

// The picture and recording entries of the board's menu: 「画像として保存...」 writes the
// board as shown to a PNG; 「録画を開始...」 asks how and where to record (RecordDialog.h)
// and records the live board with the program's own sound to a video file until
// 「録画を停止」, while the console's title ends with the time recorded.
class BoardCapture : public QObject
{
    Q_OBJECT

public:
    // Adds the entries to `menu`; `forms` gives the console when a recording starts.
    BoardCapture(Form1 &board, Forms &forms, BoardMenu &menu);

    void savePicture();
    void startRecording();
    void stopRecording();

    LiveRecording &recording() { return *m_recording; }
    // The entry that starts or stops the recording.
    QAction *recordingEntry() const { return m_recordingEntry; }

private:
    void showRecordingTime(qint64 elapsedMs);

    Form1 &m_board;
    Forms &m_forms;
    LiveRecording *m_recording = nullptr;
    QAction *m_recordingEntry = nullptr;
    QString m_consoleTitle;
};

namespace BoardCaptureTexts {
inline const QString kSavePicture = QStringLiteral("画像として保存...");
inline const QString kStartRecording = QStringLiteral("録画を開始...");
inline const QString kStopRecording = QStringLiteral("録画を停止");
// The console title's ending while recording, for mm:ss.
inline const QString kRecordingTitle = QStringLiteral("（録画中 %1）");
} // namespace BoardCaptureTexts
