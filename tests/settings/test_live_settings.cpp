// The program's settings store on its own, with no options dialog and no window: the
// rules a setting keeps, what it tells of a change, the settings file's transfer into it,
// and a reader reading it.
#include "console/BoardRefresh.h"
#include "fare/DataIo.h"
#include "platform/AppError.h"
#include "settings/LiveSettings.h"

#include "ScriptedHost.h"

#include <QSignalSpy>
#include <QTest>

using Writes = QList<int>; // pairs: setting, value

// Qt Test fills a table from a slot ending in _data and then runs the slot of the same name once
// per row. Every test here builds its own LiveSettings on the stack, so no value or signal passes
// from one test to the next.
class TestLiveSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedValues_data();
    void refusedValues();
    void oneOptionOfAGroup_data();
    void oneOptionOfAGroup();
    void changesAreTold();
    void transferInOrder();
    void transferStopsAtARefusedValue();
    void cellsTheBoardNoLongerHas();
    void readersReadTheStore();

private:
    ScriptedHost m_host;
};

namespace {

// The store and startupOptionRecord are given the same day, so a record differs from the store
// only in the fields a test edits. The signal count in transferInOrder rests on that.
const QDate kToday(2026, 12, 18);

} // namespace

// Limits are tried from both sides: the last value taken and the first one refused. Values are
// indices from 0, so "cell 60 of 60" is 59.
void TestLiveSettings::refusedValues_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cells"); // of the board in use
    QTest::addColumn<bool>("refused");
    // An accepted value must differ from the start-up value, because refusedValues expects exactly
    // one signal. This setting starts at 0.
    QTest::newRow("numbering 11") << int(Setting::SeiriNumStyle) << 11 << 60 << false;
    QTest::newRow("numbering 12") << int(Setting::SeiriNumStyle) << 12 << 60 << true;
    QTest::newRow("numbering none") << int(Setting::SeiriNumStyle) << -1 << 60 << false;
    QTest::newRow("numbering -2") << int(Setting::SeiriNumStyle) << -2 << 60 << true;
    QTest::newRow("cell 60 of 60") << int(Setting::InfoKeitoCell) << 59 << 60 << false;
    QTest::newRow("cell 61 of 60") << int(Setting::InfoKeitoCell) << 60 << 60 << true;
    // The value 60, refused above on 60 cells, passes on 90, so the limit has to follow the board
    // and cannot be a constant.
    QTest::newRow("cell 61 of 90") << int(Setting::InfoStopOrderCell) << 60 << 90 << false;
    QTest::newRow("cell 91 of 90") << int(Setting::InfoColumnCell) << 90 << 90 << true;
    // Columns end at index 149 although the board has only 60 cells: their limit does not depend
    // on the board.
    QTest::newRow("column 150") << int(Setting::InfoColumnNo) << 149 << 60 << false;
    QTest::newRow("column 151") << int(Setting::StepSndColumn) << 150 << 60 << true;
    QTest::newRow("last font") << int(Setting::ChimeiFontMode) << 4 << 60 << false;
    QTest::newRow("font 5") << int(Setting::ChimeiFontMode) << 5 << 60 << true;
    QTest::newRow("check state 2") << int(Setting::ChimeiBold) << 2 << 60 << true;
    QTest::newRow("check state -1") << int(Setting::UseSeiriPrev) << -1 << 60 << true;
    // Bits above the low 24 are set on purpose: a colour is kept as given, with no range check and
    // no masking.
    QTest::newRow("any colour") << int(Setting::DegitLitColor) << 0x12345678 << 60 << false;
}

// One body serves both outcomes. If nothing is thrown for a bad value, the check after setNumber
// fails; if a good value throws, the first check in the handler fails.
void TestLiveSettings::refusedValues()
{
    QFETCH(int, setting);
    QFETCH(int, value);
    QFETCH(int, cells);
    QFETCH(bool, refused);
    LiveSettings settings(kToday, [cells] { return cells; });
    const Setting id = Setting(setting);
    const qint32 before = settings.number(id);
    QSignalSpy told(&settings, &LiveSettings::changed);
    try {
        settings.setNumber(id, value);
        QVERIFY(!refused);
        QCOMPARE(settings.number(id), value);
        QCOMPARE(told.size(), 1);
    } catch (const AppError &error) {
        QVERIFY(refused);
        QCOMPARE(error.number(), 380);
        // The message must name the setting that was refused; the whole text is printed when it
        // does not.
        QVERIFY2(error.description().contains(QLatin1String(fieldInfo(id).name)), qPrintable(error.description()));
        QCOMPARE(settings.number(id), before);
        // A refused value must not be announced, so the check has to come before the signal.
        QCOMPARE(told.size(), 0);
    }
}

void TestLiveSettings::oneOptionOfAGroup_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<Writes>("expected"); // pairs: setting, value afterwards
    // A selected option is stored as -1 and a deselected one as 0.
    const int selected = -1;
    // PanelOffBuiltin is listed though it is not written: it belongs to another group and must
    // keep its selection.
    QTest::newRow("pictures one by one")
        << Writes{int(Setting::PanelEach), selected}
        << Writes{int(Setting::PanelAuto), 0, int(Setting::PanelEach), selected,
                  int(Setting::PanelOffBuiltin), selected};
    QTest::newRow("fixed date of three")
        << Writes{int(Setting::DateModeFixed), selected}
        << Writes{int(Setting::DateModePrint), 0, int(Setting::DateModeKeito), 0, int(Setting::DateModeFixed), selected};
    // Deselecting leaves the group with none selected.
    QTest::newRow("deselected") << Writes{int(Setting::StepSndAsync), 0}
                                << Writes{int(Setting::StepSndSync), 0, int(Setting::StepSndAsync), 0};
    // Any value but 0 selects, and is kept as -1.
    QTest::newRow("selected by 1") << Writes{int(Setting::PreSndByFlag), 1}
                                   << Writes{int(Setting::PreSndAlways), 0, int(Setting::PreSndByFlag), selected};
    // The groups are apart: the sync choice of the step sound leaves the announcement's.
    QTest::newRow("groups apart") << Writes{int(Setting::StepSndSync), selected}
                                  << Writes{int(Setting::StepSndAsync), 0, int(Setting::PreSndSync), selected,
                                            int(Setting::PreSndAsync), 0};
}

void TestLiveSettings::oneOptionOfAGroup()
{
    QFETCH(Writes, writes);
    QFETCH(Writes, expected);
    LiveSettings settings(kToday);
    // The list is walked in pairs: with two entries the loop runs for i = 0 and stops at 2.
    // Writing one option may change others, so the results are read only after the last write.
    for (qsizetype i = 0; i + 1 < writes.size(); i += 2)
        settings.setNumber(Setting(writes[i]), writes[i + 1]);
    for (qsizetype i = 0; i + 1 < expected.size(); i += 2)
        QVERIFY2(settings.number(Setting(expected[i])) == expected[i + 1], fieldInfo(Setting(expected[i])).name);
}

void TestLiveSettings::changesAreTold()
{
    LiveSettings settings(kToday);
    QSignalSpy told(&settings, &LiveSettings::changed);
    // Returns the settings told since the last call, in signal order, and empties the spy. Each
    // comparison therefore sees only the writes just before it.
    const auto toldOf = [&told] {
        QList<Setting> ids;
        for (const QList<QVariant> &call : std::as_const(told))
            ids << call.at(0).value<Setting>();
        told.clear();
        return ids;
    };

    settings.setText(Setting::FareDataDir, QStringLiteral("/運賃"));
    QCOMPARE(toldOf(), QList<Setting>{Setting::FareDataDir});
    // The value held already changes nothing.
    settings.setText(Setting::FareDataDir, QStringLiteral("/運賃"));
    // This switch starts at 1, so this too writes a value already held.
    settings.setNumber(Setting::UseAutoSeiriNum, 1);
    QCOMPARE(toldOf(), QList<Setting>());
    // An option selected tells of the one it deselected too.
    settings.setNumber(Setting::PanelEach, -1);
    // Order counts: the deselected option is told first. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(toldOf(), (QList<Setting>{Setting::PanelAuto, Setting::PanelEach}));
    // The console's and the board's sections are the windows' own: no one is told.
    settings.setNumber(Setting::ScrollSpeed, 7);
    QCOMPARE(settings.number(Setting::ScrollSpeed), 7);
    QCOMPARE(toldOf(), QList<Setting>());
}

void TestLiveSettings::transferInOrder()
{
    LiveSettings settings(kToday);
    // The record starts out equal to the store, so the five fields edited below are the only
    // differences.
    SettingsRecord file = startupOptionRecord(kToday);
    file.OptionPanel.PanelFileOn2 = QStringLiteral("/パネル/on2.bmp");
    file.OptionDegit.DegitBackColor = 0x101010;
    // Both options are edited so that the record is consistent; they make up two of the five
    // changes counted at the end.
    file.OptionSound.StepSndByColumn = -1;
    file.OptionSound.StepSndAlways = 0;
    file.OptionSeiriken.FixedDate = QStringLiteral("2025/01/31");
    QSignalSpy told(&settings, &LiveSettings::changed);
    // Counted rather than flagged, so that a second call of the hook would show.
    int afterPanel = 0;
    settings.takeOptions(file, [&] {
        // Section 2 is in, section 3 not yet.
        ++afterPanel;
        QCOMPARE(settings.text(Setting::PanelFileOn2), QStringLiteral("/パネル/on2.bmp"));
        // 0x808080 is still the start-up colour here. A failing comparison leaves only this
        // lambda, though the test is marked as failed.
        QCOMPARE(settings.number(Setting::DegitBackColor), 0x808080);
    });
    QCOMPARE(afterPanel, 1);
    QCOMPARE(settings.number(Setting::DegitBackColor), 0x101010);
    QVERIFY(settings.isSelected(Setting::StepSndByColumn) && !settings.isSelected(Setting::StepSndAlways));
    QCOMPARE(settings.text(Setting::FixedDate), QStringLiteral("2025/01/31"));
    // The five settings that took another value, each told once.
    QCOMPARE(told.size(), 5);
}

void TestLiveSettings::transferStopsAtARefusedValue()
{
    LiveSettings settings(kToday);
    SettingsRecord file = startupOptionRecord(kToday);
    // The edits lie on both sides of the refused numbering: the folder and the colour come before
    // it in the transfer, the zero padding and the bold switch after it.
    file.OptionPath.FareDataDir = QStringLiteral("/新しい");
    file.OptionPanel.SeiriNumColorOn1 = 0x0000FF;
    file.OptionPanel.SeiriNumStyle = 12; // one past the last scheme
    file.OptionPanel.SeiriNumZeroPad = 1;
    file.OptionChimei.ChimeiBold = 1;
    bool afterPanel = false;
    // The transfer is not undone on failure: it passes the exception on and leaves the store
    // partly filled.
    QVERIFY_THROWS_EXCEPTION(AppError, settings.takeOptions(file, [&afterPanel] { afterPanel = true; }));
    // What came before the refused value is in place; what came after is not.
    QCOMPARE(settings.text(Setting::FareDataDir), QStringLiteral("/新しい"));
    QCOMPARE(settings.number(Setting::SeiriNumColorOn1), 0x0000FF);
    QCOMPARE(settings.number(Setting::SeiriNumStyle), 0);
    QCOMPARE(settings.number(Setting::SeiriNumZeroPad), 0);
    QCOMPARE(settings.number(Setting::ChimeiBold), 0);
    // The refused value lies in the panel section, so the hook that follows that section is not
    // reached.
    QVERIFY(!afterPanel);
}

void TestLiveSettings::cellsTheBoardNoLongerHas()
{
    int cells = 90;
    // Captured by reference, so assigning cells later changes the count the store is given.
    LiveSettings settings(kToday, [&cells] { return cells; });
    // Both cells exist on a board of 90. On one of 60 the last index is 59, so 79 falls away and
    // 59 just stays.
    settings.setNumber(Setting::InfoSeiriNumCell, 79);
    settings.setNumber(Setting::InfoKeitoCell, 59);
    settings.setNumber(Setting::InfoColumnNo, 120); // a column, not a cell
    // Created after the writes above, so it counts only what fitToCells changes.
    QSignalSpy told(&settings, &LiveSettings::changed);
    cells = 60;
    settings.fitToCells();
    // A cell that is gone becomes -1, none chosen, and is not moved to the last cell left.
    QCOMPARE(settings.number(Setting::InfoSeiriNumCell), -1);
    QCOMPARE(settings.number(Setting::InfoKeitoCell), 59);
    QCOMPARE(settings.number(Setting::InfoColumnNo), 120);
    QCOMPARE(told.size(), 1);
}

// The board refresh reads what was written into the store, with no dialog anywhere.
void TestLiveSettings::readersReadTheStore()
{
    DataIo data;
    data.SetFareItem(1, 1, QStringLiteral("駅前"));
    data.SetFareItem(1, 2, 1);
    data.SetFareItem(1, 3, 100);
    data.KeitoNo = QStringLiteral("310");
    data.Kukan = 1;
    data.DataCount = 1;
    LiveSettings settings(kToday);
    const ConsoleRefreshState console{QStringLiteral("12-18-2026"), false, -1};
    const QDateTime now(kToday, QTime(8, 0));
    const QVariant route(QStringLiteral("310"));
    // Checked before the switch is on, so that the last comparison cannot pass for another reason.
    QVERIFY(computeBoardRefresh(1, 60, data, settings, console, now).cells[2] != route);
    settings.setNumber(Setting::InfoKeitoOn, 1);
    // The stored cell is an index from 0 and matches cells[2] directly.
    settings.setNumber(Setting::InfoKeitoCell, 2);
    QCOMPARE(computeBoardRefresh(1, 60, data, settings, console, now).cells[2], route);
}

QTEST_GUILESS_MAIN(TestLiveSettings)
#include "test_live_settings.moc"
