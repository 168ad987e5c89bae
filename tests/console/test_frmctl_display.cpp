// The console tells the board what to show through BoardDisplay alone: a stand-in display
// takes a whole ride (route set, steps, late night, 表示消去, the backlight) and sees what the
// board would, the next stops named from the route's description.
#include "ScriptedHost.h"

#include "board/BoardDisplay.h"
#include "board/Forms.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"
#include "settings/SettingsStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes down what it is told, one short line a call, the ones of interest here.
class RecordingDisplay final : public BoardDisplay
{
public:
    const BoardModel &model() const override { return m_model; }
    QWidget &boardWindow() override { return m_window; }
    QMenu *modelMenu() const override { return nullptr; }
    void showRoute(const BoardRoute &route) override { this->route = route; }
    // One line holds the row, the first cell and the next stops as name(English)fare, such as
    // 駅前(Station)21. An absent first cell prints as empty text and a missing English name as empty
    // brackets, so both stay visible in the log.
    void showRefresh(const BoardRefresh &refresh) override
    {
        QStringList next;
        for (const BoardStop &stop : refresh.nextStops)
            next << QStringLiteral("%1(%2)%3").arg(stop.name, stop.names.value(QStringLiteral("en"))).arg(*stop.fare);
        log << QStringLiteral("refresh %1 cell1=%2 next=%3")
                   .arg(refresh.row)
                   .arg(refresh.cells.at(0).value_or(QVariant()).toString(), next.join(u','));
    }
    void showStopName(const QString &name) override { log << QStringLiteral("name ") + name; }
    void showLampTest() override { log << QStringLiteral("lampTest"); }
    void showZeros() override { log << QStringLiteral("zeros"); }
    void clearDisplay() override { log << QStringLiteral("clear"); }
    void resumeDisplay() override { log << QStringLiteral("resume"); }
    // The setters with empty bodies leave no line in the log, so the expected list says nothing
    // about whether or when they are called.
    void setDigitColours(const DigitColours &) override {}
    void setNumbersShown(bool) override {}
    void setNumberTexts(qint16, qint16) override {}
    // Six hex digits padded with zeros, so 0x80c0ff is logged as 80c0ff.
    void setNumberColour(quint32 colour) override { log << QStringLiteral("numberColour %1").arg(colour, 6, 16, QChar(u'0')); }
    void setStripColours(quint32, quint32) override {}
    void setStripFace(qint16, bool, bool) override {}
    void setStripPace(qint16 speed, int wait) override { log << QStringLiteral("pace %1 %2").arg(speed).arg(wait); }
    // Fixed answers: a pace given to setStripPace is logged but does not change what these two
    // return.
    qint16 stripSpeed() const override { return 1; }
    int stripStartWait() const override { return 0; }
    void showBacklightState(int state) override { log << QStringLiteral("backlight %1").arg(state); }
    void showBuiltInPanel(int state) override { log << QStringLiteral("builtInPanel %1").arg(state); }
    void showPanel(const QImage &) override { log << QStringLiteral("userPanel"); }
    CellFormat cellFormat(int) const override { return {}; }
    void setCellFormat(int, const CellFormat &) override {}
    void blankCells() override {}
    void GetFormInfo(SettingsRecord &) const override {}
    void SetFormInfo(const SettingsRecord &) override {}
    void DeleteRgn() override {}

    QStringList log;
    // Holds the last route shown. showRoute adds nothing to the log, so the test checks this field
    // separately.
    BoardRoute route;

private:
    BoardModel m_model = BoardModels::standard();
    QWidget m_window;
};

} // namespace

// Declared in a .cpp file with Q_OBJECT, so the generated moc source has to be included at the end
// of the file.
class TestFrmCtlDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRideThroughTheDisplay();
};

void TestFrmCtlDisplay::aRideThroughTheDisplay()
{
    ScriptedHost host;
    QTemporaryDir dir;
    host.setProgramFolder(dir.path());
    // Route 7: a loop through 駅前 twice; ticket k's fare at stop r is 10 * r + k.
    const QStringList names{QStringLiteral("車庫"), QStringLiteral("駅前"), QStringLiteral("市役所"),
                            QStringLiteral("駅前"), QStringLiteral("車庫")};
    // Tickets get a fare only up to the stop's own number: row 1 holds just 11, row 2 holds 21 and
    // 22, row 5 holds 51 to 55.
    std::vector<FareRow> rows(static_cast<size_t>(names.size()));
    for (int r = 1; r <= int(names.size()); ++r) {
        rows[size_t(r - 1)].Chimei = names.at(r - 1);
        rows[size_t(r - 1)].SeiriNum = qint16(r);
        for (int k = 1; k <= r; ++k)
            rows[size_t(r - 1)].Col[size_t(k - 1)] = qint16(10 * r + k);
    }
    QFile fares(dir.filePath(QStringLiteral("7.hy3")));
    QVERIFY(fares.open(QIODevice::WriteOnly));
    fares.write(Hy3File::write(rows));
    // The ride reads this file through its own handle, so the buffered bytes must reach the disk
    // first.
    fares.close();
    RouteDescription description;
    description.headsign = QStringLiteral("駅前循環");
    // These pair with the stops by position. The two 駅前 stops have different English names, so a
    // lookup by the Japanese name would show up in the log as a wrong Station or Station East.
    description.names.insert(QStringLiteral("en"), {QStringLiteral("Depot"), QStringLiteral("Station"),
                                                    QStringLiteral("City Hall"), QStringLiteral("Station East"),
                                                    QStringLiteral("Depot")});
    QFile text(routeDescriptionFileName(dir.path() + u'/', QStringLiteral("7")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(routeDescriptionText(description));
    text.close();

    Forms forms;
    RecordingDisplay display;
    forms.setBoardDisplay(&display);
    forms.settings().setText(Setting::FareDataDir, dir.path());
    frmCtl &ctl = forms.ctl();
    ctl.setSoundPlayer([](const QString &, const QString &, bool, int) {});
    // Drops whatever was logged while the display was attached and the form was set up, so the
    // expected list starts at the route set.
    display.log.clear();

    // The route number and the start section must both be in their labels before Command1_Click(1)
    // sets the route from them.
    ctl.Label2(0)->setText(QStringLiteral("7"));
    ctl.Label2(2)->setText(QStringLiteral("1"));
    ctl.Command1_Click(1);
    // Ticking this logs nothing by itself; the doubled fares first appear in the refresh of the
    // step that follows.
    ctl.Check2()->setChecked(true);
    ctl.Command2_Click(1);
    // Ticking clears the board. Unticking resumes it and sends row 2 and its name again, with the
    // late night fares still in force.
    ctl.Check1()->setChecked(true);
    ctl.Check1()->setChecked(false);
    ctl.Option4(2)->click();
    ctl.HScroll1(0)->setValue(40);

    // The fares are those of ticket 1: 11 at stop 1, then 21, 31 and 41 for the three stops ahead.
    // At stop 2 the cell's 21 doubles to 42, and 31, 41 and 51 become 62, 82 and 102. The whole
    // list is compared, so an extra call or a changed order fails too.
    const QStringList expected{
        "name 系統選別中",
        "lampTest",
        "zeros",
        "refresh 1 cell1=11 next=駅前(Station)21,市役所(City Hall)31,駅前(Station East)41",
        "name 車庫",
        // Late night doubles the next stops' fares as it does the cells'.
        "refresh 2 cell1=42 next=市役所(City Hall)62,駅前(Station East)82,車庫(Depot)102",
        "name 駅前",
        "clear",
        "resume",
        "refresh 2 cell1=42 next=市役所(City Hall)62,駅前(Station East)82,車庫(Depot)102",
        "name 駅前",
        "backlight 2",
        "builtInPanel 2",
        "numberColour 80c0ff",
        "pace 40 0",
    };
    QCOMPARE(display.log, expected);
    QCOMPARE(display.route.number, QStringLiteral("7"));
    // The destination is the description's headsign, not the last stop, which is 車庫.
    QCOMPARE(display.route.destination, QStringLiteral("駅前循環"));
    QCOMPARE(display.route.firstTicket, 1);
    QCOMPARE(display.route.lastTicket, 5);
}

QTEST_MAIN(TestFrmCtlDisplay)
#include "test_frmctl_display.moc"
