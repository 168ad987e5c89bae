#pragma once

#include "board/LiveRecording.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QRadioButton;

// How a recording from the board's menu is asked for: one small dialog for the size (the
// board at the scale it is shown, or 1080p), the title card and the band, kept in the side
// settings; then the chooser of the file, which proposes 「{系統}系統_{日付}.mp4」 in the
// folder of the last recording (the videos folder the first time).
namespace RecordDialogTexts {
inline const QString kTitle = QStringLiteral("録画");
inline const QString kSize = QStringLiteral("大きさ");
inline const QString kBoardSize = QStringLiteral("表示器の大きさ（%1×）");
inline const QString kFullHd = QStringLiteral("1080p（1920×1080）");
inline const QString kTitleCard = QStringLiteral("タイトルを入れる");
inline const QString kBand = QStringLiteral("帯を入れる（系統・停留所・時刻）");
inline const QString kUnwritable = QStringLiteral("フォルダー「%1」に書き込めません。\r\n別のフォルダーを選んでください。");
} // namespace RecordDialogTexts

class RecordDialog : public QDialog
{
    Q_OBJECT

public:
    // `boardScale`: the scale the board is shown at, which its own size keeps.
    RecordDialog(QWidget *owner, int boardScale, const LiveRecording::Choices &choices);

    LiveRecording::Choices choices() const;

    QRadioButton *boardSizeButton() const { return m_boardSize; }
    QRadioButton *fullHdButton() const { return m_fullHd; }
    QCheckBox *titleBox() const { return m_title; }
    QCheckBox *bandBox() const { return m_band; }

private:
    QRadioButton *m_boardSize = nullptr;
    QRadioButton *m_fullHd = nullptr;
    QCheckBox *m_title = nullptr;
    QCheckBox *m_band = nullptr;
};

namespace RecordRequest {

struct Answer
{
    QString path;
    LiveRecording::Choices choices;
};

// The choices kept from the last recording (1080p with title and band at first), and
// keeping them.
LiveRecording::Choices keptChoices();
void keepChoices(const LiveRecording::Choices &choices);

// The name proposed for a recording of route `route` (as entered; none before a route
// set) on `date` in `folder`: 「77系統_2027-01-04.mp4」, with 「_2」, 「_3」 … before the
// extension when that file is there already.
QString proposedName(const QString &route, QDate date, const QString &folder);

// Asks for a recording: the dialog, then the file (the host's chooser, again after a
// folder that cannot be written, said why). The choices are kept when the dialog is
// accepted, the folder once a file in it is chosen. Nothing when either was cancelled.
std::optional<Answer> ask(QWidget *owner, int boardScale, const QString &route, QDate date);

} // namespace RecordRequest
