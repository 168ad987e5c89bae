// The program's --record and --snapshot, run as a user runs them, in the demo folder with
// the demo's first settings; the files they write are read back with libavformat.
#include "MediaReadBack.h"
#include "ScriptedHost.h"

#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LcdScreens.h"
#include "board/PanelPicture.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "fare/Hy3File.h"
#include "platform/Twips.h"
#include "record/RideCaption.h"
#include "record/RideTitle.h"
#include "settings/DemoSettings.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"
#include "sound/AudioEngine.h"
#include "sound/SoundSource.h"

#include <QBitArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Demo route 12, stops 1 to 3, one second after each step: the route set's lamp test (3 s),
// stop 1, the welcome line, stop 2 with its line, stop 3 with its line.
const QStringList kThreeStops = {QStringLiteral("--route"), QStringLiteral("12"),
                                 QStringLiteral("--to"), QStringLiteral("3"),
                                 QStringLiteral("--interval"), QStringLiteral("1"),
                                 QStringLiteral("--no-title"), QStringLiteral("--no-band")};
constexpr double kThreeStopsSeconds = 3.0 + 4 * 1.0;
constexpr double kStop2At = 5.0;
constexpr double kFrameSeconds = 1.0 / 30;
// The standard board at its own size.
QSize boardSize()
{
    return BoardModels::standard().boardPixels();
}

struct Run
{
    int exitCode = -1;
    QString errors;
};

// Where a board lands in a picture: enlarged `scale` times (any scale) from `origin`.
struct Placement
{
    double scale = 1;
    QPoint origin;
};

// A fare cell's digits are lit when a good part of them shows the lit segments' warm
// colour rather than the grey of unlit ones.
bool cellLit(const QImage &board, int cell, Placement at, const BoardModel &model = BoardModels::standard())
{
    const QRect r = model.degitRect(cell);
    const QRect in(at.origin + QPoint(int(r.left() * at.scale), int(r.top() * at.scale)),
                   at.origin + QPoint(int(r.right() * at.scale), int(r.bottom() * at.scale)));
    int warm = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QColor c = board.pixelColor(x, y);
            if (c.red() > 150 && c.red() - c.blue() > 80)
                ++warm;
        }
    return warm > in.width() * in.height() / 20;
}

// The lit cells of a picture of one page of `model`, numbered as on its first page; the
// first `upTo` cells only when given.
QList<int> litCells(const QImage &board, Placement at, const BoardModel &model = BoardModels::standard(), int upTo = 0)
{
    QList<int> lit;
    for (int cell = 1; cell <= (upTo > 0 ? upTo : model.cellsPerPage()); ++cell)
        if (cellLit(board, cell, at, model))
            lit << cell;
    return lit;
}

QList<int> litCells(const QImage &board, int scale, const BoardModel &model = BoardModels::standard())
{
    return litCells(board, Placement{double(scale), {}}, model);
}

// The standard board with the band under it fitted into a video frame of `frame`, as large
// as fits and centred: any scale in the glow look, whole ones in the pixel look. `band`
// gets where the band lands.
Placement fitted(QSize frame, bool glow, QRect *band = nullptr, QSize board = BoardModels::standard().boardPixels())
{
    const double fits = std::min(double(frame.width()) / board.width(),
                                 double(frame.height()) / (board.height() + kBandHeight));
    const double scale = glow ? fits : std::floor(fits);
    const int width = int(std::lround(board.width() * scale)), height = int(std::lround(board.height() * scale));
    const int bandHeight = int(std::lround(kBandHeight * scale));
    const QPoint origin((frame.width() - width) / 2, (frame.height() - height - bandHeight) / 2);
    if (band)
        *band = QRect(origin.x(), origin.y() + height, width, bandHeight);
    return {scale, origin};
}

// What a fare cell of an LCD reads in a picture: the text whose drawing is nearest to the
// cell's, and the part of the cell's pixels where the two differ.
struct FareRead
{
    QString text;
    double miss = 1;
};

// The ink of a picture of a cell: its pixels nearer in brightness to the lightest or the
// darkest one than to the cell's ground (its corner), whichever is farther from it; none
// in a cell of one colour. A backlight's dimming keeps what is ink.
QBitArray ink(const QImage &cell)
{
    QBitArray out(int(cell.width() * cell.height()));
    const int ground = qGray(cell.pixel(0, 0));
    int darkest = 255, lightest = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            darkest = std::min(darkest, qGray(cell.pixel(x, y)));
            lightest = std::max(lightest, qGray(cell.pixel(x, y)));
        }
    const int text = lightest - ground > ground - darkest ? lightest : darkest;
    if (std::abs(text - ground) < 24)
        return out;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            out.setBit(y * cell.width() + x, std::abs(qGray(cell.pixel(x, y)) - ground) * 2 > std::abs(text - ground));
    return out;
}

// The fare cells of page `page` (0-based) of an LCD of two screens whose picture lands on
// `board`, for a route of `tickets` tickets, each read as the nearest of `candidates` drawn
// in `style` at the cell's size in that picture.
QList<FareRead> lcdFares(const QImage &picture, const QRect &board, int tickets, int page,
                         const QStringList &candidates, const LcdStyle &style)
{
    const QSize screen(1920, 1080);
    const LcdPanes panes = lcdPanes(screen, 2);
    const LcdFareTable table = layOutFareTable(tickets, panes.fares.size(), LcdTableLimits::forHeight(screen.height()));
    const QRect pane = lcdScaled(panes.fares, panes.picture, board.size()).translated(board.topLeft());
    QList<FareRead> read;
    for (int i = table.firstOf(page); i < table.firstOf(page) + table.countOf(page); ++i) {
        const QRect box = lcdScaled(table.fareRect(i), panes.fares.size(), pane.size()).translated(pane.topLeft());
        const QBitArray shown = ink(picture.copy(box));
        FareRead best;
        for (const QString &text : candidates) {
            QImage drawn(box.size(), QImage::Format_RGB32);
            drawn.fill(style.cell);
            drawLcdTexts(drawn, {{LcdText::Role::Fare, drawn.rect(), text}}, style);
            const double miss = double((ink(drawn) ^ shown).count(true)) / shown.size();
            if (miss < best.miss)
                best = {text, miss};
        }
        read << best;
    }
    return read;
}

// The fares of stop `stop` of a demo route for its tickets 1..`tickets` as an LCD writes
// them (none for a ticket not issued yet).
QStringList demoFares(const QString &route, int stop, int tickets)
{
    QFile file(QStringLiteral(FB207_DEMO_DIR "/") + route + QStringLiteral(".hy3"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const int count = Hy3File::readCount(file, file.fileName());
    const FareRow row = Hy3File::readRecords(file, count, file.fileName()).at(size_t(stop - 1));
    QStringList fares;
    for (int k = 1; k <= tickets; ++k)
        fares << (row.col(k) > 0 ? QString::number(row.col(k)) : QString());
    return fares;
}

// The rows of `part` of a picture that hold a lit dot of the strip's orange, and the
// longest run of lit pixels along a row.
struct LitRows
{
    QList<int> rows;
    int longestRun = 0;
};

LitRows litRows(const QImage &picture, const QRect &part)
{
    LitRows lit;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        int run = 0;
        bool any = false;
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            run = c.red() > 128 && c.red() - c.blue() > 80 ? run + 1 : 0;
            lit.longestRun = std::max(lit.longestRun, run);
            any = any || run > 0;
        }
        if (any)
            lit.rows << y - part.top();
    }
    return lit;
}

QList<int> range(int first, int last)
{
    QList<int> cells;
    for (int k = first; k <= last; ++k)
        cells << k;
    return cells;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A built-in model by its id.
BoardModel builtIn(const QString &id)
{
    return BoardModels::find(id, QString()).value();
}

// The lit dots of the strip's window in rows `rows` of the window (0..191), counted in a
// picture of the standard board at `scale`.
int litInStrip(const QImage &board, int scale, int fromRow = 0, int toRow = kBoardStripSize.height() - 1)
{
    const QRect window = BoardModels::standard().stripRect();
    int lit = 0;
    for (int y = (window.top() + fromRow) * scale; y <= (window.top() + toRow) * scale; ++y)
        for (int x = window.left() * scale; x <= window.right() * scale; ++x) {
            const QColor c = board.pixelColor(x, y);
            lit += c.red() > 150 && c.red() - c.blue() > 80;
        }
    return lit;
}

// Demo route 12's stop 15 has a name of 19 cells; at the strip's pace (1.5 s, then 50
// pixels a second) it has passed once, its last cell gone over the top, after
// 1.5 + (19 * 32 + 192) / 50 seconds.
constexpr int kLongNameStop = 15;
constexpr double kLongNamePassSeconds = 1.5 + (19 * 32 + 192) / 50.0;

// A card's lines, top to bottom: runs of picture rows that hold anything but black, the
// gaps between a line's rows of dots (under 6 rows) bridged. Each line as its first row,
// its height and whether it is drawn a pixel a dot (lit runs of 4 pixels or more, which
// dots 2 or 4 pixels apart never make).
struct CardLine
{
    int top = 0;
    int height = 0;
    bool solid = false;
};

QList<CardLine> cardLines(const QImage &picture)
{
    QList<CardLine> lines;
    int lastLit = -100;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < picture.width(); ++x) {
            run = (picture.pixel(x, y) & 0xFFFFFF) != 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest == 0)
            continue;
        if (y - lastLit > 6)
            lines.append({y, 0, false});
        lines.last().height = y - lines.last().top + 1;
        lines.last().solid = lines.last().solid || longest >= 4;
        lastLit = y;
    }
    return lines;
}

} // namespace

class TestRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordsThreeStops_data();
    void recordsThreeStops();
    void laterStartAndTheEnd();
    void snapshotIsTheBoardAsDrawn();
    void snapshotTakesTheFormatOfItsName_data();
    void snapshotTakesTheFormatOfItsName();
    void autoReadsLongNamesWhole();
    void lastNameEndsWhole();
    void snapshotShowsTheName();
    void mp4KeepsTheColours_data();
    void mp4KeepsTheColours();
    void titleAndBand();
    void titleGivesTheCredit();
    void longCreditWraps();
    void timetablePace();
    void videoSizeAndRate_data();
    void videoSizeAndRate();
    void sizes_data();
    void sizes();
    void bandKeepsItsSize();
    void standardBoardAsBefore();
    void otherModels_data();
    void otherModels();
    void pagedRideShowsEveryPageInUse_data();
    void pagedRideShowsEveryPageInUse();
    void lcdAtTheFramesSize_data();
    void lcdAtTheFramesSize();
    void lcdWaitsForEveryLanguage();
    void listsTheModels();
    void copyOfTheBuildStartsOnTheDemo();
    void refusals_data();
    void refusals();
    void interruptedRecordingLeavesNoFile();
    void outputThatIsNotOurs_data();
    void outputThatIsNotOurs();
    void helpListsEveryOption();

private:
    Run run(const QStringList &arguments);
    QTemporaryDir m_dir;
    QString m_settings;
    QString m_chimeFirst; // the demo's own settings: a line's words wait for its chime
};

void TestRecord::initTestCase()
{
    // The demo's first settings, but the pre-announcement sounds play alongside the words
    // rather than before them, so that every step of the ride lasts just its interval.
    m_settings = m_dir.filePath(QStringLiteral("FB-207.in4"));
    SettingsRecord record = demoSettings(QStringLiteral(FB207_DEMO_DIR), QDate(2026, 12, 18), QRect());
    record.OptionSound.PreSndSync = 0;
    SettingsFile::save(m_settings, record);
    m_chimeFirst = m_dir.filePath(QStringLiteral("chime-first.in4"));
    SettingsFile::save(m_chimeFirst, demoSettings(QStringLiteral(FB207_DEMO_DIR), QDate(2026, 12, 18), QRect()));
}

Run TestRecord::run(const QStringList &arguments)
{
    QProcess program;
    program.setWorkingDirectory(QStringLiteral(FB207_DEMO_DIR));
    // The test's settings unless the arguments name their own.
    const bool ownSettings = arguments.contains(QStringLiteral("--settings"));
    program.start(QStringLiteral(FB207_PATH),
                  ownSettings ? arguments : arguments + QStringList{QStringLiteral("--settings"), m_settings});
    if (!program.waitForFinished(120000))
        return {};
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError())};
}

void TestRecord::recordsThreeStops_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("codecs");
    QTest::newRow("mp4 at 2x") << "mp4" << 2 << "h264+aac";
    QTest::newRow("webm") << "webm" << 1 << "vp9+opus";
    QTest::newRow("gif") << "gif" << 1 << "gif";
    QTest::newRow("apng") << "apng" << 1 << "apng";
}

void TestRecord::recordsThreeStops()
{
    QFETCH(QString, extension);
    QFETCH(int, scale);
    QFETCH(QString, codecs);
    const QString out = m_dir.filePath(QStringLiteral("ride.") + extension);
    const Run recording = run(QStringList{QStringLiteral("--record"), out} + kThreeStops
                              + QStringList{QStringLiteral("--scale"), QString::number(scale)});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    QVERIFY(!QFile::exists(out + QStringLiteral(".part")));

    const double frameAt = kStop2At + 0.5;
    const MediaReadBack media = MediaReadBack::read(out, frameAt);
    QVERIFY(media.opened);
    QCOMPARE(media.codecs, codecs);
    QVERIFY2(std::abs(media.videoSeconds - kThreeStopsSeconds) <= kFrameSeconds + 1e-6,
             qPrintable(QString::number(media.videoSeconds)));
    QCOMPARE(QSize(media.width, media.height), boardSize() * scale);

    if (codecs.contains(u'+')) {
        QCOMPARE(media.audioRate, 48000);
        QCOMPARE(media.audioChannels, 2);
        QVERIFY2(std::abs(media.audioSeconds - kThreeStopsSeconds) <= kFrameSeconds + 0.03,
                 qPrintable(QString::number(media.audioSeconds)));
        // The route-set sound (1 s), silence through the rest of the lamp test, then the
        // step sounds as stops 2 and 3 are reached.
        const float silence = 0.003f;
        QVERIFY(media.peak(0.1, 0.9) > 0.05f);
        QVERIFY2(media.peak(1.3, 2.9) < silence, qPrintable(QString::number(media.peak(1.3, 2.9))));
        QVERIFY(media.peak(kStop2At, kStop2At + 0.4) > 0.05f);
        QVERIFY(media.peak(kStop2At + 1, kStop2At + 1.4) > 0.05f);
    }

    // The fare digits lit after stop 2 are those of a snapshot of the same moment.
    const QString still = m_dir.filePath(QStringLiteral("stop2-") + extension + QStringLiteral(".png"));
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"),
                              QStringLiteral("12"), QStringLiteral("--stop"), QStringLiteral("2"),
                              QStringLiteral("--at"), QStringLiteral("0.5"),
                              QStringLiteral("--scale"), QString::number(scale)});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    const QImage expected(still);
    QCOMPARE(expected.size(), boardSize() * scale);
    const QList<int> lit = litCells(expected, scale);
    QCOMPARE(lit, QList<int>{1});
    QCOMPARE(litCells(media.frame, scale), lit);
}

void TestRecord::laterStartAndTheEnd()
{
    // Stops 3 and 4: the video opens as stop 3 is reached (its step sound, no lamp test),
    // one second there, then the line that steps to stop 4 and a second at it.
    const QString out = m_dir.filePath(QStringLiteral("later.mp4"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"),
                               QStringLiteral("12"), QStringLiteral("--from"), QStringLiteral("3"),
                               QStringLiteral("--to"), QStringLiteral("4"),
                               QStringLiteral("--interval"), QStringLiteral("1"),
                               QStringLiteral("--size"), QStringLiteral("board")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    QVERIFY(recording.errors.contains(QStringLiteral("stops 3-4")));
    const MediaReadBack media = MediaReadBack::read(out, 0.5);
    QVERIFY(media.opened);
    QVERIFY2(std::abs(media.videoSeconds - 2.0) <= kFrameSeconds + 1e-6,
             qPrintable(QString::number(media.videoSeconds)));
    QVERIFY(media.peak(0.0, 0.4) > 0.05f);
    QVERIFY(media.peak(1.0, 1.4) > 0.05f);
    // Stop 3 lights the fares of tickets 1 and 2 (an MP4 at the board's size is enlarged
    // twice by default).
    QCOMPARE(litCells(media.frame, 2), (QList<int>{1, 2}));

    // At the last stop the ride ends with the closing line: stop 29 one second, the line
    // that steps to 30 and a second, the closing words and a second.
    const QString end = m_dir.filePath(QStringLiteral("end.mp4"));
    const Run last = run({QStringLiteral("--record"), end, QStringLiteral("--route"),
                          QStringLiteral("12"), QStringLiteral("--from"), QStringLiteral("29"),
                          QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--size"),
                          QStringLiteral("board"), QStringLiteral("--scale"), QStringLiteral("1")});
    QVERIFY2(last.exitCode == 0, qPrintable(last.errors));
    const MediaReadBack ending = MediaReadBack::read(end, 2.5);
    QVERIFY2(std::abs(ending.videoSeconds - 3.0) <= kFrameSeconds + 1e-6,
             qPrintable(QString::number(ending.videoSeconds)));
    QVERIFY(ending.peak(2.1, 2.9) > 0.01f);
}

void TestRecord::snapshotIsTheBoardAsDrawn()
{
    const QString still = m_dir.filePath(QStringLiteral("stop3.png"));
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"),
                              QStringLiteral("12"), QStringLiteral("--stop"), QStringLiteral("3")});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));

    // The same board in this test: the demo's settings, route 12 set on the keypad and
    // データ送り twice.
    ScriptedHost host;
    AudioEngine::instance().startNullOutput();
    const QString here = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(FB207_DEMO_DIR));
    QImage drawn;
    {
        Forms forms;
        forms.form1().Form_Load();
        LoadIni(forms, m_settings);
        frmCtl &ctl = forms.ctl();
        ctl.Label2(0)->setText(QStringLiteral("12"));
        ctl.Label2(2)->setText(QStringLiteral("1"));
        ctl.Command1_Click(1);
        ctl.Command2_Click(1);
        ctl.Command2_Click(1);
        drawn = boardPicture(forms.form1());
    }
    QDir::setCurrent(here);
    QCOMPARE(QImage(still).convertToFormat(QImage::Format_RGB32), drawn);
}

void TestRecord::snapshotTakesTheFormatOfItsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("starts");

    QTest::newRow("png") << "still.png" << QByteArray("\x89PNG");
    QTest::newRow("jpg") << "still.JPG" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("bmp") << "still.bmp" << QByteArray("BM");
}

void TestRecord::snapshotTakesTheFormatOfItsName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, starts);
    const QString still = m_dir.filePath(name);
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"),
                              QStringLiteral("12"), QStringLiteral("--stop"), QStringLiteral("2")});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    QVERIFY(readFile(still).startsWith(starts));
    QCOMPARE(QImage(still).size(), boardSize());
}

void TestRecord::autoReadsLongNamesWhole()
{
    const QString out = m_dir.filePath(QStringLiteral("long.mp4"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("12"),
                               QStringLiteral("--from"), QString::number(kLongNameStop),
                               QStringLiteral("--to"), QString::number(kLongNameStop),
                               QStringLiteral("--scale"), QStringLiteral("1")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const MediaReadBack media = MediaReadBack::read(out, 0);
    QVERIFY2(media.videoSeconds >= kLongNamePassSeconds - kFrameSeconds,
             qPrintable(QString::number(media.videoSeconds)));
}

void TestRecord::lastNameEndsWhole()
{
    // Demo route 310 from its last stop, with the closing line: the last pictures show the
    // end of the last name passing out of the window, which is then empty.
    const QString out = m_dir.filePath(QStringLiteral("310-end.apng"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("310"),
                               QStringLiteral("--from"), QStringLiteral("39")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const double end = MediaReadBack::read(out, 0).videoSeconds;
    QCOMPARE(litInStrip(MediaReadBack::read(out, end - kFrameSeconds).frame, 1), 0);
    QVERIFY(litInStrip(MediaReadBack::read(out, end - 1.0).frame, 1, 0, 63) > 0);
}

void TestRecord::snapshotShowsTheName()
{
    // Without --at, a long name is pictured with the window full of its first cells.
    const QString still = m_dir.filePath(QStringLiteral("long-name.png"));
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"), QStringLiteral("12"),
                              QStringLiteral("--stop"), QString::number(kLongNameStop)});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    const QImage picture(still);
    QVERIFY(litInStrip(picture, 1, 0, 31) > 0);
    QVERIFY(litInStrip(picture, 1, 160, 191) > 0);
}

void TestRecord::mp4KeepsTheColours_data()
{
    QTest::addColumn<QString>("led");
    QTest::newRow("pixels") << "pixels";
    QTest::newRow("round dots") << "glow";
}

void TestRecord::mp4KeepsTheColours()
{
    // At the board's size an MP4 is enlarged twice by default, so that the codec's colour at
    // half resolution keeps each dot's own: squares keep the board's colour within 10 levels.
    // A round dot is 3 pixels across and cannot line up with the codec's 2 x 2 colour blocks,
    // which mix its middle with the dark gap around it: its colour keeps its hue (within 5°)
    // and most of its saturation (at least 70 %; route 12's orange keeps about 75 %).
    QFETCH(QString, led);
    const QString out = m_dir.filePath(QStringLiteral("colours.mp4"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("12"),
                               QStringLiteral("--from"), QStringLiteral("3"), QStringLiteral("--to"),
                               QStringLiteral("3"), QStringLiteral("--interval"), QStringLiteral("1"),
                               QStringLiteral("--no-band"), QStringLiteral("--led"), led,
                               QStringLiteral("--size"), QStringLiteral("board")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const MediaReadBack media = MediaReadBack::read(out, 0.5);
    const QString still = m_dir.filePath(QStringLiteral("colours.png"));
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"), QStringLiteral("12"),
                              QStringLiteral("--stop"), QStringLiteral("3"), QStringLiteral("--scale"),
                              QStringLiteral("2"), QStringLiteral("--led"), led});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    const QImage board(still);
    QCOMPARE(QSize(media.width, media.height), board.size());
    // The lit dots' colour in the video and on the board, averaged over the strip's window.
    const QRect window = BoardModels::standard().stripRect();
    double want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
    int count = 0;
    for (int y = window.top() * 2; y <= window.bottom() * 2; ++y)
        for (int x = window.left() * 2; x <= window.right() * 2; ++x) {
            const QColor shown = board.pixelColor(x, y);
            if (shown.red() <= 150)
                continue;
            const QColor heard = media.frame.pixelColor(x, y);
            want[0] += shown.red(), want[1] += shown.green(), want[2] += shown.blue();
            got[0] += heard.red(), got[1] += heard.green(), got[2] += heard.blue();
            ++count;
        }
    QVERIFY(count > 0);
    const auto mean = [count](const double (&sum)[3]) {
        return QColor::fromRgbF(float(sum[0] / count / 255), float(sum[1] / count / 255), float(sum[2] / count / 255));
    };
    const QColor wanted = mean(want), recorded = mean(got);
    const QString seen = QStringLiteral("%1 for %2").arg(recorded.name(), wanted.name());
    if (led == QLatin1String("pixels")) {
        QVERIFY2(std::abs(recorded.red() - wanted.red()) <= 10 && std::abs(recorded.green() - wanted.green()) <= 10
                     && std::abs(recorded.blue() - wanted.blue()) <= 10,
                 qPrintable(seen));
    } else {
        const double hueApart = std::abs(recorded.hsvHueF() - wanted.hsvHueF()) * 360;
        QVERIFY2(std::min(hueApart, 360 - hueApart) <= 5, qPrintable(seen));
        QVERIFY2(recorded.hsvSaturationF() >= 0.7 * wanted.hsvSaturationF(), qPrintable(seen));
    }
}

void TestRecord::titleAndBand()
{
    // Route 12 to its first stop: the title card for 3 s, the lamp test for 3 s, a second at
    // stop 1; the band under the board all along.
    const QString out = m_dir.filePath(QStringLiteral("titled.apng"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("12"),
                               QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--interval"),
                               QStringLiteral("1")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const MediaReadBack titled = MediaReadBack::read(out, 1.5);
    const QSize size(boardSize().width(), boardSize().height() + kBandHeight);
    QCOMPARE(QSize(titled.width, titled.height), size);
    QVERIFY2(std::abs(titled.videoSeconds - 7.0) <= kFrameSeconds + 1e-6, qPrintable(QString::number(titled.videoSeconds)));

    // The texts of route 12: its fare file has no route description beside it.
    RideCaption caption;
    caption.route = QStringLiteral("12");
    caption.firstStop = QStringLiteral("緑ヶ丘駅（北口）");
    caption.lastStop = caption.destination = QStringLiteral("奥沢温泉");
    caption.stops = 30;
    caption.date = QDate::currentDate();
    const QColor strip(255, 140, 0);
    QCOMPARE(titled.frame, titleCard(caption, size, strip));

    // The band at stop 1: the route and destination as the band drawn alone shows them.
    const QImage band = MediaReadBack::read(out, 6.5).frame.copy(0, boardSize().height(), size.width(), kBandHeight);
    const QRect routePart(0, 0, size.width() / 2, kBandHeight);
    const QSize bandSize(size.width(), kBandHeight);
    const QImage alone = RideBand(caption, bandSize, 1, strip, true).draw(1, QStringLiteral("00:00"));
    QCOMPARE(band.copy(routePart), alone.copy(routePart));
    QVERIFY(band.copy(routePart) != RideBand(RideCaption{}, bandSize, 1, strip, true).draw(1, QStringLiteral("00:00")).copy(routePart));
}

// Demo route 310 comes from an open-data feed: its title card ends with the data's credit,
// read from its route description, in small dots under the other lines.
void TestRecord::titleGivesTheCredit()
{
    PlainSettingsStore settings(QDate(2026, 12, 18));
    settings.setText(Setting::FareDataDir, QStringLiteral(FB207_DEMO_DIR));
    settings.setText(Setting::TapeDataDir, QStringLiteral(FB207_DEMO_DIR));
    const RideCaption caption = rideCaption(settings, QStringLiteral("310"), QDate::currentDate());
    QCOMPARE(caption.description.credit.text(),
             QStringLiteral("出典：Code for Muroran（CC BY-SA 3.0、2020-04-01） https://ja.localwiki.org/mr/Code_for_Muroran"));

    const QString out = m_dir.filePath(QStringLiteral("credited.apng"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("310"),
                               QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--interval"),
                               QStringLiteral("1"), QStringLiteral("--no-band")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const QImage card = MediaReadBack::read(out, 1.5).frame;
    const QColor strip(255, 140, 0);
    QCOMPARE(card, titleCard(caption, boardSize(), strip));

    RideCaption uncredited = caption;
    uncredited.description.credit = {};
    const QList<CardLine> lines = cardLines(card);
    const qsizetype others = cardLines(titleCard(uncredited, boardSize(), strip)).size();
    // Two lines more, the address wrapped onto its own: wider than the board.
    QCOMPARE(lines.size(), others + 2);
    // The other lines in dots two or four pixels apart, the credit a pixel a dot.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].solid, i >= others);
        QVERIFY(lines[i].solid == (lines[i].height <= 16));
    }

    // --no-credit leaves it out: the card of the caption without one.
    const QString bare = m_dir.filePath(QStringLiteral("uncredited.apng"));
    const Run without = run({QStringLiteral("--record"), bare, QStringLiteral("--route"), QStringLiteral("310"),
                             QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--interval"),
                             QStringLiteral("1"), QStringLiteral("--no-band"), QStringLiteral("--no-credit")});
    QVERIFY2(without.exitCode == 0, qPrintable(without.errors));
    QCOMPARE(MediaReadBack::read(bare, 1.5).frame, titleCard(uncredited, boardSize(), strip));
}

// A credit too long for the card's width is wrapped at a space, never cut, within three lines.
void TestRecord::longCreditWraps()
{
    RideCaption caption;
    caption.route = QStringLiteral("5");
    caption.description.credit = {QStringLiteral("北海道室蘭市 都市建設部 交通政策課"),
                                  QStringLiteral("https://example.org/open-data/gtfs-jp/muroran"),
                                  QStringLiteral("CC BY 4.0"), QStringLiteral("2024-04-01")};
    const QSize size(400, 300);
    const QColor colour(255, 140, 0);
    const QImage card = titleCard(caption, size, colour);
    const QList<CardLine> lines = cardLines(card);
    QCOMPARE(lines.size(), 1 + 3); // the route, then the credit in three lines
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY(lines[i].solid && lines[i].height <= 16);
    // Every line keeps the card's margins: nothing runs off its right edge.
    for (int y = 0; y < card.height(); ++y)
        for (int x : {0, 1, 2, 3, size.width() - 4, size.width() - 3, size.width() - 2, size.width() - 1})
            QCOMPARE(card.pixel(x, y) & 0xFFFFFF, 0u);
    // The same credit on a card wide enough takes one line.
    QCOMPARE(cardLines(titleCard(caption, QSize(1600, 300), colour)).size(), 1 + 1);
}

void TestRecord::timetablePace()
{
    // Route 310 from stop 8 to 11: its trip is scheduled 3, 2 and 1 minutes apart there, so
    // compressed 4 times the board steps 45, 75 and 90 s into the video, to the frame. With
    // the demo's own settings a line's words wait for its pre-announcement sound, and the
    // step with them: that sound starts its length before each step, within the gap.
    const QString out = m_dir.filePath(QStringLiteral("timetable.mp4"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("310"),
                               QStringLiteral("--from"), QStringLiteral("8"), QStringLiteral("--to"),
                               QStringLiteral("11"), QStringLiteral("--pace"), QStringLiteral("timetable"),
                               QStringLiteral("--speedup"), QStringLiteral("4"), QStringLiteral("--scale"),
                               QStringLiteral("1"), QStringLiteral("--no-band"), QStringLiteral("--settings"),
                               m_chimeFirst});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    // A step is the first picture with another set of lit fares.
    QList<double> steps;
    QList<int> shown;
    const MediaReadBack media = MediaReadBack::read(out, 0, [&](double at, const QImage &picture) {
        const QList<int> lit = litCells(picture, Placement{}, BoardModels::standard(), 12);
        if (at > 0 && lit != shown)
            steps << at;
        shown = lit;
    });
    QVERIFY(media.opened);
    const QList<double> due{45.0, 75.0, 90.0};
    QCOMPARE(steps.size(), due.size());
    const std::unique_ptr<SoundSource> chime = openSoundFile(
        QStringLiteral(FB207_DEMO_DIR "/sounds/pre_announce.mp3"), SoundType::Mpeg);
    QVERIFY(chime);
    const double lead = chime->durationMs() / 1000;
    for (qsizetype k = 0; k < due.size(); ++k) {
        QVERIFY2(std::abs(steps[k] - due[k]) <= kFrameSeconds + 1e-3,
                 qPrintable(QStringLiteral("step %1 at %2 s").arg(k + 1).arg(steps[k])));
        // Silence, then the chime from its start before the step.
        const double chimeAt = due[k] - lead;
        QVERIFY2(media.peak(chimeAt - 0.6, chimeAt - 0.15) < 0.003, qPrintable(QString::number(k)));
        QVERIFY2(media.peak(chimeAt + 0.05, chimeAt + 0.3) > 0.05, qPrintable(QString::number(k)));
    }
}

void TestRecord::videoSizeAndRate_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QSize>("size");
    const QSize board(boardSize().width(), boardSize().height() + kBandHeight);
    QTest::newRow("mp4: Full HD") << "mp4" << QSize(1920, 1080);
    QTest::newRow("webm: Full HD") << "webm" << QSize(1920, 1080);
    QTest::newRow("gif: the board's size") << "gif" << board;
}

// By default MP4 and WebM are Full HD and GIF the board's own size, every one at a
// constant 30 pictures a second: a picture for every frame time, still ones too.
void TestRecord::videoSizeAndRate()
{
    QFETCH(QString, extension);
    QFETCH(QSize, size);
    // The lamp test (3 s) and a second at stop 1, the board still most of the time.
    const QString out = m_dir.filePath(QStringLiteral("rate.") + extension);
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("12"),
                               QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--interval"),
                               QStringLiteral("1"), QStringLiteral("--no-title")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const MediaReadBack media = MediaReadBack::read(out, 0);
    QVERIFY(media.opened);
    QCOMPARE(QSize(media.width, media.height), size);
    QVERIFY2(std::abs(media.frameRate - 30) < 0.01, qPrintable(QString::number(media.frameRate)));
    QVERIFY(media.constantRate);
    QVERIFY2(std::abs(media.videoSeconds - 4.0) <= kFrameSeconds + 1e-6, qPrintable(QString::number(media.videoSeconds)));
    QVERIFY2(std::abs(media.videoFrames - media.containerSeconds * 30) <= 1,
             qPrintable(QStringLiteral("%1 pictures in %2 s").arg(media.videoFrames).arg(media.containerSeconds)));
}

void TestRecord::sizes_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("led");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("1080p, glowing") << "1080p" << "glow" << QSize(1920, 1080);
    QTest::newRow("1080p, pixels") << "1080p" << "pixels" << QSize(1920, 1080);
    QTest::newRow("720p, glowing") << "720p" << "glow" << QSize(1280, 720);
    QTest::newRow("4k, glowing") << "4k" << "glow" << QSize(3840, 2160);
    QTest::newRow("4k, pixels") << "4k" << "pixels" << QSize(3840, 2160);
    QTest::newRow("the board's size") << "board" << "glow" << boardSize();
}

// --size for a picture as for a video: the frame's size, the board where the layout puts
// it (its fares lit in their places) and the band under it, black around.
void TestRecord::sizes()
{
    QFETCH(QString, size);
    QFETCH(QString, led);
    QFETCH(QSize, frame);
    const QString still = m_dir.filePath(QStringLiteral("size-%1-%2.png").arg(size, led));
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"), QStringLiteral("12"),
                              QStringLiteral("--stop"), QStringLiteral("3"), QStringLiteral("--size"), size,
                              QStringLiteral("--led"), led});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    const QImage picture(still);
    QCOMPARE(picture.size(), frame);
    if (size == u"board") {
        QCOMPARE(litCells(picture, 1), range(1, 2));
        return;
    }
    QRect band;
    const Placement at = fitted(frame, led == u"glow", &band);
    QCOMPARE(litCells(picture, at), range(1, 2));
    QVERIFY(!litRows(picture, band).rows.isEmpty());
    // Black around: above the board and below the band.
    QVERIFY(litRows(picture, QRect(0, 0, frame.width(), at.origin.y())).rows.isEmpty());
    QVERIFY(litRows(picture, QRect(0, band.bottom() + 1, frame.width(), frame.height() - band.bottom() - 1)).rows.isEmpty());
    if (led != u"glow")
        return;
    // Glowing, the board is drawn at the frame's own scale: the panel's note under the rule
    // as sharp as the panel printed at that scale (not drawn at a whole one and fitted).
    const BoardModel &model = BoardModels::standard();
    const qreal scale = std::lround(model.boardPixels().width() * at.scale) / qreal(model.boardPixels().width());
    const QImage panel = builtInPanelPicture(model, 0, scale);
    const int ruleY = model.degitRect(model.cellsPerPage()).bottom() + 10;
    const QRect note(int(model.degitRect(1).left() * scale), int((ruleY + 6) * scale),
                     int((model.degitRect(model.columns).right() - model.degitRect(1).left()) * scale),
                     int(24 * scale));
    int ink = 0, apart = 0;
    for (int y = note.top(); y <= note.bottom(); ++y) {
        for (int x = note.left(); x <= note.right(); ++x) {
            const int printed = qGray(panel.pixel(x, y));
            ink += printed > 128;
            apart += std::abs(qGray(picture.pixel(at.origin + QPoint(x, y))) - printed) > 32;
        }
    }
    QVERIFY(ink > 200);
    QVERIFY2(apart < ink / 20, qPrintable(QStringLiteral("%1 of %2 pixels apart").arg(apart).arg(ink)));
}

// Route 310's long destination with the stop's number growing from one digit to two, at the
// board's own size where the band is tightest: the band keeps its dots, the destination the
// same all along and the numbers one height, and no two dots touch (a dot is a pixel, two
// pixels from the next).
void TestRecord::bandKeepsItsSize()
{
    const QString out = m_dir.filePath(QStringLiteral("band.apng"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("310"),
                               QStringLiteral("--from"), QStringLiteral("9"), QStringLiteral("--to"),
                               QStringLiteral("10"), QStringLiteral("--interval"), QStringLiteral("1")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    const QRect band(0, boardSize().height(), boardSize().width(), kBandHeight);
    const QImage at9 = MediaReadBack::read(out, 0.5).frame, at10 = MediaReadBack::read(out, 1.5).frame;
    const QRect left(band.left(), band.top(), band.width() / 2, band.height());
    const QRect right(left.right() + 1, band.top(), band.right() - left.right(), band.height());
    // The stop's number changed, and nothing else did in the destination's part.
    QVERIFY(at9.copy(right) != at10.copy(right));
    QCOMPARE(at9.copy(left), at10.copy(left));
    const LitRows destination = litRows(at9, left), before = litRows(at9, right), after = litRows(at10, right);
    QVERIFY(destination.rows.size() > 8);
    QCOMPARE(after.rows, before.rows);
    for (const LitRows &lit : {destination, before, after})
        QCOMPARE(lit.longestRun, 1);
}

void TestRecord::standardBoardAsBefore()
{
    // The picture of route 12 at stop 3 that the board drew before it was described by a
    // model file: the standard model draws it pixel for pixel.
    const QString still = m_dir.filePath(QStringLiteral("standard.png"));
    const Run snapshot = run({QStringLiteral("--snapshot"), still, QStringLiteral("--route"),
                              QStringLiteral("12"), QStringLiteral("--stop"), QStringLiteral("3"),
                              QStringLiteral("--model"), QStringLiteral("standard")});
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    const QImage before(QFINDTESTDATA("fixtures/route12-stop3-standard.png"));
    QVERIFY(!before.isNull());
    QCOMPARE(QImage(still).convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
}

void TestRecord::otherModels_data()
{
    // Demo route 77 at stop 70: tickets 1-69 have fares there.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<int>>("lit"); // lit cells of the page pictured, numbered on the page
    QTest::newRow("paged, page 1 at first") << "paged" << "" << range(1, 60);
    QTest::newRow("paged, page 2") << "paged" << "2" << range(1, 9);
    QTest::newRow("large") << "large" << "" << range(1, 69);
}

void TestRecord::otherModels()
{
    QFETCH(QString, model);
    QFETCH(QString, page);
    QFETCH(QList<int>, lit);
    const QString still = m_dir.filePath(model + page + QStringLiteral(".png"));
    QStringList arguments{QStringLiteral("--snapshot"), still, QStringLiteral("--route"), QStringLiteral("77"),
                          QStringLiteral("--stop"), QStringLiteral("70"), QStringLiteral("--model"), model};
    if (!page.isEmpty())
        arguments << QStringLiteral("--page") << page;
    const Run snapshot = run(arguments);
    QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
    const QImage picture(still);
    QCOMPARE(picture.size(), builtIn(model).boardPixels());
    QCOMPARE(litCells(picture, 1, builtIn(model)), lit);
}

void TestRecord::pagedRideShowsEveryPageInUse_data()
{
    // Demo route 77 issues ticket s at stop s, which has a fare from the next stop on. On the
    // paged board (60 tickets a page) page 2 holds a ticket in use from stop 62 on; on an LCD
    // (two pages of 39 and 38) from stop 41.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("from"); // 0: from the route set and its lamp test
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("bothFrom");
    QTest::addColumn<QRect>("fares"); // what the pages change, in the board's picture
    const BoardModel paged = builtIn(QStringLiteral("paged"));
    QRect grid = fromTwips(paged.pageRange);
    for (int k = 1; k <= paged.cellsPerPage(); ++k)
        grid |= paged.labelRect(k) | paged.degitRect(k);
    QTest::newRow("paged, stops 1-3") << "paged" << 0 << 3 << 61 << grid;
    QTest::newRow("paged, stops 61-63") << "paged" << 61 << 63 << 62 << grid;
    // The left one of the two screens in the 1280 x 360 window.
    QTest::newRow("LCD, stops 40-42") << "lcd-black" << 40 << 42 << 41 << QRect(0, 0, 640, 360);
}

// A paged ride recorded at the auto pace, read back picture by picture: each shows a page in
// use at its stop (its fares exactly as a snapshot of that stop and page draws them; never
// a page without a ticket in use, like page 2 of the first stops), each stop opens on its
// first page and stays until every page in use has been shown.
void TestRecord::pagedRideShowsEveryPageInUse()
{
    QFETCH(QString, model);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, bothFrom);
    QFETCH(QRect, fares);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    const QStringList common{QStringLiteral("--route"), QStringLiteral("77"), QStringLiteral("--model"), model,
                             QStringLiteral("--no-band"), QStringLiteral("--size"), QStringLiteral("board")};
    const int first = std::max(from, 1);
    auto pagesAt = [bothFrom](int stop) { return stop >= bothFrom ? 2 : 1; };
    struct Page
    {
        int stop;
        int page;
        QImage fares;
    };
    QList<Page> pages;
    for (int stop = first; stop <= to; ++stop)
        for (int page = 1; page <= pagesAt(stop); ++page) {
            const QString still = m_dir.filePath(QStringLiteral("%1-%2-%3.png").arg(name).arg(stop).arg(page));
            const Run snapshot = run(QStringList{QStringLiteral("--snapshot"), still, QStringLiteral("--stop"),
                                                 QString::number(stop), QStringLiteral("--page"), QString::number(page)}
                                     + common);
            QVERIFY2(snapshot.exitCode == 0, qPrintable(snapshot.errors));
            pages.append({stop, page, QImage(still).convertToFormat(QImage::Format_RGB32).copy(fares)});
        }

    const QString out = m_dir.filePath(name + QStringLiteral(".apng"));
    QStringList arguments = QStringList{QStringLiteral("--record"), out, QStringLiteral("--to"), QString::number(to),
                                        QStringLiteral("--no-title")}
                            + common;
    if (from > 0)
        arguments << QStringLiteral("--from") << QString::number(from);
    const Run recording = run(arguments);
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    // The pages shown in turn, each change once, and the pictures that show no page in use.
    QList<QPair<int, int>> shown;
    QList<double> strays;
    const MediaReadBack media = MediaReadBack::read(out, 0, [&](double at, const QImage &picture) {
        if (from == 0 && at < 3.1) // the route set's lamp test
            return;
        const QImage part = picture.copy(fares);
        const auto page = std::find_if(pages.begin(), pages.end(), [&part](const Page &p) { return p.fares == part; });
        if (page == pages.end()) {
            strays << at;
            return;
        }
        if (shown.isEmpty() || shown.last() != qMakePair(page->stop, page->page))
            shown << qMakePair(page->stop, page->page);
    });
    QVERIFY(media.opened);
    QVERIFY2(strays.isEmpty(), qPrintable(QStringLiteral("%1 pictures show no page in use, the first at %2 s")
                                              .arg(strays.size()).arg(strays.value(0))));
    // Stop by stop, from its first page, every page in use.
    for (int stop = first; stop <= to; ++stop) {
        QList<int> turns;
        for (const auto &[at, page] : std::as_const(shown))
            if (at == stop)
                turns << page;
        QVERIFY2(!turns.isEmpty() && turns.first() == 1, qPrintable(QStringLiteral("stop %1").arg(stop)));
        QCOMPARE(int(QSet<int>(turns.begin(), turns.end()).size()), pagesAt(stop));
    }
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown[i].first >= shown[i - 1].first);
}

void TestRecord::lcdAtTheFramesSize_data()
{
    // Demo route 77 (77 tickets: two pages) at stop 70, where tickets 1-69 have fares.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("page"); // 1..; 0: the first, as the recording opens
    QTest::addColumn<QSize>("frame");
    QTest::newRow("snapshot 1080p") << "lcd.png" << "1080p" << 1 << QSize(1920, 1080);
    QTest::newRow("snapshot 1080p, page 2") << "lcd.png" << "1080p" << 2 << QSize(1920, 1080);
    QTest::newRow("snapshot 720p") << "lcd.png" << "720p" << 1 << QSize(1280, 720);
    QTest::newRow("snapshot 4K") << "lcd.png" << "4k" << 2 << QSize(3840, 2160);
    QTest::newRow("recording 1080p") << "lcd.mp4" << "1080p" << 0 << QSize(1920, 1080);
}

// An LCD's screens in a picture of any size are drawn at that size: at 1080p two screens
// of 960 x 540 side by side over the band. Every fare cell of the page reads back as the
// fare file's fare, its digits as sharp as the screens draw them at that size (a picture
// of a smaller window enlarged would blur them); the cells past the stop's tickets blank.
void TestRecord::lcdAtTheFramesSize()
{
    QFETCH(QString, out);
    QFETCH(QString, size);
    QFETCH(int, page);
    QFETCH(QSize, frame);
    const QString path = m_dir.filePath(QStringLiteral("%1-%2-%3").arg(size).arg(page).arg(out));
    const bool video = out.endsWith(QStringLiteral(".mp4"));
    QStringList arguments{video ? QStringLiteral("--record") : QStringLiteral("--snapshot"), path,
                          QStringLiteral("--route"), QStringLiteral("77"), QStringLiteral("--size"), size,
                          QStringLiteral("--model"), QStringLiteral("lcd-black")};
    if (video)
        arguments << QStringList{QStringLiteral("--from"), QStringLiteral("70"), QStringLiteral("--to"),
                                 QStringLiteral("70"), QStringLiteral("--interval"), QStringLiteral("1")};
    else
        arguments << QStringList{QStringLiteral("--stop"), QStringLiteral("70"), QStringLiteral("--page"),
                                 QString::number(page)};
    const Run run = this->run(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QImage picture = video ? MediaReadBack::read(path, 0.5).frame : QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), frame);

    QRect band;
    // The window of two screens at a third of their 1920 x 1080.
    const Placement at = fitted(frame, true, &band, QSize(1280, 360));
    const QRect board(at.origin, band.topRight() - QPoint(0, 1));
    if (size == u"1080p")
        QCOMPARE(board, QRect(0, 243, 1920, 540));
    const QStringList fares = demoFares(QStringLiteral("77"), 70, 77);
    QStringList candidates = fares;
    candidates.removeDuplicates();
    const QList<FareRead> read = lcdFares(picture, board, 77, std::max(page, 1) - 1, candidates, LcdStyle::black());
    QCOMPARE(read.size(), page == 2 ? 38 : 39);
    const int first = page == 2 ? 39 : 0;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QString cell = QStringLiteral("ticket %1").arg(first + i + 1);
        QVERIFY2(read[i].text == fares[first + i], qPrintable(cell + QStringLiteral(" reads ") + read[i].text));
        QVERIFY2(read[i].miss < 0.01, qPrintable(cell + QStringLiteral(": ") + QString::number(read[i].miss)));
    }
}

// Demo route 310's stops have their readings (and so a romanised English line): on an LCD,
// stop 1 stays until its name has been shown in Japanese, English and kana, three seconds
// each, where the sounds alone would have moved on after four.
void TestRecord::lcdWaitsForEveryLanguage()
{
    const QString out = m_dir.filePath(QStringLiteral("languages.apng"));
    const Run recording = run({QStringLiteral("--record"), out, QStringLiteral("--route"), QStringLiteral("310"),
                               QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--model"),
                               QStringLiteral("lcd-black"), QStringLiteral("--no-title"), QStringLiteral("--no-band")});
    QVERIFY2(recording.exitCode == 0, qPrintable(recording.errors));
    // The next stop's line of the right screen, in the 1280 x 360 window of two screens.
    LcdState state;
    state.refresh = BoardRefresh();
    QRect next;
    for (const LcdText &text : lcdStopTexts(state, QSize(640, 360)))
        if (text.role == LcdText::Role::Next)
            next = text.box.translated(640, 0);
    QVERIFY(!next.isEmpty());
    // The names shown, each once: one picture of the line is the same name as another when
    // their ink differs in under 2 % of the line (a change of the backlight moves the
    // antialiased edges).
    QList<QBitArray> names;
    const MediaReadBack media = MediaReadBack::read(out, 0, [&](double at, const QImage &picture) {
        if (at < 3.2) // the lamp test's pattern
            return;
        const QBitArray name = ink(picture.copy(next));
        const auto same = [&name](const QBitArray &other) { return (other ^ name).count(true) * 50 < name.size(); };
        if (name.count(true) > 0 && std::none_of(names.begin(), names.end(), same))
            names << name;
    });
    QVERIFY(media.opened);
    QCOMPARE(names.size(), 3);
    QVERIFY2(media.videoSeconds >= 3 + 3 * 3 - kFrameSeconds, qPrintable(QString::number(media.videoSeconds)));
}

void TestRecord::listsTheModels()
{
    QProcess program;
    program.start(QStringLiteral(FB207_PATH), {QStringLiteral("--list-models")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    const QList<QStringList> expected{{"standard", "60", "led"}, {"paged", "150", "led"}, {"large", "90", "led"},
                                      {"lcd-white", "150", "lcd"}, {"lcd-black", "150", "lcd"}};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], expected[i][0]);
        QVERIFY(!fields[1].isEmpty());
        QCOMPARE(fields[2], expected[i][1]);
        QCOMPARE(fields[3], expected[i][2]);
    }
}

void TestRecord::copyOfTheBuildStartsOnTheDemo()
{
    // The program with the demo beside it, as a build has them, and no settings file;
    // started headless from another folder.
    QTemporaryDir copy;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::copy(QStringLiteral(FB207_PATH), copy.filePath(QStringLiteral("FB-207"))));
    const QDir demo(QStringLiteral(FB207_DEMO_DIR));
    for (const QString &folder : {QString(), QStringLiteral("sounds/")}) {
        QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("data/demo/") + folder));
        for (const QString &name : QDir(demo.filePath(folder)).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(folder + name), copy.filePath(QStringLiteral("data/demo/") + folder + name)));
    }
    QProcess program;
    program.setWorkingDirectory(elsewhere.path());
    program.start(copy.filePath(QStringLiteral("FB-207")),
                  {QStringLiteral("--snapshot"), QStringLiteral("stop3.png"), QStringLiteral("--route"),
                   QStringLiteral("12"), QStringLiteral("--stop"), QStringLiteral("3")});
    QVERIFY(program.waitForFinished(60000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    // Route 12 at stop 3 in the demo's orange: the demo settings, written beside the copy.
    QCOMPARE(litCells(QImage(elsewhere.filePath(QStringLiteral("stop3.png"))), 1), range(1, 2));
    QVERIFY(QFileInfo::exists(copy.filePath(QStringLiteral("FB-207.in4"))));
}

void TestRecord::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    const QString out = QStringLiteral("refused.mp4");
    QTest::newRow("unknown route") << QStringList{"--record", out, "--route", "99"} << 1
                                   << "指定した系統のデータがありません...";
    QTest::newRow("unwritable") << QStringList{"--record", "/proc/no-such/ride.mp4", "--route", "12"}
                                << 1 << "書き込めません";
    QTest::newRow("unknown type") << QStringList{"--record", "ride.avi", "--route", "12"} << 1
                                  << ".mp4 .webm .gif .apng";
    QTest::newRow("stop beyond the route") << QStringList{"--record", out, "--route", "12", "--to", "31"}
                                           << 1 << "1 から 30";
    QTest::newRow("bad scale") << QStringList{"--record", out, "--route", "12", "--scale", "4"} << 2
                               << "使い方 / usage";
    QTest::newRow("unknown option") << QStringList{"--record", out, "--route", "12", "--fast"} << 2
                                    << "使い方 / usage";
    QTest::newRow("no route") << QStringList{"--snapshot", "x.png", "--stop", "2"} << 2
                              << "--route";
    QTest::newRow("unknown model") << QStringList{"--record", out, "--route", "12", "--model", "huge"} << 1
                                   << "「huge」という盤の型はありません";
    QTest::newRow("page beyond the route") << QStringList{"--snapshot", "x.png", "--route", "77", "--stop", "2",
                                                          "--model", "paged", "--page", "3"}
                                           << 1 << "1 から 2";
    QTest::newRow("picture of an unknown type") << QStringList{"--snapshot", "x.tga2", "--route", "12", "--stop", "2"}
                                                << 1 << "「x.tga2」の画像の形式が分かりません";
    QTest::newRow("settings not a regular file") << QStringList{"--record", out, "--route", "12", "--settings", "/dev/zero"}
                                                 << 1 << "設定ファイル「/dev/zero」は通常のファイルではありません";
    QTest::newRow("timetable without times") << QStringList{"--record", out, "--route", "12", "--pace", "timetable"}
                                             << 1 << "時刻がありません";
    QTest::newRow("unknown pace") << QStringList{"--record", out, "--route", "12", "--pace", "fast"} << 2
                                  << "--pace";
    QTest::newRow("page of a recording") << QStringList{"--record", out, "--route", "12", "--page", "1"} << 2
                                         << "--page";
}

void TestRecord::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    const QDir demo(QStringLiteral(FB207_DEMO_DIR));
    const QStringList before = demo.entryList(QDir::Files);
    const Run refused = run(arguments);
    QCOMPARE(refused.exitCode, exitCode);
    QVERIFY2(refused.errors.contains(says), qPrintable(refused.errors));
    // Nothing left behind: no recording, no part file.
    QCOMPARE(demo.entryList(QDir::Files), before);
}

void TestRecord::interruptedRecordingLeavesNoFile()
{
    const QString out = m_dir.filePath(QStringLiteral("interrupted.mp4"));
    QProcess program;
    program.setWorkingDirectory(QStringLiteral(FB207_DEMO_DIR));
    program.start(QStringLiteral(FB207_PATH), {QStringLiteral("--record"), out,
                                               QStringLiteral("--route"), QStringLiteral("12"),
                                               QStringLiteral("--settings"), m_settings});
    // Killed once the recording is under way.
    program.setReadChannel(QProcess::StandardError);
    QByteArray errors;
    while (!errors.contains("stop 2/") && program.waitForReadyRead(60000))
        errors += program.readAllStandardError();
    QVERIFY2(errors.contains("stop 2/"), errors.constData());
    QVERIFY(QFile::exists(out + QStringLiteral(".part")));
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QVERIFY(program.exitCode() != 0 || program.exitStatus() == QProcess::CrashExit);
    QVERIFY(!QFile::exists(out));
    QVERIFY(!QFile::exists(out + QStringLiteral(".part")));
}

void TestRecord::outputThatIsNotOurs_data()
{
    QTest::addColumn<QString>("inPlace"); // what is at OUT or OUT.part before the recording
    QTest::addColumn<QStringList>("ride");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    const QStringList refusedRide{"--route", "12", "--to", "31"};
    QTest::newRow("FIFO at OUT") << "fifo" << kThreeStops << 1 << "通常のファイルではないので書き換えません";
    QTest::newRow("folder at OUT") << "folder" << kThreeStops << 1 << "通常のファイルではないので書き換えません";
    QTest::newRow("the user's OUT.part") << "part" << refusedRide << 1 << "1 から 30";
    QTest::newRow("a link at OUT.part") << "link" << kThreeStops << 0 << "を書きました";
    QTest::newRow("a link at OUT") << "out link" << kThreeStops << 0 << "を書きました";
}

// The recorder writes only a file of its own: what is at OUT and is not a regular file is
// refused before the ride, and a file or link at OUT.part is neither written through nor
// removed.
void TestRecord::outputThatIsNotOurs()
{
    QFETCH(QString, inPlace);
    QFETCH(QStringList, ride);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ride.gif"));
    const QString part = out + QStringLiteral(".part");
    const QString victim = dir.filePath(QStringLiteral("victim"));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (inPlace == u"fifo")
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {out}), 0);
    if (inPlace == u"folder")
        QVERIFY(QDir().mkdir(out));
    if (inPlace == u"part")
        QVERIFY(write(part, "mine"));
    if (inPlace == u"link") {
        QVERIFY(write(victim, "victim"));
        QVERIFY(QFile::link(victim, part));
    }
    if (inPlace == u"out link") {
        QVERIFY(write(victim, "old recording"));
        QVERIFY(QFile::link(victim, out));
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    const Run recording = run(QStringList{QStringLiteral("--record"), out} + ride);
    QVERIFY2(recording.errors.contains(says), qPrintable(recording.errors));
    QCOMPARE(recording.exitCode, exitCode);

    const QFileInfo info(out);
    if (inPlace == u"fifo" || inPlace == u"folder")
        QVERIFY(info.exists() && !info.isFile());
    if (inPlace == u"part")
        QCOMPARE(readFile(part), QByteArray("mine"));
    if (inPlace == u"link") {
        QVERIFY(info.isFile() && !info.isSymLink());
        QCOMPARE(readFile(victim), QByteArray("victim"));
        QCOMPARE(QFileInfo(part).symLinkTarget(), victim);
    }
    // A link to a file has the file replaced, as hy3tool does, and stays a link.
    if (inPlace == u"out link") {
        QCOMPARE(info.symLinkTarget(), victim);
        QVERIFY(readFile(victim).startsWith("GIF89a"));
    }
    // Nothing of the recorder's left behind but the recording.
    QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    if (exitCode == 0 && inPlace != u"out link")
        after.removeOne(QStringLiteral("ride.gif"));
    QCOMPARE(after, before);
}

void TestRecord::helpListsEveryOption()
{
    QProcess program;
    program.start(QStringLiteral(FB207_PATH), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const char *option : {"--record", "--snapshot", "--route", "--section", "--from", "--to",
                               "--interval", "--stop", "--at", "--scale", "--settings", "--help",
                               "--version", "--no-title", "--no-band"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.contains(QStringLiteral("使い方")));
    QVERIFY(help.contains(QStringLiteral("usage")));
}

QTEST_MAIN(TestRecord)
#include "test_record.moc"
