// The command line by convention: "--opt value" and "--opt=value", "--" ending the options,
// an option given twice refused; every refusal says why.
#include "CommandLine.h"

#include <QProcess>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void outputLost_data();
    void outputLost();
};

void TestCommandLine::reads_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("read"); // out, route, scale (0: the file type's), stop, section of what was read
    const int record = int(CommandLine::Mode::Record), snapshot = int(CommandLine::Mode::Snapshot);
    QTest::newRow("spaces") << QStringList{"--snapshot", "x.png", "--route", "12", "--stop", "3"}
                            << snapshot << "x.png 12 0 3 1";
    QTest::newRow("equals") << QStringList{"--snapshot=x.png", "--route=12", "--stop=3", "--scale=2"}
                            << snapshot << "x.png 12 2 3 1";
    QTest::newRow("mixed") << QStringList{"--record=ride.mp4", "--route", "77", "--section=2"}
                           << record << "ride.mp4 77 0 1 2";
    QTest::newRow("a file name that looks like an option") << QStringList{"--record", "--x.mp4", "--route", "12"}
                                                          << record << "--x.mp4 12 0 1 1";
    QTest::newRow("nothing") << QStringList{} << int(CommandLine::Mode::Board) << "  0 1 1";
    QTest::newRow("help") << QStringList{"-h"} << int(CommandLine::Mode::Help) << "  0 1 1";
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
    QCOMPARE(line.error, QString());
    QCOMPARE(int(line.mode), mode);
    const RideOptions &o = line.options;
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5").arg(o.out, o.route).arg(o.scale).arg(o.stop).arg(o.section), read);
}

void TestCommandLine::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    const QStringList ride{"--record", "x.mp4", "--route", "12"};
    QTest::newRow("twice") << ride + QStringList{"--scale", "2", "--scale", "3"} << "--scale は一度だけです";
    QTest::newRow("twice, once with =") << ride + QStringList{"--scale=2", "--scale", "3"} << "--scale は一度だけです";
    QTest::newRow("--record twice") << QStringList{"--record", "a.mp4", "--record=b.mp4", "--route", "1"}
                                    << "--record は一度だけです";
    QTest::newRow("unknown") << ride + QStringList{"--fast"} << "unknown option: --fast";
    QTest::newRow("unknown with =") << ride + QStringList{"--fast=1"} << "unknown option: --fast";
    QTest::newRow("after --") << ride + QStringList{"--", "--scale", "2"} << "unknown option: --scale";
    QTest::newRow("a word") << ride + QStringList{"extra"} << "unknown option: extra";
    QTest::newRow("no value") << ride + QStringList{"--scale"} << "--scale の後に値が要ります";
    QTest::newRow("no file") << QStringList{"--route", "12", "--record"} << "--record の後にファイル名が要ります";
    QTest::newRow("both modes") << QStringList{"--record=a.mp4", "--snapshot=b.png", "--route=1"}
                                << "--record と --snapshot は一度に一つです";
    QTest::newRow("bad scale") << ride + QStringList{"--scale=4"} << "--scale は 1、2、3 のどれかです";
    QTest::newRow("ride option alone") << QStringList{"--route=12"} << "--route は --record か --snapshot と使います";
    QTest::newRow("not for a recording") << ride + QStringList{"--stop=2"} << "--stop はここでは使えません";
}

void TestCommandLine::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const CommandLine line = parseCommandLine(arguments);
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
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(FB207_PATH), {option});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("FB-207: 標準出力（/dev/full）に書けません（No space left on device）。\n"));
    QCOMPARE(program.exitCode(), 1);

    // The same output to a file that takes it succeeds.
    QProcess again;
    again.start(QStringLiteral(FB207_PATH), {option});
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(!again.readAllStandardOutput().isEmpty());
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
