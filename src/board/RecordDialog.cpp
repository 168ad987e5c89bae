/*
 * Asks how and where a recording is to be made and hands both back as one answer, or nothing on a
 * cancel. The choices of the last recording come out of the side settings to fill the dialog, and
 * go back there as soon as it is accepted. The file chooser then opens with a proposed folder and
 * name, and comes back until the chosen folder takes a trial file or the user cancels. The side
 * settings are the one state that lasts between two requests.
 */
#include "board/RecordDialog.h"

#include "board/BoardCapture.h"
#include "platform/Host.h"
#include "platform/SideSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

using namespace RecordDialogTexts;

namespace {

const QString kVideoFilter = QStringLiteral("MP4 (*.mp4);;WebM (*.webm);;GIF (*.gif);;APNG (*.apng)");
constexpr char kFullHdKey[] = "1080p";
constexpr char kBoardKey[] = "board";
// Names tried before the chooser is left to ask about replacing a file.
constexpr int kMostNumbered = 99;

// The folder to propose: the last recording's while it is there, else the user's videos
// folder, else the home folder.
QString startFolder()
{
    const QString kept = SideSettings::value(QLatin1String(SideSettings::kRecordingFolder)).toString();
    // A kept folder may have been deleted or its drive unplugged since, so it counts only while it
    // is a directory now.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return videos;
    return QDir::homePath();
}

// A file can be made in `folder` (tried, not read from its mode: the super-user and
// read-only mounts answer otherwise).
bool writableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The X's are replaced to make a name not yet in use, so the trial cannot overwrite a file.
    // The probe removes its file when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".fb207-XXXXXX")));
    return probe.open();
}

} // namespace

RecordDialog::RecordDialog(QWidget *owner, int boardScale, const LiveRecording::Choices &choices)
    : QDialog(owner)
{
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    auto *size = new QGroupBox(kSize, this);
    auto *sizes = new QVBoxLayout(size);
    m_boardSize = new QRadioButton(kBoardSize.arg(boardScale), size);
    m_fullHd = new QRadioButton(kFullHd, size);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {m_boardSize, m_fullHd}) {
        group->addButton(button);
        sizes->addWidget(button);
    }
    (choices.fullHd ? m_fullHd : m_boardSize)->setChecked(true);
    layout->addWidget(size);
    m_title = new QCheckBox(kTitleCard, this);
    m_title->setChecked(choices.title);
    layout->addWidget(m_title);
    m_band = new QCheckBox(kBand, this);
    m_band->setChecked(choices.band);
    layout->addWidget(m_band);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Holds the dialog at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

LiveRecording::Choices RecordDialog::choices() const
{
    // The order is that of the members of Choices. All three are bool, so a swapped pair would
    // still compile.
    return {m_fullHd->isChecked(), m_title->isChecked(), m_band->isChecked()};
}

namespace RecordRequest {

LiveRecording::Choices keptChoices()
{
    LiveRecording::Choices choices;
    // Just the exact word kBoardKey means the board's size. A missing or unknown value reads as
    // 1080p, which is also what a first recording gets.
    choices.fullHd = SideSettings::value(QLatin1String(SideSettings::kRecordingSize)).toString()
        != QLatin1String(kBoardKey);
    choices.title = SideSettings::value(QLatin1String(SideSettings::kRecordingTitle), true).toBool();
    choices.band = SideSettings::value(QLatin1String(SideSettings::kRecordingBand), true).toBool();
    return choices;
}

void keepChoices(const LiveRecording::Choices &choices)
{
    // A side file that cannot be written costs only the next time's proposal.
    SideSettings::setValue(QLatin1String(SideSettings::kRecordingSize),
                           QLatin1String(choices.fullHd ? kFullHdKey : kBoardKey));
    SideSettings::setValue(QLatin1String(SideSettings::kRecordingTitle), choices.title);
    SideSettings::setValue(QLatin1String(SideSettings::kRecordingBand), choices.band);
}

QString proposedName(const QString &route, QDate date, const QString &folder)
{
    QString stem = route.isEmpty() ? QStringLiteral("録画") : route + QStringLiteral("系統");
    // These characters are not allowed in Windows file names, and a slash would be taken for a
    // folder. A route entered as 7/1 gives 7_1系統. The date is added afterwards and its ISO form
    // has none of them.
    for (QChar &c : stem)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    stem += u'_' + date.toString(Qt::ISODate);
    const QDir dir(folder);
    QString name = stem + QStringLiteral(".mp4");
    // Each round tests the name made by the round before. With the plain name and _2 taken, n = 2
    // makes _2, n = 3 makes _3, and the test at n = 4 finds _3 free and ends the loop. If all are
    // taken up to the limit, _99 is returned although it may exist.
    for (int n = 2; n <= kMostNumbered && QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1_%2.mp4").arg(stem).arg(n);
    return name;
}

std::optional<Answer> ask(QWidget *owner, int boardScale, const QString &route, QDate date)
{
    RecordDialog dialog(owner, boardScale, keptChoices());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    Answer answer{{}, dialog.choices()};
    keepChoices(answer.choices);
    // Found once, before the loop: after a refused folder the chooser opens here again, not in the
    // refused one. The name is worked out anew each round, so a file made meanwhile is taken into
    // account.
    QString folder = startFolder();
    for (;;) {
        const QString path = host().chooseSaveFile(owner, kVideoFilter, BoardCaptureTexts::kStartRecording,
                                                   QDir(folder).filePath(proposedName(route, date, folder)));
        if (path.isEmpty())
            return std::nullopt;
        const QString chosen = QFileInfo(path).absolutePath();
        if (writableFolder(chosen)) {
            // Stored after the trial has succeeded, so that a folder just refused does not become
            // the next proposal.
            SideSettings::setValue(QLatin1String(SideSettings::kRecordingFolder), chosen);
            answer.path = path;
            return answer;
        }
        host().messageBox(owner, kUnwritable.arg(QDir::toNativeSeparators(chosen)), Host::Buttons::Ok,
                          Host::Icon::Warning);
    }
}

} // namespace RecordRequest
