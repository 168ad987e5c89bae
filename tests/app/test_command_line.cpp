// The command line by convention: "--opt value" and "--opt=value", "--" ending the options,
// an option given twice refused; every refusal says why.
#include "app/CommandLine.h"
#include "platform/FileSet.h"
#include "record/RideRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so the caller's comparison fails instead of this
// helper.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What `run` writes to standard error while it runs, and what it returns.
template <typename Run>
std::pair<int, QString> withStandardError(Run run)
{
    QTemporaryFile captured;
    if (!captured.open())
        qFatal("no file for standard error");
    // Text already buffered belongs to the real standard error, so it goes out before the
    // descriptor is switched.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, from which it is put back after the
    // run.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);
    const int result = run();
    // Flushed again before switching back, or text still in the buffer would miss the captured
    // file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Opened anew by name, so reading starts at the beginning whatever the offset of the
    // descriptor written to.
    return {result, QString::fromLocal8Bit(readAll(captured.fileName()))};
}

} // namespace

// Holds no state: each test makes what it needs. The parsing tests call parseCommandLine() in this
// process, others start the built program through the FB207_ paths, and the snapshot test calls
// snapshotRide() directly.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills the table for reads(), which Qt Test then runs once for each row.
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void readsReading_data();
    void readsReading();
    void readsSize_data();
    void readsSize();
    void outputLost_data();
    void outputLost();
    void listsTheModels();
    void noBuildPathInTheProgram();
    void encoderModuleOnlyBesideTheProgram();
    void snapshotWhoseCommitFailsKeepsTheOldFile();
};

void TestCommandLine::reads_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    // One text for five values, compared at once: "x.png 12 0 3 1" is the file, route 12, no scale
    // given, stop 3 and section 1.
    QTest::addColumn<QString>("read"); // out, route, scale (0: the file type's), stop, section of what was read
    const int record = int(CommandLine::Mode::Record), snapshot = int(CommandLine::Mode::Snapshot);
    QTest::newRow("spaces") << QStringList{"--snapshot", "x.png", "--route", "12", "--stop", "3"}
                            << snapshot << "x.png 12 0 3 1";
    QTest::newRow("equals") << QStringList{"--snapshot=x.png", "--route=12", "--stop=3", "--scale=2"}
                            << snapshot << "x.png 12 2 3 1";
    QTest::newRow("mixed") << QStringList{"--record=ride.mp4", "--route", "77", "--section=2"}
                           << record << "ride.mp4 77 0 1 2";
    // The argument after --record is its value even when it begins with two dashes.
    QTest::newRow("a file name that looks like an option") << QStringList{"--record", "--x.mp4", "--route", "12"}
                                                          << record << "--x.mp4 12 0 1 1";
    // The file and the route are empty, so the expected text starts with the two spaces that
    // follow them.
    QTest::newRow("nothing") << QStringList{} << int(CommandLine::Mode::Board) << "  0 1 1";
    QTest::newRow("help") << QStringList{"-h"} << int(CommandLine::Mode::Help) << "  0 1 1";
    // Help wins over the other options, and the route given with it is not kept.
    QTest::newRow("help among others") << QStringList{"--route", "12", "--help"} << int(CommandLine::Mode::Help)
                                       << "  0 1 1";
    QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::Mode::Version) << "  0 1 1";
    QTest::newRow("models") << QStringList{"--list-models"} << int(CommandLine::Mode::ListModels) << "  0 1 1";
}

void TestCommandLine::reads()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QFETCH(QString, read);
    const CommandLine line = parseCommandLine(arguments);
    // Checked first, so that a refused line shows its reason and not just a wrong mode.
    QCOMPARE(line.error, QString());
    QCOMPARE(int(line.mode), mode);
    const RideOptions &o = line.options;
    // The first arg() fills %1 and %2 with the two texts; each later one fills the lowest
    // placeholder left.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5").arg(o.out, o.route).arg(o.scale).arg(o.stop).arg(o.section), read);
}

void TestCommandLine::readsSize_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("credit");
    const QStringList ride{"--record", "x.mp4", "--route", "12"};
    // Without --size the choice is left to the file's type, and scale 0 means that none was given.
    QTest::newRow("by the file's type") << ride << int(FrameSize::ByType) << 0 << true;
    QTest::newRow("720p") << ride + QStringList{"--size", "720p"} << int(FrameSize::Hd720) << 0 << true;
    // The upper-case K is accepted, though the refusal for a wrong size spells it 4k.
    QTest::newRow("4K, no credit") << ride + QStringList{"--size=4K", "--no-credit"} << int(FrameSize::Uhd4k) << 0 << false;
    // A scale given alone selects the board's own size, the only size that goes with a scale.
    QTest::newRow("a scale: the board's size") << ride + QStringList{"--scale", "3"} << int(FrameSize::Board) << 3 << true;
    QTest::newRow("the board's size at a scale") << ride + QStringList{"--size", "board", "--scale", "2"}
                                                 << int(FrameSize::Board) << 2 << true;
    QTest::newRow("a snapshot at 1080p") << QStringList{"--snapshot", "x.png", "--route", "12", "--size", "1080p"}
                                         << int(FrameSize::Hd1080) << 0 << true;
}

// The size, the scale and the credit are read together because one option can settle another, as
// --scale settles the size.
void TestCommandLine::readsSize()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, size);
    QFETCH(int, scale);
    QFETCH(bool, credit);
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.error, QString());
    QCOMPARE(int(line.options.size), size);
    QCOMPARE(line.options.scale, scale);
    QCOMPARE(line.options.credit, credit);
}

void TestCommandLine::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A part of the expected message; refuses() looks for it anywhere in the error.
    QTest::addColumn<QString>("says");
    const QStringList ride{"--record", "x.mp4", "--route", "12"};
    QTest::newRow("twice") << ride + QStringList{"--scale", "2", "--scale", "3"} << "--scale は一度だけです";
    // Both spellings count as the same option, so mixing them does not get round the rule.
    QTest::newRow("twice, once with =") << ride + QStringList{"--scale=2", "--scale", "3"} << "--scale は一度だけです";
    QTest::newRow("--record twice") << QStringList{"--record", "a.mp4", "--record=b.mp4", "--route", "1"}
                                    << "--record は一度だけです";
    QTest::newRow("unknown") << ride + QStringList{"--fast"} << "unknown option: --fast";
    // The message names the option without its value.
    QTest::newRow("unknown with =") << ride + QStringList{"--fast=1"} << "unknown option: --fast";
    // After "--" nothing is an option any more, and the program takes no plain words, so --scale
    // is refused just as "extra" is below.
    QTest::newRow("after --") << ride + QStringList{"--", "--scale", "2"} << "unknown option: --scale";
    QTest::newRow("a word") << ride + QStringList{"extra"} << "unknown option: extra";
    QTest::newRow("no value") << ride + QStringList{"--scale"} << "--scale の後に値が要ります";
    // A missing value for --record is worded as a file name, unlike the one for --scale.
    QTest::newRow("no file") << QStringList{"--route", "12", "--record"} << "--record の後にファイル名が要ります";
    QTest::newRow("both modes") << QStringList{"--record=a.mp4", "--snapshot=b.png", "--route=1"}
                                << "--record と --snapshot は一度に一つです";
    // 4 is the first value past the allowed 1 to 3.
    QTest::newRow("bad scale") << ride + QStringList{"--scale=4"} << "--scale は 1、2、3 のどれかです";
    // An option of the ride needs a mode to belong to; with no mode given it is refused, not
    // ignored.
    QTest::newRow("ride option alone") << QStringList{"--route=12"} << "--route は --record か --snapshot と使います";
    QTest::newRow("not for a recording") << ride + QStringList{"--stop=2"} << "--stop はここでは使えません";
    QTest::newRow("unknown size") << ride + QStringList{"--size", "8k"} << "--size は 1080p、720p、4k、board のどれかです";
    // A video size fixes the picture, so a scale has nothing to apply to; only the board's size
    // takes one.
    QTest::newRow("a scale of a video size") << ride + QStringList{"--size", "1080p", "--scale", "2"}
                                             << "--scale は --size board と使います";
    // The credit can be switched off for a recording only, though a snapshot's options also read
    // it as on.
    QTest::newRow("no credit on a picture") << QStringList{"--snapshot", "x.png", "--route", "12", "--no-credit"}
                                            << "--no-credit はここでは使えません";
    QTest::newRow("--reading with a ride") << ride + QStringList{"--reading", "母恋"} << "--reading は --record とも";
    // Only the beginning of the message is given here.
    QTest::newRow("--reading without a text") << QStringList{"--reading"} << "--reading の後に値が要ります";
    // A text of blanks alone counts as no text. It differs from the row above, where the value is
    // missing altogether.
    QTest::newRow("--reading of nothing") << QStringList{"--reading", "  "} << "--reading には読む文が要ります";
    QTest::newRow("--reading with a ride's option") << QStringList{"--reading", "母恋", "--scale", "2"}
                                                    << "--scale は --reading と使えません";
    // A route is 1 to 5 digits, so the letter in "1a" is enough to refuse it, also when it only
    // accompanies a reading.
    QTest::newRow("--reading with a bad route") << QStringList{"--reading", "母恋", "--route", "1a"}
                                                << "--route には 1 から 5 桁の系統番号が要ります";
}

void TestCommandLine::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const CommandLine line = parseCommandLine(arguments);
    // A refusal shows in two ways that must agree: the mode Bad and a message.
    QCOMPARE(int(line.mode), int(CommandLine::Mode::Bad));
    QVERIFY2(line.error.contains(says), qPrintable(line.error));
}

void TestCommandLine::outputLost_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("models") << "--list-models";
    QTest::newRow("help") << "--help";
    QTest::newRow("version") << "--version";
}

// The program's text output on a full disk: lost, and the program says where and fails.
void TestCommandLine::outputLost()
{
    QFETCH(QString, option);
    QProcess program;
    // On Linux each write to this device fails with "no space left", which stands for a full disk
    // without filling one.
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(FB207_PATH), {option});
    QVERIFY(program.waitForFinished(30000));
    // The whole of standard error is compared, so the loss must be told once and with nothing
    // beside it. The English part is the system's own text for the error.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("FB-207: 標準出力（/dev/full）に書けません（No space left on device）。\n"));
    QCOMPARE(program.exitCode(), 1);

    // The same output to a file that takes it succeeds.
    QProcess again;
    // With no output file set, QProcess collects the text through a pipe, and it is read back
    // below.
    again.start(QStringLiteral(FB207_PATH), {option});
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(!again.readAllStandardOutput().isEmpty());
}

// --list-models: the built-in LED models, the LCD ones, then the user's files by name, one
// line each (id, name, tickets shown, kind); a refused file named on standard error.
void TestCommandLine::listsTheModels()
{
    // The user's models are looked for beside the program, so a copy in a folder of its own sees
    // only the files written here.
    QTemporaryDir copy;
    QVERIFY(QFile::copy(QStringLiteral(FB207_PATH), copy.filePath(QStringLiteral("FB-207"))));
    QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("models")));
    // Returns whether every byte was written, and leaves the check to the caller, where a failure
    // ends the test.
    auto write = [&copy](const QString &name, const QByteArray &json) {
        QFile file(copy.filePath(QStringLiteral("models/") + name));
        return file.open(QIODevice::WriteOnly) && file.write(json) == json.size();
    };
    const QByteArray lcd = R"({"format": "fb207-board-model", "version": 1, "kind": "lcd", "id": "night",
                               "name": "夜の液晶", "lcd": {"style": "black"}})";
    QVERIFY(write(QStringLiteral("c-night.json"), lcd));
    // Replaces the style with an unknown one, which makes the model refused, and gives it an id of
    // its own. replace() changes the array it is called on, hence the copy of `lcd`.
    QVERIFY(write(QStringLiteral("a-grey.json"), QByteArray(lcd).replace("black", "grey").replace("night", "grey")));
    // The standard model under an id of its own: an LED model of the user's.
    QFile standard(QDir(qEnvironmentVariable("FB207_TEST_DATA")).filePath(QStringLiteral("../../data/models/standard.json")));
    QVERIFY(standard.open(QIODevice::ReadOnly));
    // The pattern must match the model file to the space; if it did not, the id would stay that of
    // the built-in model.
    QVERIFY(write(QStringLiteral("b-mine.json"),
                  standard.readAll().replace(R"("id": "standard")", R"("id": "mine")")));

    QProcess program;
    program.start(copy.filePath(QStringLiteral("FB-207")), {QStringLiteral("--list-models")});
    QVERIFY(program.waitForFinished(30000));
    // A refused file does not make the listing fail; it costs only its own line.
    QCOMPARE(program.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(errors.count(u'\n'), 1);
    // The message starts with the file's full path and then the field at fault.
    QVERIFY2(errors.startsWith(copy.filePath(QStringLiteral("models/a-grey.json")) + QStringLiteral(": lcd.style: ")),
             qPrintable(errors));

    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n');
    // The files are a-grey, b-mine and c-night, written in another order; with the first refused,
    // "mine" comes before "night". The empty last entry comes from splitting after the final line
    // break.
    const QStringList expected{
        "standard\t\t60\tled", "paged\t\t150\tled", "large\t\t90\tled",
        // An LCD lays out every ticket of a route, in pages.
        "lcd-white\tLCD（白地）\t150\tlcd", "lcd-black\tLCD（黒地）\t150\tlcd",
        "mine\t標準（6 × 10 の 60 コマ）\t60\tled", "night\t夜の液晶\t150\tlcd", ""};
    // Compared before the loop, which uses the same index for both lists.
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the names of the first three are blanked, after a check that there is one; the
        // other names are compared as they stand.
        QStringList fields = lines[i].split(u'\t');
        // The built-in LED models' names are theirs to word.
        if (i < 3 && fields.size() == 4) {
            QVERIFY(!fields[1].isEmpty());
            fields[1].clear();
        }
        QCOMPARE(fields.join(u'\t'), expected[i]);
    }
}

// Nothing in the program names a folder of its build, in 8-bit or in UTF-16 text.
void TestCommandLine::noBuildPathInTheProgram()
{
    QFile program(QStringLiteral(FB207_PATH));
    QVERIFY(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    const QString build = QStringLiteral(FB207_BUILD_DIR);
    QVERIFY(!bytes.contains(build.toUtf8()));
    // utf16() points to two-byte units, so the length in bytes is twice the size. This is the form
    // in which QStringLiteral keeps its text in a program.
    const QByteArray utf16(reinterpret_cast<const char *>(build.utf16()), build.size() * 2);
    QVERIFY(!bytes.contains(utf16));
}

// A copy of the program records only with the encoder module beside it: without one it
// says where it looked and fails, rather than loading the build's.
void TestCommandLine::encoderModuleOnlyBesideTheProgram()
{
    QTemporaryDir copy;
    QVERIFY(QFile::copy(QStringLiteral(FB207_PATH), copy.filePath(QStringLiteral("FB-207"))));
    const QDir demo(QStringLiteral(FB207_DEMO_DIR));
    // The empty name stands for the demo folder itself. Each pass copies plain files only, so the
    // sounds folder needs a pass of its own.
    for (const QString &folder : {QString(), QStringLiteral("sounds/")}) {
        QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("data/demo/") + folder));
        for (const QString &name : QDir(demo.filePath(folder)).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(folder + name), copy.filePath(QStringLiteral("data/demo/") + folder + name)));
    }
    // Runs the copy inside its own folder, so the relative ride.gif lands there. It is called
    // twice with the same arguments; only the module beside the program differs.
    auto record = [&copy] {
        QProcess program;
        program.setWorkingDirectory(copy.path());
        program.start(copy.filePath(QStringLiteral("FB-207")),
                      {QStringLiteral("--record"), QStringLiteral("ride.gif"), QStringLiteral("--route"),
                       QStringLiteral("12"), QStringLiteral("--to"), QStringLiteral("2"),
                       QStringLiteral("--no-title"), QStringLiteral("--interval"), QStringLiteral("0.5")});
        program.waitForFinished(60000);
        return std::pair{program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError())};
    };

    const auto [failed, why] = record();
    QCOMPARE(failed, 1);
    QVERIFY2(why.contains(QStringLiteral("録画の部品が読み込めません")), qPrintable(why));
    // The full path is expected, so that the user can see where the module should be.
    QVERIFY2(why.contains(copy.filePath(QStringLiteral("fb207-video.so"))), qPrintable(why));
    QVERIFY2(!why.contains(QStringLiteral(FB207_BUILD_DIR)), qPrintable(why));
    // A recording that cannot begin must not leave a file behind.
    QVERIFY(!QFile::exists(copy.filePath(QStringLiteral("ride.gif"))));

    // A link is enough: the module is found under the expected name beside the copy, though the
    // file itself stays in the build folder.
    QVERIFY(QFile::link(QStringLiteral(FB207_BUILD_DIR "/fb207-video.so"), copy.filePath(QStringLiteral("fb207-video.so"))));
    const auto [status, errors] = record();
    QVERIFY2(status == 0, qPrintable(errors));
    // The exit status alone does not show that pictures were written, so the file must also have a
    // size.
    QVERIFY(QFileInfo(copy.filePath(QStringLiteral("ride.gif"))).size() > 0);
}

// --snapshot over a picture already there, its new file written beside it but not put in
// its place (its temporary file gone at the rename): the old picture stays whole, nothing of
// ours is left in the folder, and the ride fails saying which file and why.
void TestCommandLine::snapshotWhoseCommitFailsKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("FB-207.in4"));
    // A helper program writes the settings for the demo folder; the snapshot is given them through
    // --settings.
    QCOMPARE(QProcess::execute(QStringLiteral(FB207_DEMOSETTINGS_PATH), {settings, QStringLiteral(FB207_DEMO_DIR)}), 0);
    const QString still = dir.filePath(QStringLiteral("still.png"));
    QFile old(still);
    // The text is 15 bytes long, so a short write fails here.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the old picture") == 15);
    // Closing flushes the old picture to the file before the snapshot is taken.
    old.close();

    const CommandLine line = parseCommandLine({QStringLiteral("--snapshot"), still, QStringLiteral("--route"),
                                               QStringLiteral("12"), QStringLiteral("--stop"), QStringLiteral("2"),
                                               QStringLiteral("--settings"), settings});
    QCOMPARE(line.error, QString());
    int commits = 0;
    // Called with the target's path just before the new file is put in its place. Removing the
    // temporary file at that moment makes the rename fail.
    setFileSetBeforeCommit([&](const QString &path) {
        ++commits;
        QCOMPARE(path, still);
        // Hidden files are listed too, and isFileSetTemporary() picks out the one to remove, so
        // the settings and the old picture are left alone.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (isFileSetTemporary(name))
                QVERIFY(QFile::remove(dir.filePath(name)));
    });
    // Runs in this process, not in a child, because the hook set above exists only here.
    const auto [status, said] = withStandardError([&] { return snapshotRide(line.options); });
    // The hook refers to locals of this test, so it is taken out before any check that could
    // return early. The second snapshot below also needs it gone.
    setFileSetBeforeCommit({});

    // One picture means one commit, and a failed one is not tried again.
    QCOMPARE(commits, 1);
    QCOMPARE(status, 1);
    // All three places marked %1 are filled by the one arg() call. The system's text is that for a
    // missing file, as the temporary file was gone at the rename.
    QCOMPARE(said, QStringLiteral("「%1」に書き込めません / cannot write %1\n%1: 書けません（No such file or directory）。\n")
                       .arg(still));
    QCOMPARE(readAll(still), QByteArray("the old picture"));
    // Only names containing "still" are kept, which leaves the settings file out of the
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).filter(QStringLiteral("still")),
             QStringList{"still.png"});

    // The same snapshot with nothing in its way replaces the old picture.
    const auto [written, none] = withStandardError([&] { return snapshotRide(line.options); });
    QCOMPARE(written, 0);
    // The first four bytes of any PNG file. The escape ends before the P, which is not a
    // hexadecimal digit.
    QVERIFY(readAll(still).startsWith("\x89PNG"));
}

// The text to read goes to line.text, while a route given with it goes to the same option as for a
// ride.
void TestCommandLine::readsReading_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("route");
    QTest::newRow("text alone") << QStringList{"--reading", "次は、母恋です。"} << "次は、母恋です。" << "";
    // The route may stand before --reading, so whether the options fit together cannot depend on
    // their order.
    QTest::newRow("with a route") << QStringList{"--route=310", "--reading=母恋"} << "母恋" << "310";
    // As with --record, the next argument is taken as the value whatever it looks like.
    QTest::newRow("a text that looks like an option") << QStringList{"--reading", "--x"} << "--x" << "";
}

void TestCommandLine::readsReading()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QFETCH(QString, route);
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.error, QString());
    QCOMPARE(int(line.mode), int(CommandLine::Mode::Reading));
    QCOMPARE(line.text, text);
    // Empty when no route was given, which is allowed for a reading.
    QCOMPARE(line.options.route, route);
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
