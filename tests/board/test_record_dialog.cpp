// Recording from the board's menu: the dialog of size, title and band (kept for the next
// start), the file proposed for the route and the day in the folder used last, the live
// recording in the recorder's layout at a constant rate read back from the file, and a
// cancel or a folder that cannot be written leaving nothing behind.
#include "DemoSounds.h"
#include "MediaReadBack.h"
#include "ScriptedHost.h"

#include "board/BoardCapture.h"
#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LiveRecording.h"
#include "board/RecordDialog.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "fare/Hy3File.h"
#include "record/LivePictures.h"
#include "record/RideTitle.h"
#include "settings/SettingsStore.h"
#include "sound/AudioEngine.h"
#include "sound/mdlSndAPI.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

constexpr int kStops = 12;
const QDateTime kToday(QDate(2027, 1, 4), QTime(9, 41));

// A home of the test's own with a videos folder, route 77 of twelve stops in its fare data
// folder, and the program beside it.
struct Desk
{
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString videos = home + QStringLiteral("/Videos");
    QString fares = dir.filePath(QStringLiteral("fares"));
    ScriptedHost host;

    Desk()
    {
        QDir().mkpath(videos);
        QDir().mkpath(fares);
        QDir().mkpath(dir.filePath(QStringLiteral("program")));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        host.setProgramFolder(dir.filePath(QStringLiteral("program")));
        host.setNow(kToday);
        // The sound on this host's clock; the recording hears what it mixes from now on.
        AudioEngine::instance().startNullOutput(48000);
        std::vector<FareRow> rows(static_cast<size_t>(kStops));
        for (int r = 1; r <= kStops; ++r) {
            FareRow &row = rows[size_t(r - 1)];
            row.Chimei = QStringLiteral("本町%1").arg(r);
            row.SeiriNum = qint16(r);
            for (int k = 1; k <= r; ++k)
                row.Col[size_t(k - 1)] = qint16(150 + 10 * (r - k));
        }
        QFile file(QDir(fares).filePath(QStringLiteral("77.hy3")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Hy3File::write(rows));
    }
};

// The program as started: the board loaded, the console's sounds kept quiet.
struct Program
{
    Forms forms;
    Form1 &board = forms.form1();

    explicit Program(const Desk &desk)
    {
        board.Form_Load();
        forms.settings().setText(Setting::FareDataDir, desk.fares);
        forms.ctl().setSoundPlayer([](const QString &, const QString &, bool, int) {});
    }

    // Route 77 set from section 1 as the keypad does, then `steps` データ送り.
    void setRoute(int steps = 0)
    {
        forms.ctl().Label2(0)->setText(QStringLiteral("77"));
        forms.ctl().Label2(2)->setText(QStringLiteral("1"));
        forms.ctl().Command1_Click(1);
        for (int i = 0; i < steps; ++i)
            forms.ctl().Command2_Click(1);
    }

    BoardCapture &capture() { return *board.capture(); }
    LiveRecording &recording() { return capture().recording(); }
};

// What the dialog does when it shows: `answer` sees it as shown and sets it as a user
// would; then OK, or cancel when `ok` is false.
void whenTheDialogShows(std::function<void(RecordDialog &)> answer, bool ok = true)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer), ok] {
        auto *dialog = qobject_cast<RecordDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
        ok ? dialog->accept() : dialog->reject();
    });
}

void choose(RecordDialog &dialog, bool fullHd, bool title, bool band)
{
    (fullHd ? dialog.fullHdButton() : dialog.boardSizeButton())->click();
    dialog.titleBox()->setChecked(title);
    dialog.bandBox()->setChecked(band);
}

// Lets `ms` of the live board go by on the host's clock, the sound reaching the output as
// it goes; now and then the program's thread is busy for a tenth of a second, and the
// pictures it missed come late. `at` sees the time gone by before each step.
void record(ScriptedHost &host, int ms, const std::function<void(int)> &at = {})
{
    constexpr int kStepMs = 10;
    for (int done = 0; done < ms;) {
        if (at)
            at(done);
        const int busy = done % 500 == 250 ? 100 : 0;
        host.stall(busy);
        host.advance(kStepMs);
        done += busy + kStepMs;
        AudioEngine::instance().catchUp();
    }
}

// Pixels brighter than the panel's dark in `area` of `picture`.
int lit(const QImage &picture, const QRect &area)
{
    int count = 0;
    const QRect within = area & picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += picture.pixelColor(x, y).lightness() > 60;
    return count;
}

int even(int n)
{
    return n + (n & 1);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestRecordDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void proposesTheRouteAndTheDay_data();
    void proposesTheRouteAndTheDay();
    void recordsAt1080pInTheRecordersLayout_data();
    void recordsAt1080pInTheRecordersLayout();
    void keepsTheChoicesForTheNextStart();
    void aLookChosenWhileRecordingIsRecorded_data();
    void aLookChosenWhileRecordingIsRecorded();
    void cancelRecordsNothing_data();
    void cancelRecordsNothing();
    void unwritableFolderIsAskedAgain_data();
    void unwritableFolderIsAskedAgain();
};

void TestRecordDialog::initTestCase()
{
    LiveRecording::setPicturesMaker(&makeLivePictures);
}

void TestRecordDialog::proposesTheRouteAndTheDay_data()
{
    QTest::addColumn<bool>("routeSet");
    QTest::addColumn<QStringList>("there");   // files in the videos folder already
    QTest::addColumn<QString>("proposed");

    QTest::newRow("route set") << true << QStringList() << "77系統_2027-01-04.mp4";
    QTest::newRow("no route yet") << false << QStringList() << "録画_2027-01-04.mp4";
    QTest::newRow("recorded twice today")
        << true << QStringList{"77系統_2027-01-04.mp4", "77系統_2027-01-04_2.mp4"} << "77系統_2027-01-04_3.mp4";
}

void TestRecordDialog::proposesTheRouteAndTheDay()
{
    QFETCH(bool, routeSet);
    QFETCH(QStringList, there);
    QFETCH(QString, proposed);

    Desk desk;
    for (const QString &name : there) {
        QFile file(QDir(desk.videos).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Program program(desk);
    if (routeSet)
        program.setRoute(3);
    whenTheDialogShows([](RecordDialog &) {});
    program.capture().startRecording(); // the chooser is cancelled
    QCOMPARE(desk.host.suggestedFiles, QStringList{QDir(desk.videos).filePath(proposed)});
    QCOMPARE(desk.host.dialogTitles, QStringList{BoardCaptureTexts::kStartRecording});
    QVERIFY(desk.host.dialogFilters.first().startsWith(QStringLiteral("MP4 (*.mp4)")));
}

void TestRecordDialog::recordsAt1080pInTheRecordersLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("boardScale"); // as the board is shown
    QTest::addColumn<bool>("glow");
    QTest::addColumn<bool>("anyScale");  // fitted at any scale, not only whole ones
    // The white LCD's band is written in its dark text colour, which does not show on the
    // band's black: its texts are not looked for.
    QTest::addColumn<bool>("bandTexts");
    QTest::newRow("1x pixels") << "standard" << 1 << false << false << true;
    QTest::newRow("2x pixels") << "standard" << 2 << false << false << true;
    QTest::newRow("2x glow") << "standard" << 2 << true << true << true;
    QTest::newRow("LCD") << "lcd-white" << 1 << false << true << false;
}

void TestRecordDialog::recordsAt1080pInTheRecordersLayout()
{
    QFETCH(QString, model);
    QFETCH(int, boardScale);
    QFETCH(bool, glow);
    QFETCH(bool, anyScale);
    QFETCH(bool, bandTexts);
    Desk desk;
    const QString path = QDir(desk.videos).filePath(QStringLiteral("live.mp4"));
    const QString tone = desk.dir.filePath(QStringLiteral("tone.wav"));
    DemoSounds::writeSound(tone.toStdString(), DemoSounds::tone(1000, 0.3, 0.5, 44100), 44100,
                           DemoSounds::Encoding::Wave16);
    QImage board;
    {
        Program program(desk);
        const std::optional<BoardModel> chosen = BoardModels::find(model, QString());
        QVERIFY(chosen);
        program.board.setModel(*chosen);
        program.setRoute(10);
        program.board.setLedDrawing(glow ? LedDrawing::Glow : LedDrawing::Pixels);
        program.board.setScale(boardScale);
        const QString title = program.forms.ctl().windowTitle();
        // The board as shown, at its own size.
        board = boardPicture(program.board).scaled(program.board.size() / boardScale, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
        whenTheDialogShows([](RecordDialog &dialog) {
            // As the dialog starts the first time: 1080p with the title and the band.
            QVERIFY(dialog.fullHdButton()->isChecked());
            QVERIFY(dialog.titleBox()->isChecked());
            QVERIFY(dialog.bandBox()->isChecked());
        });
        desk.host.files.enqueue(path);
        AudioEngine::instance().catchUp();
        program.capture().recordingEntry()->trigger();
        QVERIFY(program.recording().isRecording());
        QCOMPARE(program.capture().recordingEntry()->text(), BoardCaptureTexts::kStopRecording);
        // A sound half a second in.
        record(desk.host, 1500, [&tone](int ms) {
            if (ms == 500)
                PlaySnd(tone, QStringLiteral("tone"), false, 0);
        });
        QCOMPARE(program.forms.ctl().windowTitle(), title + QStringLiteral("（録画中 00:01）"));
        program.capture().recordingEntry()->trigger();
        QVERIFY(!program.recording().isRecording());
        QCOMPARE(program.capture().recordingEntry()->text(), BoardCaptureTexts::kStartRecording);
    }
    QVERIFY(desk.host.messages.isEmpty());

    // The title card's 3 s, then the live board's 1.5 s, every picture 1/30 s after the last.
    QImage card;
    const MediaReadBack media = MediaReadBack::read(path, 4.0, [&card](double at, const QImage &picture) {
        if (card.isNull() && at >= 1.0)
            card = picture;
    });
    QVERIFY(media.opened);
    QCOMPARE(media.codecs, QStringLiteral("h264+aac"));
    QCOMPARE(QSize(media.width, media.height), QSize(1920, 1080));
    QVERIFY2(std::abs(media.frameRate - 30) < 0.01, qPrintable(QString::number(media.frameRate)));
    QVERIFY(media.constantRate);
    QVERIFY2(std::abs(media.videoFrames - 4.5 * 30) <= 1, qPrintable(QString::number(media.videoFrames)));
    QVERIFY(std::abs(media.audioSeconds - 4.5) <= 1.0 / 30 + 0.03);
    // The title card is silent; the sound half a second into the live board comes after it
    // (sound after a quiet while may come up to 150 ms early: the device's buffer).
    QVERIFY2(media.peak(0, 3.0) < 0.01, qPrintable(QString::number(media.peak(0, 3.0))));
    QVERIFY2(media.peak(3.3, 3.6) > 0.2, qPrintable(QString::number(media.peak(3.3, 3.6))));

    // The board as large as fits with the band under it, centred on black, whatever the
    // scale it is shown at: in the pixel look each of its pixels a whole number of the
    // frame's, glowing (or an LCD) at any scale.
    const QImage &frame = media.frame;
    const double fits = std::min(1920.0 / board.width(), 1080.0 / (board.height() + kBandHeight));
    const double scale = anyScale ? fits : std::floor(fits);
    const QSize shown(int(std::lround(board.width() * scale)), int(std::lround((board.height() + kBandHeight) * scale)));
    const QRect whole(QPoint((1920 - shown.width()) / 2, (1080 - shown.height()) / 2), shown);
    const int boardHeight = int(std::lround(board.height() * scale));
    const QRect bandArea(whole.left(), whole.top() + boardHeight, whole.width(), whole.height() - boardHeight);
    QVERIFY(lit(frame, whole.adjusted(0, 0, 0, -bandArea.height())) > 20000);
    QVERIFY(!bandTexts || lit(frame, bandArea.adjusted(0, 4, 0, 0)) > 500); // below the band's rule
    QCOMPARE(lit(frame, QRect(0, 0, 1920, whole.top() - 2)), 0);
    QCOMPARE(lit(frame, QRect(0, whole.bottom() + 3, 1920, 1080)), 0);
    QCOMPARE(lit(frame, QRect(0, 0, whole.left() - 2, 1080)), 0);
    QCOMPARE(lit(frame, QRect(whole.right() + 3, 0, 1920, 1080)), 0);
    // The board's picture in it is the board as shown, enlarged.
    const QImage inFrame = frame.copy(QRect(whole.topLeft(), QSize(whole.width(), boardHeight)))
                               .scaled(board.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int near = 0;
    for (int y = 0; y < board.height(); y += 4)
        for (int x = 0; x < board.width(); x += 4)
            near += std::abs(qGray(inFrame.pixel(x, y)) - qGray(board.pixel(x, y))) < 48;
    QVERIFY2(near > board.width() * board.height() / 16 * 9 / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(near).arg(board.width() * board.height() / 16)));

    // The title card: dots in the middle, nothing where the band will be.
    QVERIFY(!card.isNull());
    QVERIFY(lit(card, QRect(0, 300, 1920, 480)) > 2000);
    QCOMPARE(lit(card, bandArea), 0);
}

void TestRecordDialog::keepsTheChoicesForTheNextStart()
{
    Desk desk;
    const QString kept = desk.dir.filePath(QStringLiteral("rides"));
    QVERIFY(QDir().mkpath(kept));
    const QString path = kept + QStringLiteral("/narrow.mp4");
    BoardModel narrow = BoardModels::standard();
    narrow.columns = 5;
    narrow.degitLeft.resize(5);
    narrow.labelLeft.resize(5);
    narrow.board.setWidth(5850);
    QSize board;
    {
        Program program(desk);
        program.setRoute();
        board = program.board.size();
        whenTheDialogShows([](RecordDialog &dialog) { choose(dialog, false, false, true); });
        desk.host.files.enqueue(path);
        program.capture().startRecording();
        QVERIFY(program.recording().isRecording());
        // Half a second in, the board is rebuilt for a narrower model of five columns.
        record(desk.host, 1000, [&program, &narrow](int ms) {
            if (ms >= 500 && program.board.model().columns != 5)
                program.board.setModel(narrow);
        });
        program.capture().stopRecording();
    }
    {
        // Started again: the dialog shows what was chosen, the file is proposed where the
        // last one went.
        Program program(desk);
        std::optional<LiveRecording::Choices> shown;
        whenTheDialogShows([&shown](RecordDialog &dialog) { shown = dialog.choices(); }, false);
        program.capture().startRecording();
        QVERIFY(shown);
        QVERIFY(!shown->fullHd);
        QVERIFY(!shown->title);
        QVERIFY(shown->band);
        whenTheDialogShows([](RecordDialog &) {});
        program.capture().startRecording();
        QCOMPARE(desk.host.suggestedFiles.last(), kept + QStringLiteral("/録画_2027-01-04.mp4"));
    }
    QVERIFY(desk.host.messages.isEmpty());

    // The board's size with the band under it, no title; the video keeps its size, the
    // narrower board at its left and black beyond it.
    const MediaReadBack media = MediaReadBack::read(path, 0.9);
    QVERIFY(media.opened);
    QCOMPARE(QSize(media.width, media.height), QSize(even(board.width()), even(board.height() + kBandHeight)));
    QVERIFY(std::abs(media.videoSeconds - 1.0) <= 2.0 / 30);
    const int narrowWidth = narrow.boardPixels().width();
    QVERIFY(lit(media.frame, QRect(0, 0, narrowWidth, board.height())) > 3000);
    QCOMPARE(lit(media.frame, QRect(narrowWidth + 8, 0, 200, board.height())), 0);
}

void TestRecordDialog::aLookChosenWhileRecordingIsRecorded_data()
{
    QTest::addColumn<bool>("fullHd");
    QTest::newRow("1080p") << true;
    QTest::newRow("the board's size") << false;
}

void TestRecordDialog::aLookChosenWhileRecordingIsRecorded()
{
    // The board glowing at 2x, then shown as pixels half a second in: the board's own
    // pixels stay as they were, yet the video's last picture is the new look, as a
    // recording started in it shows it.
    QFETCH(bool, fullHd);
    Desk desk;
    const QString during = QDir(desk.videos).filePath(QStringLiteral("during.mp4"));
    const QString after = QDir(desk.videos).filePath(QStringLiteral("after.mp4"));
    {
        Program program(desk);
        program.setRoute(10);
        program.board.setLedDrawing(LedDrawing::Glow);
        program.board.setScale(2);
        for (const QString &path : {during, after}) {
            whenTheDialogShows([fullHd](RecordDialog &dialog) { choose(dialog, fullHd, false, true); });
            desk.host.files.enqueue(path);
            program.capture().startRecording();
            QVERIFY(program.recording().isRecording());
            record(desk.host, 1000, [&program](int ms) {
                if (ms >= 500)
                    program.board.setLedDrawing(LedDrawing::Pixels);
            });
            program.capture().stopRecording();
        }
    }
    QVERIFY(desk.host.messages.isEmpty());
    const MediaReadBack last = MediaReadBack::read(during, 0.95);
    const MediaReadBack fresh = MediaReadBack::read(after, 0.95);
    QVERIFY(last.opened && fresh.opened);
    QCOMPARE(last.frame.size(), fresh.frame.size());
    int apart = 0;
    for (int y = 0; y < last.frame.height(); ++y)
        for (int x = 0; x < last.frame.width(); ++x)
            apart += std::abs(qGray(last.frame.pixel(x, y)) - qGray(fresh.frame.pixel(x, y))) > 40;
    QCOMPARE(apart, 0);
}

void TestRecordDialog::cancelRecordsNothing_data()
{
    QTest::addColumn<bool>("dialogOk");
    QTest::newRow("the dialog cancelled") << false;
    QTest::newRow("the file's chooser cancelled") << true;
}

void TestRecordDialog::cancelRecordsNothing()
{
    QFETCH(bool, dialogOk);
    Desk desk;
    Program program(desk);
    program.setRoute();
    const QString title = program.forms.ctl().windowTitle();
    whenTheDialogShows([](RecordDialog &dialog) { choose(dialog, false, false, false); }, dialogOk);
    program.capture().startRecording();
    QVERIFY(!program.recording().isRecording());
    QCOMPARE(program.forms.ctl().windowTitle(), title);
    QCOMPARE(program.capture().recordingEntry()->text(), BoardCaptureTexts::kStartRecording);
    QCOMPARE(desk.host.dialogTitles.size(), dialogOk ? 1 : 0);
    QVERIFY(filesIn(desk.videos).isEmpty());
    QVERIFY(desk.host.messages.isEmpty());
    // The choices of a dialog left with OK are kept; a cancelled one keeps the old ones.
    QCOMPARE(RecordRequest::keptChoices().fullHd, !dialogOk);
}

void TestRecordDialog::unwritableFolderIsAskedAgain_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder
    QTest::addColumn<bool>("makeFile");  // a file where the folder should be
    QTest::newRow("no such folder") << "gone/deeper" << false;
    QTest::newRow("a file, not a folder") << "notes.txt" << true;
}

void TestRecordDialog::unwritableFolderIsAskedAgain()
{
    QFETCH(QString, folder);
    QFETCH(bool, makeFile);
    Desk desk;
    const QString bad = desk.dir.filePath(folder);
    if (makeFile) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString good = QDir(desk.videos).filePath(QStringLiteral("good.mp4"));
    Program program(desk);
    program.setRoute();
    whenTheDialogShows([](RecordDialog &dialog) { choose(dialog, false, false, false); });
    desk.host.files << bad + QStringLiteral("/ride.mp4") << good;
    program.capture().startRecording();

    // Said why, and asked again where the first chooser started; the good file is recorded.
    QCOMPARE(desk.host.messages.size(), 1);
    QCOMPARE(desk.host.messages.first().text,
             RecordDialogTexts::kUnwritable.arg(QDir::toNativeSeparators(bad)));
    const QString proposal = QDir(desk.videos).filePath(QStringLiteral("77系統_2027-01-04.mp4"));
    QCOMPARE(desk.host.suggestedFiles, (QStringList{proposal, proposal}));
    QVERIFY(program.recording().isRecording());
    record(desk.host, 200);
    QVERIFY(program.recording().stop());
    QCOMPARE(filesIn(desk.videos), QStringList{QStringLiteral("good.mp4")});
    QVERIFY(!QFileInfo(bad).isDir());
    // The folder kept is the one that worked.
    whenTheDialogShows([](RecordDialog &) {});
    program.capture().startRecording();
    QCOMPARE(desk.host.suggestedFiles.last(), proposal);
}

QTEST_MAIN(TestRecordDialog)
#include "test_record_dialog.moc"
