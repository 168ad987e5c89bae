// What hy3tool says about itself: the usage, each command's help, and a wrong command line.
#include <QTemporaryDir>
#include <QTest>

#include "Hy3ToolRun.h"

// Runs hy3tool as a separate program and compares its exit status, standard output and standard
// error with fixed Japanese and English text. The table-driven tests take their rows from the
// matching _data slot, one run or more per row, and stop at a row's first failed check. The tests
// share only an empty working directory, so they can run in any order. Three exit statuses are
// told apart: 0 for help, 2 for a wrong command line, 1 for a feed that cannot be found.
class TestHy3ToolHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usageListsEveryCommand();
    void commandHelp_data();
    void commandHelp();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void doubleDashEndsTheOptions();

private:
    // Nothing is ever put in here, so the feeds and CSV files named in the rows do not exist. The
    // doubleDashEndsTheOptions test relies on that.
    QTemporaryDir m_dir;
};

void TestHy3ToolHelp::usageListsEveryCommand()
{
    const Hy3ToolRun run = runHy3tool({QStringLiteral("--help")}, m_dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Lines ending in \n must match to their end; the two gtfs ones are only beginnings, as more
    // options follow on the line.
    for (const char *line : {"  hy3tool pack IN.csv OUT.hy3\n", "  hy3tool unpack IN.hy3\n",
                             "  hy3tool check IN.hy3\n", "  hy3tool gtfs FEED --list [",
                             "  hy3tool gtfs FEED --route ROUTE_ID", "  hy3tool help [COMMAND]\n"})
        QVERIFY2(run.out.contains(QString::fromUtf8(line)), line);
    QVERIFY(run.out.contains(QStringLiteral("例 / examples:\n  hy3tool pack 12.csv 12.hy3\n")));
    // Only the output is compared here, so a wording change has to reach both spellings.
    QCOMPARE(runHy3tool({QStringLiteral("help")}, m_dir.path()).out, run.out);
}

void TestHy3ToolHelp::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("example");
    QTest::newRow("pack") << "pack" << QStringList{"IN.csv", "OUT.hy3"}
                          << "hy3tool pack 12.csv 12.hy3";
    QTest::newRow("unpack") << "unpack" << QStringList{"IN.hy3"} << "hy3tool unpack 12.hy3 > 12.csv";
    QTest::newRow("check") << "check" << QStringList{"IN.hy3"} << "hy3tool check 12.hy3";
    // An option that takes a value is listed with its placeholder, so renaming ROUTE_ID or KEITO
    // in the help fails this row.
    QTest::newRow("gtfs") << "gtfs"
                          << QStringList{"FEED", "--list", "--route ROUTE_ID", "--pattern N",
                                         "--trip TRIP_ID", "--number KEITO", "--out DIR", "--strict",
                                         "--date YYYYMMDD", "--service DAY", "--keep-platforms",
                                         "--without-fares", "--all", "--main", "--first N"}
                          << "hy3tool gtfs feed.zip --route 100310 --number 310 --out routes";
    // Help explains itself too: this row runs "help help" and then "help --help".
    QTest::newRow("help") << "help" << QStringList{"COMMAND"} << "hy3tool help gtfs";
}

// Every argument and option explained on a line of its own, and an example.
void TestHy3ToolHelp::commandHelp()
{
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QString, example);
    const Hy3ToolRun run = runHy3tool({QStringLiteral("help"), command}, m_dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.startsWith(QStringLiteral("使い方 / usage:\n  hy3tool ") + command));
    // The line break and two spaces before, and the space after, pin the argument to the start of
    // its own line: "--all" is not satisfied by a mention in mid-sentence or by a longer option
    // name.
    for (const QString &argument : arguments)
        QVERIFY2(run.out.contains(QStringLiteral("\n  ") + argument + u' '), qPrintable(argument));
    // Singular here; the general usage has "examples:", which would not match.
    QVERIFY(run.out.contains(QStringLiteral("例 / example:\n")));
    QVERIFY(run.out.contains(QStringLiteral("  ") + example + u'\n'));
    // "hy3tool COMMAND --help" says the same.
    QCOMPARE(runHy3tool({command, QStringLiteral("--help")}, m_dir.path()).out, run.out);
}

void TestHy3ToolHelp::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    // With no arguments there is no word to quote back, so a line of the usage is looked for
    // instead.
    QTest::newRow("nothing") << QStringList{} << "  hy3tool pack IN.csv OUT.hy3\n";
    QTest::newRow("bad option") << QStringList{"--bogus"} << "「--bogus」というコマンドはありません。";
    QTest::newRow("unknown help") << QStringList{"help", "nope"} << "「nope」というコマンドはありません。";
    QTest::newRow("pack, one file") << QStringList{"pack", "a.csv"} << "hy3tool help pack\n";
    QTest::newRow("gtfs, bad option") << QStringList{"gtfs", "feed", "--bogus"}
                                      << "hy3tool gtfs: 「--bogus」は分かりません。";
    QTest::newRow("gtfs, no route") << QStringList{"gtfs", "feed", "--number", "1"} << "hy3tool help gtfs\n";
    // The two spellings, "--route a" and "--route=b", count as the same option. Number and folder
    // are given so that the repetition is the only mistake.
    QTest::newRow("gtfs, an option twice") << QStringList{"gtfs", "feed", "--route", "a", "--route=b", "--number=1", "--out=o"}
                                           << "hy3tool gtfs: --route は一度だけ指定できます。";
    // 0 is the nearest value below the range, which starts at 1.
    QTest::newRow("gtfs, a value after =") << QStringList{"gtfs", "feed", "--list", "--pattern=0"}
                                           << "hy3tool gtfs: --pattern「0」は 1 以上の番号ではありません。";
    QTest::newRow("gtfs, no value") << QStringList{"gtfs", "feed", "--out"} << "hy3tool gtfs: --out の後に値がありません。";
    QTest::newRow("gtfs, two feeds") << QStringList{"gtfs", "a", "b", "--list"} << "hy3tool gtfs: 「b」は分かりません。";
    // The day of the trips: one of two ways, each with a value it knows.
    QTest::newRow("gtfs, a date and a service") << QStringList{"gtfs", "feed", "--list", "--date", "20270104", "--service", "weekday"}
                                                << "hy3tool gtfs: --date と --service は一緒に使えません。";
    // In turn: month 13, 30 February, dashes, six digits, nine digits. The first two have the
    // right shape, so counting eight digits is not enough to pass.
    for (const char *date : {"20271301", "20270230", "2027-01-04", "270104", "202701041"})
        QTest::newRow(qPrintable(QStringLiteral("gtfs, date %1").arg(date)))
            << QStringList{"gtfs", "feed", "--all", "--out", "o", "--date", date}
            << QStringLiteral("hy3tool gtfs: --date「%1」は YYYYMMDD の日付ではありません。").arg(date);
    QTest::newRow("gtfs, service sunday") << QStringList{"gtfs", "feed", "--route=R", "--number=1", "--out=o", "--service=sunday"}
                                          << "hy3tool gtfs: --service「sunday」は weekday・saturday・holiday のどれでもありません。";
    QTest::newRow("gtfs, service without a value") << QStringList{"gtfs", "feed", "--list", "--service"}
                                                   << "hy3tool gtfs: --service の後に値がありません。";
    QTest::newRow("gtfs, main without all") << QStringList{"gtfs", "feed", "--route", "R", "--number", "1", "--out", "o", "--main"}
                                            << "hy3tool gtfs: --main は --all と一緒に使います。";
    // --main is allowed beside --all, which leaves --route as the one conflict; the message still
    // names all four options.
    QTest::newRow("gtfs, all with a route") << QStringList{"gtfs", "feed", "--all", "--main", "--out", "o", "--route", "R"}
                                            << "hy3tool gtfs: --all は --route・--number・--pattern・--trip と一緒に使えません。";
    QTest::newRow("gtfs, all without out") << QStringList{"gtfs", "feed", "--all", "--without-fares"}
                                           << "hy3tool gtfs: --all には --out を指定してください。";
}

// The mistake and the usage go to standard error; the exit status is 2.
void TestHy3ToolHelp::wrongCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    const Hy3ToolRun run = runHy3tool(args, m_dir.path());
    // The feeds named do not exist, which alone would give 1, so 2 shows that the command line's
    // mistake was the one reported.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // A search, not an exact comparison, because the usage shares standard error with the message.
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("使い方 / usage:\n  hy3tool ")));
}

// After --, a name that looks like an option is the feed's.
void TestHy3ToolHelp::doubleDashEndsTheOptions()
{
    const Hy3ToolRun run = runHy3tool({"gtfs", "--list", "--", "--weird"}, m_dir.path());
    QCOMPARE(run.exitCode, 1);
    // The exact match also shows that no usage follows: the command line was right, and only the
    // feed is missing.
    QCOMPARE(run.err, QStringLiteral("--weird: フィードのフォルダーも .zip ファイルもありません。\n"));
}

QTEST_GUILESS_MAIN(TestHy3ToolHelp)
#include "test_hy3tool_help.moc"
