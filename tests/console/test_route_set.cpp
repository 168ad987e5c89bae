/*
 * Runs setRoute on real fare files in a temporary folder and checks the three places where its
 * effects show: the loaded table in DataIo, the ordered calls on the hooks, and the messages and
 * sleeps recorded by the scripted host. Most route tests write a .hy3 file, enter a route and
 * section as keypad text, then read those records back. A refused route must leave one message and
 * the earlier table untouched. The remaining tests call the entry helpers, the file writer and
 * DataIo's bounds checks directly.
 */
#include "console/RouteSet.h"
#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "platform/AppError.h"
#include "platform/FolderText.h"
#include "settings/SettingsStore.h"

#include "ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>
#include <QtEndian>

namespace {

// Records what a route set drives, in order, as short lines.
class RecordingHooks final : public RouteSetHooks
{
public:
    void playSnd(const QString &path, const QString &tag, bool wait, int pauseMs) override
    {
        // The flag prints as 0 or 1, so a sound that is not waited for reads "playSnd keito.wav S1
        // 0 0".
        log << QStringLiteral("playSnd %1 %2 %3 %4").arg(path, tag).arg(wait).arg(pauseMs);
    }
    void loadTapeData(const QString &folder, const QString &routeNumber) override
    {
        log << QStringLiteral("loadTapeData %1 %2").arg(folder, routeNumber);
    }
    void adoptTapeData() override { log << QStringLiteral("adoptTapeData"); }
    void loadRouteDescription(const QString &, const QString &routeNumber) override
    {
        log << QStringLiteral("loadRouteDescription ") + routeNumber;
    }
    void setChimei(const QString &text) override { log << QStringLiteral("setChimei ") + text; }
    void lightCells() override { log << QStringLiteral("lightCells"); }
    void zeroCells() override { log << QStringLiteral("zeroCells"); }
    void lampTest(bool running) override { log << QStringLiteral("lampTest %1").arg(running); }
    void enableStepping() override { log << QStringLiteral("enableStepping"); }
    void setKeitoSetDate(const QString &date) override { log << QStringLiteral("keitoSetDate ") + date; }
    void dispData(int row) override { log << QStringLiteral("dispData %1").arg(row); }

    QStringList log;
};

// A route of `count` stops named 停留所1.. with ticket numbers 1.. and Col(k) = 100 * row + k.
std::vector<FareRow> makeStops(int count, const QString &namePrefix = QStringLiteral("停留所"))
{
    // Each cell's value tells its place: row 10, column 150 holds 1150. Row 300 starts at 30000,
    // which still fits a qint16; from row 328 on, 100 * r would pass 32767 and wrap.
    std::vector<FareRow> stops(static_cast<size_t>(count));
    for (int r = 1; r <= count; ++r) {
        FareRow &row = stops[size_t(r - 1)];
        row.Chimei = namePrefix + QString::number(r);
        row.SeiriNum = qint16(r);
        for (int k = 1; k <= kFareColumns; ++k)
            row.Col[size_t(k - 1)] = qint16(100 * r + k);
    }
    return stops;
}

QByteArray countOnly(qint16 count)
{
    // The file's leading count with no records behind it: 302 becomes the bytes 2E 01. A refusal
    // of such a file has to come from the count alone.
    QByteArray bytes(2, '\0');
    qToLittleEndian<qint16>(count, bytes.data());
    return bytes;
}

} // namespace

class TestRouteSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and each data row, so no row finds a
    // fare file left by another.
    void init();
    void cleanup();

    void separators();
    void entries();
    void loadsTheStartSection();
    void driveOrder();
    void refusals_data();
    void refusals();
    void previousRouteSurvivesRefusal();
    void keitoSetDateByMode();
    void fileLayout();
    void setFareItemBounds();

private:
    void writeFile(const QString &name, const QByteArray &bytes);
    bool setRouteFromKeypad(const QString &route, const QString &section);

    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PlainSettingsStore> m_settings;
    DataIo m_data;
    RecordingHooks m_hooks;
};

void TestRouteSet::init()
{
    m_host = std::make_unique<ScriptedHost>();
    m_dir = std::make_unique<QTemporaryDir>();
    // The fixed date is what the hooks later report as 12-18-2026, whatever day the tests run.
    m_settings = std::make_unique<PlainSettingsStore>(QDate(2026, 12, 18));
    m_settings->setText(Setting::FareDataDir, m_dir->path());
    m_settings->setText(Setting::SndKeitoFile, QStringLiteral("keito.wav"));
    // These two are plain members that live as long as the test object, so they are overwritten to
    // shed the previous test's table and log.
    m_data = DataIo();
    m_hooks = RecordingHooks();
}

void TestRouteSet::cleanup()
{
    // The assignment in init() would build the new host before destroying the old one. Resetting
    // here keeps two from existing at once, which matters because setRoute finds the host without
    // being passed it.
    m_host.reset();
}

void TestRouteSet::writeFile(const QString &name, const QByteArray &bytes)
{
    // The file closes when this local goes out of scope, so the bytes are on disk before the
    // caller sets the route.
    QFile file(m_dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool TestRouteSet::setRouteFromKeypad(const QString &route, const QString &section)
{
    return setRoute(entryFromKeypad(route, section), m_data, *m_settings, m_hooks);
}

void TestRouteSet::separators()
{
    // An empty folder stays empty, since adding a separator would turn it into the root folder. A
    // trailing backslash counts as a separator too.
    QCOMPARE(withTrailingSeparator(QString()), QString());
    QCOMPARE(withTrailingSeparator(QStringLiteral("/data/fare")), QStringLiteral("/data/fare/"));
    QCOMPARE(withTrailingSeparator(QStringLiteral("/data/fare/")), QStringLiteral("/data/fare/"));
    QCOMPARE(withTrailingSeparator(QStringLiteral("D:\\fare\\")), QStringLiteral("D:\\fare\\"));
}

void TestRouteSet::entries()
{
    // Each list position gives one digit and -1 gives none, so {-1, -1, 3, -1, 5} reads as 35.
    // Leading zeros stay in the route number. The section is a number, and clampKukan brings it
    // into 1 to 300: 0 and empty text become 1, 999 becomes 300.
    const RouteEntry lists = entryFromLists({0, 0, 0, 1, 2}, {0, 0, 0});
    QCOMPARE(lists.keitoNo, QStringLiteral("00012"));
    QCOMPARE(clampKukan(lists.kukan), 1);
    const RouteEntry partial = entryFromLists({-1, -1, 3, -1, 5}, {-1, 2, -1});
    QCOMPARE(partial.keitoNo, QStringLiteral("35"));
    QCOMPARE(partial.kukan, 2);
    QCOMPARE(clampKukan(entryFromKeypad("12", "999").kukan), 300);
    QCOMPARE(clampKukan(entryFromKeypad("12", "").kukan), 1);
}

void TestRouteSet::loadsTheStartSection()
{
    writeFile("12.hy3", Hy3File::write(makeStops(10)));
    QVERIFY(setRouteFromKeypad("12", "5"));
    QCOMPARE(m_data.KeitoNo, QStringLiteral("12"));
    QCOMPARE(m_data.Kukan, qint16(5));
    QCOMPARE(m_data.DataCount, qint16(10));
    // CurIndex counts from 0 while sections and rows count from 1, so section 5 gives 4.
    QCOMPARE(m_data.CurIndex, qint16(4));
    QCOMPARE(m_data.row(5).Chimei, QStringLiteral("停留所5"));
    QCOMPARE(m_data.row(10).col(150), qint16(1150));
    // Rows past the file's count stay empty.
    QCOMPARE(m_data.row(11).Chimei, QString());
    QVERIFY(m_host->messages.isEmpty());
    QCOMPARE(m_hooks.log.last(), QStringLiteral("dispData 5"));
}

void TestRouteSet::driveOrder()
{
    writeFile("12.hy3", Hy3File::write(makeStops(3)));
    m_settings->setText(Setting::TapeDataDir, QStringLiteral("/tape"));
    // The lists give route 00012, yet the file opened is 12.hy3 and the hooks see 12, so leading
    // zeros are dropped for file lookup. Section 000 becomes 1, hence the final dispData 1.
    QVERIFY(setRoute(entryFromLists({0, 0, 0, 1, 2}, {0, 0, 0}), m_data, *m_settings, m_hooks));
    // The sound is requested first, before loading. The stops are displayed last, after the lamp
    // test has gone on and off and the cells have been zeroed. The tape folder gains its trailing
    // separator on the way.
    const QStringList expected{
        "playSnd keito.wav S1 0 0",
        "loadTapeData /tape/ 12",
        "loadRouteDescription 12",
        "adoptTapeData",
        "setChimei 系統選別中",
        "lightCells",
        "lampTest 1",
        "lampTest 0",
        "zeroCells",
        "enableStepping",
        "keitoSetDate 12-18-2026",
        "dispData 1",
    };
    QCOMPARE(m_hooks.log, expected);
    // The lamp test paints once, then blocks for three seconds on the host's clock.
    QCOMPARE(m_host->sleeps, QList<int>{3000});
    QCOMPARE(m_host->doEventsCalls, 1);
}

void TestRouteSet::refusals_data()
{
    // Two contents are markers rather than file bytes: "-" points the settings at a folder that
    // does not exist, and "fifo" makes a named pipe. {dir} stands for the temporary folder, which
    // init() creates only after this table is built.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    const QString sectionMessage = RouteSetMessages::kSectionTooLarge;
    QTest::newRow("missing file") << QByteArray() << "12" << "1"
                                  << QStringLiteral("指定した系統のデータがありません...\r\n  ファイル：{dir}/12.hy3");
    QTest::newRow("missing folder") << QByteArray("-") << "12" << "1"
                                    << QStringLiteral("運賃データのフォルダー「{dir}/gone/」がありません。");
    // Opening a pipe for reading blocks until a writer appears, and none does here, so the file
    // type has to be checked before the open.
    QTest::newRow("a FIFO") << QByteArray("fifo") << "12" << "1"
                            << QStringLiteral("運賃データ「{dir}/12.hy3」は通常のファイルではありません。");
    QTest::newRow("count 0") << countOnly(0) << "12" << "1" << RouteSetMessages::kZeroCount;
    // The count of 0 is reported even though section 999 would be refused too, which fixes the
    // order of the two checks.
    QTest::newRow("count 0 beats the section") << countOnly(0) << "12" << "999"
                                              << RouteSetMessages::kZeroCount;
    // The section must be below the count, so a file with one stop has no valid section. In the
    // same way 10 of 10 is refused, and 999 is first clamped to 300, then refused against 300
    // records.
    QTest::newRow("one record") << Hy3File::write(makeStops(1)) << "12" << "1" << sectionMessage;
    QTest::newRow("section = count") << Hy3File::write(makeStops(10)) << "12" << "10" << sectionMessage;
    QTest::newRow("999 on 300 records") << Hy3File::write(makeStops(300)) << "12" << "999"
                                        << sectionMessage;
    // A negative count has no message of its own: section 1 is not below -5, so the section rule
    // refuses it.
    QTest::newRow("negative count") << countOnly(-5) << "12" << "1" << sectionMessage;
    QTest::newRow("more than 301") << countOnly(302) << "12" << "1"
                                   << QStringLiteral("運賃データ「12.hy3」の停留所の数 302 は多すぎます（301 まで）。");
    // A four-character name takes 8 bytes, so each record is 304 + 8 = 312. The cut leaves the
    // count, three whole records and 100 bytes of the fourth, which is the one the message names.
    QTest::newRow("shorter than its count")
        << Hy3File::write(makeStops(5)).left(2 + 3 * 312 + 100) << "12" << "1"
        << QStringLiteral("運賃データ「12.hy3」が途中で終わっています（5 件のうち 4 件目が欠けています）。");
    // One byte is too short for the two-byte count. An empty array could not be used here, as it
    // means that no file is written.
    QTest::newRow("empty file") << QByteArray("\x01", 1) << "12" << "1"
                                << QStringLiteral("運賃データ「12.hy3」にデータの数がありません（ファイルが空か短すぎます）。");
}

void TestRouteSet::refusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(QString, message);
    if (content == "-")
        m_settings->setText(Setting::FareDataDir, m_dir->filePath(QStringLiteral("gone")));
    else if (content == "fifo")
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {m_dir->filePath(QStringLiteral("12.hy3"))}), 0);
    else if (!content.isEmpty())
        writeFile("12.hy3", content);
    QVERIFY(!setRouteFromKeypad(route, section));
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].text, QString(message).replace(QStringLiteral("{dir}"), m_dir->path()));
    QCOMPARE(m_host->messages[0].buttons, Host::Buttons::Ok);
    QCOMPARE(m_host->messages[0].icon, Host::Icon::None);
    // The route-set sound was asked for before the file was read, and nothing else ran.
    QCOMPARE(m_hooks.log.first(), QStringLiteral("playSnd keito.wav S1 0 0"));
    QVERIFY(!m_hooks.log.last().startsWith(QStringLiteral("dispData")));
    // No sleep means that the three-second lamp test was never reached.
    QVERIFY(m_host->sleeps.isEmpty());
}

void TestRouteSet::previousRouteSurvivesRefusal()
{
    writeFile("12.hy3", Hy3File::write(makeStops(10)));
    // Records with three-character names take 310 bytes, so 400 bytes hold the first record whole
    // and 88 bytes of the second. Had loading written straight into m_data, row 1 would now carry
    // the 別線 name.
    writeFile("7.hy3", Hy3File::write(makeStops(5, QStringLiteral("別線"))).left(400));
    QVERIFY(setRouteFromKeypad("012", "3"));
    QVERIFY(!setRouteFromKeypad("7", "2"));
    QVERIFY(!setRouteFromKeypad("99", "1"));
    QVERIFY(!setRouteFromKeypad("12", "10"));
    // KeitoNo keeps the text as typed, with its leading zero, although 12.hy3 was the file opened.
    QCOMPARE(m_data.KeitoNo, QStringLiteral("012"));
    QCOMPARE(m_data.Kukan, qint16(3));
    QCOMPARE(m_data.DataCount, qint16(10));
    QCOMPARE(m_data.CurIndex, qint16(2));
    QCOMPARE(m_data.row(1).Chimei, QStringLiteral("停留所1"));
}

void TestRouteSet::keitoSetDateByMode()
{
    writeFile("12.hy3", Hy3File::write(makeStops(3)));
    // In these settings -1 is on and 0 is off, and the test leaves one of the modes it sets on at
    // a time. The route mode reports the settings store's date as month-day-year; the fixed mode
    // passes its text through unchanged, slashes included.
    m_settings->setNumber(Setting::DateModePrint, 0);
    m_settings->setNumber(Setting::DateModeKeito, -1);
    QVERIFY(setRouteFromKeypad("12", "1"));
    QVERIFY(m_hooks.log.contains(QStringLiteral("keitoSetDate 12-18-2026")));

    m_settings->setNumber(Setting::DateModeKeito, 0);
    m_settings->setNumber(Setting::DateModeFixed, -1);
    m_settings->setText(Setting::FixedDate, QStringLiteral("2027/04/01"));
    QVERIFY(setRouteFromKeypad("12", "1"));
    // The log still holds the lines of the first route set. The two dates are written differently,
    // so this can only match the second.
    QVERIFY(m_hooks.log.contains(QStringLiteral("keitoSetDate 2027/04/01")));
}

void TestRouteSet::fileLayout()
{
    // Two stops with 4-byte names: 2 + 2 * (304 + 4) bytes.
    std::vector<FareRow> stops(2);
    stops[0].Chimei = QStringLiteral("駅前");
    stops[1].Chimei = QStringLiteral("本町");
    stops[1].SeiriNum = -2;
    stops[1].Col[149] = -32768;
    const QByteArray bytes = Hy3File::write(stops);
    QCOMPARE(bytes.size(), 618);
    // The count 2, then the name's length in bytes, 4, both little-endian. The explicit size is
    // needed because the literal contains zero bytes.
    QCOMPARE(bytes.left(4), QByteArray("\x02\x00\x04\x00", 4));
    // 駅前 in Shift-JIS, two bytes a character.
    QCOMPARE(bytes.mid(4, 4), QByteArray("\x89\x77\x91\x4f"));

    // A name of length 0 reads as empty text and the next field follows at once.
    stops[0].Chimei.clear();
    writeFile("3.hy3", Hy3File::write(stops));
    QVERIFY(setRouteFromKeypad("3", "1"));
    QCOMPARE(m_data.row(1).Chimei, QString());
    QCOMPARE(m_data.row(2).Chimei, QStringLiteral("本町"));
    QCOMPARE(m_data.row(2).SeiriNum, qint16(-2));
    QCOMPARE(m_data.row(2).col(150), qint16(-32768));
}

void TestRouteSet::setFareItemBounds()
{
    DataIo data;
    // Items count from 1, with the name first and the fares from item 3, so item 152 is fare
    // column 150. Row 301 and item 152 are the last valid ones.
    data.SetFareItem(301, 152, 7);
    QCOMPARE(data.row(301).col(150), qint16(7));
    data.SetFareItem(1, 1, QStringLiteral("終点"));
    QCOMPARE(data.row(1).Chimei, QStringLiteral("終点"));
    // Each pair is one step outside the table on one side, with the other index valid.
    for (auto [row, col] : {std::pair{0, 1}, {302, 1}, {1, 0}, {1, 153}}) {
        try {
            data.SetFareItem(row, col, 1);
            QFAIL("no error for an item outside the table");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), int(AppError::SubscriptOutOfRange));
        }
    }
    // 40000 does not fit a qint16, so it must be rejected rather than wrapped to a negative fare.
    QVERIFY_THROWS_EXCEPTION(AppError, data.SetFareItem(1, 3, 40000));

    FareRow stop;
    stop.Chimei = QStringLiteral("本町");
    stop.SeiriNum = 12;
    stop.Col[149] = -5;
    data.setRow(301, stop);
    QCOMPARE(data.row(301), stop);
    for (int row : {0, 302}) {
        try {
            data.setRow(row, stop);
            QFAIL("no error for a row outside the table");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), int(AppError::SubscriptOutOfRange));
        }
    }
    // Row 1 holds 終点 and row 301 holds -5 by now, so the clearing is checked at both ends of the
    // table.
    data.ClearFareTable();
    QCOMPARE(data.row(1).Chimei, QString());
    QCOMPARE(data.row(301).col(150), qint16(0));
}

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestRouteSet)
#include "test_route_set.moc"
