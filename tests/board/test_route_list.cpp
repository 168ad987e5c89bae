// 「系統一覧」: the routes of the fare data folder with their end stops and names, searched,
// and a route chosen set on the console's keypad as a user would set it.
#include "Form1Probe.h"

#include "board/BoardMenu.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/RouteList.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"
#include "fare/RoutesCsv.h"
#include "routeimport/ImportModel.h"
#include "routeimport/ImportWindow.h"
#include "settings/frmOption.h"
#include "settings/SettingsStore.h"

#include "ScriptedHost.h"
#include "SmallFeed.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

std::vector<FareRow> stops(const QStringList &names)
{
    std::vector<FareRow> rows(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        rows[size_t(i)].Chimei = names[i];
        rows[size_t(i)].SeiriNum = qint16(i + 1);
    }
    return rows;
}

// A row of routes.csv.
RoutesCsv::Entry listed(const QString &number, const QString &name, const QString &first, const QString &last,
                        const QString &notes = {})
{
    RoutesCsv::Entry entry;
    entry.number = number;
    entry.routeId = QStringLiteral("R") + number;
    entry.name = name;
    entry.firstStop = first;
    entry.lastStop = last;
    entry.notes = notes;
    return entry;
}

// A console whose fare data folder holds routes 12 (named in routes.csv), 7 and a file 5.hy3
// that is cut short; every sound recorded instead of played.
struct Board
{
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    QStringList sounds;

    Board()
    {
        writeFile(dir.filePath("12.hy3"), Hy3File::write(stops({"駅前", "本町", "港"})));
        writeFile(dir.filePath("7.hy3"), Hy3File::write(stops({"岬", "灯台"})));
        writeFile(dir.filePath("5.hy3"), QByteArray("\x09\x00", 2));
        writeFile(dir.filePath("012.hy3"), Hy3File::write(stops({"駅前"}))); // not a name the keypad finds
        writeFile(dir.filePath(RoutesCsv::kFileName), RoutesCsv::write({listed("12", "本町線", "駅前", "港")}));
        SettingsStore &s = forms.settings();
        s.setText(Setting::FareDataDir, dir.path());
        s.setText(Setting::TapeDataDir, dir.path());
        s.setText(Setting::SndKeitoFile, QStringLiteral("keito.wav"));
        s.setText(Setting::SndResetFile, QStringLiteral("reset.wav"));
        forms.ctl().setSoundPlayer([this](const QString &path, const QString &tag, bool wait, int) {
            sounds << QStringLiteral("%1 %2 %3").arg(path, tag).arg(wait);
        });
    }
};

QStringList rowTexts(const QTableWidget &table)
{
    QStringList rows;
    for (int i = 0; i < table.rowCount(); ++i)
        rows << QStringList{table.item(i, 0)->text(), table.item(i, 1)->text(), table.item(i, 2)->text()}.join(u'|');
    return rows;
}

} // namespace

class TestRouteList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsAndSearches()
    {
        Board b;
        RouteList list(b.forms);
        const QStringList rows = rowTexts(*list.table());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], QStringLiteral("7|岬 → 灯台|"));
        QCOMPARE(rows[2], QStringLiteral("12|駅前 → 港|本町線"));
        QVERIFY2(rows[0].startsWith(QStringLiteral("5|（読めません: ")), qPrintable(rows[0]));
        QCOMPARE(list.shownNumbers(), (QStringList{"5", "7", "12"}));
        list.search()->setText(QStringLiteral("本町"));
        QCOMPARE(list.shownNumbers(), QStringList{"12"});
        list.search()->setText(QStringLiteral("灯台"));
        QCOMPARE(list.shownNumbers(), QStringList{"7"});
        list.search()->clear();
        QCOMPARE(list.shownNumbers().size(), 3);
    }

    // A route's credit shows under the list when it is chosen there; a route whose import
    // warned, in routes.csv or in its route description, is marked with the warnings.
    void showsCreditsAndMarks()
    {
        Board b;
        RouteDescription twelve;
        twelve.credit = {QStringLiteral("室蘭市"), QStringLiteral("https://example.org/gtfs"),
                         QStringLiteral("CC BY 4.0"), QStringLiteral("2024-04-01")};
        twelve.notes = {QStringLiteral("運賃のない組 3")};
        writeFile(b.dir.filePath(routeDescriptionFileName(QString(), "12")), routeDescriptionText(twelve));
        writeFile(b.dir.filePath(RoutesCsv::kFileName),
                  RoutesCsv::write({listed("7", "岬線", "岬", "灯台", "停留所名の制御文字を除きました; 運賃のない組 1"),
                                    listed("12", "本町線", "駅前", "港", "運賃のない組 3; 整理券が盤のコマより多い")}));

        RouteList list(b.forms);
        const QTableWidget &table = *list.table();
        QCOMPARE(table.item(2, 0)->text(), QStringLiteral("12"));
        QVERIFY(table.item(0, 0)->icon().isNull()); // 5: a cut file, but no import warned of it
        QVERIFY(table.item(0, 0)->toolTip().isEmpty());
        QVERIFY(!table.item(1, 0)->icon().isNull());
        QVERIFY(!table.item(2, 0)->icon().isNull());
        QCOMPARE(table.item(2, 0)->toolTip(),
                 RouteListTexts::kNotesCaption + QStringLiteral("\n運賃のない組 3\n整理券が盤のコマより多い"));
        QCOMPARE(table.item(1, 0)->toolTip(),
                 RouteListTexts::kNotesCaption + QStringLiteral("\n停留所名の制御文字を除きました\n運賃のない組 1"));

        QCOMPARE(list.credit()->text(), QString());
        list.table()->setCurrentCell(2, 1);
        QCOMPARE(list.credit()->text(), QStringLiteral("出典：室蘭市（CC BY 4.0、2024-04-01） https://example.org/gtfs"));
        QVERIFY(list.credit()->isVisibleTo(&list));
        list.table()->setCurrentCell(1, 1);
        QCOMPARE(list.credit()->text(), QString());
    }

    // Chosen from the list, the route is set by the keypad's keys: 系統 1 2 区間 1, each with
    // its key sound, then リセット with the route-set sound and the lamp test.
    void setsTheRouteAsTheKeypad()
    {
        Board b;
        RouteList list(b.forms);
        list.choose(QStringLiteral("12"));
        QCOMPARE(b.sounds, (QStringList{"reset.wav S1 0", "reset.wav S1 0", "reset.wav S1 0", "reset.wav S1 0",
                                        "reset.wav S1 0", "keito.wav S1 0"}));
        QCOMPARE(b.host.sleeps, QList<int>{3000});
        QCOMPARE(b.forms.ctl().Label2(0)->text(), QStringLiteral("12"));
        QCOMPARE(b.forms.ctl().Label2(2)->text(), QStringLiteral("1"));
        QCOMPARE(b.forms.data().KeitoNo, QStringLiteral("12"));
        QCOMPARE(b.forms.data().Kukan, qint16(1));
        QCOMPARE(b.forms.data().DataCount, qint16(3));
        QCOMPARE(Form1Probe::ChimeiCtl(b.forms.form1())->chimei(), QStringLiteral("駅前"));
        QVERIFY(b.host.messages.isEmpty());
    }

    // A name far wider than the list: choosing its row leaves the numbers in view, the
    // columns sharing the list's width; 「この系統にする」 closes the list before the route is
    // set, so that the lamp test shows on a board it does not cover.
    void closesAfterAChoiceAndKeepsTheNumbers()
    {
        Board b;
        writeFile(b.dir.filePath(RoutesCsv::kFileName),
                  RoutesCsv::write({listed("12", QStringLiteral("本町線").repeated(40), "駅前", "港")}));
        RouteList list(b.forms);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTableWidget &table = *list.table();
        table.setCurrentCell(2, 2);
        table.scrollTo(table.currentIndex());
        QCoreApplication::processEvents();
        QCOMPARE(table.horizontalScrollBar()->value(), 0);
        QVERIFY(table.viewport()->rect().contains(table.visualItemRect(table.item(2, 0))));
        QVERIFY(table.horizontalHeader()->length() <= table.viewport()->width());
        QCOMPARE(table.item(2, 2)->toolTip(), QStringLiteral("本町線").repeated(40));

        bool shownDuringLampTest = true;
        b.host.onDoEvents = [&] { shownDuringLampTest = list.isVisible(); };
        for (QPushButton *button : list.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("この系統にする"))
                button->click();
        b.host.onDoEvents = {};
        QVERIFY(!shownDuringLampTest);
        QVERIFY(!list.isVisible());
        QCOMPARE(b.forms.data().KeitoNo, QStringLiteral("12"));
    }

    // While the board is cleared the keypad takes no route: the list says so and stays.
    void clearedBoardSaysSo()
    {
        Board b;
        RouteList first(b.forms);
        first.choose(QStringLiteral("7"));
        b.forms.ctl().Check1()->setChecked(true);
        RouteList list(b.forms);
        list.show();
        list.choose(QStringLiteral("12"));
        QCOMPARE(b.host.messages.size(), 1);
        QCOMPARE(b.host.messages[0].text, RouteListTexts::kClearedBoard);
        QVERIFY(list.isVisible());
        QCOMPARE(b.forms.data().KeitoNo, QStringLiteral("7"));
    }

    void menuEntryOpensTheList()
    {
        Board b;
        for (QAction *action : b.forms.form1().menu()->actions())
            if (action->text() == RouteListTexts::kMenuEntry)
                action->trigger();
        auto *list = b.forms.form1().findChild<RouteList *>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->shownNumbers().size(), 3);
    }

    // A feed whose route name is far wider than the window: the routes' table fits the
    // window, wide or narrow, the name cut and whole in its tool tip.
    void importTableFitsItsWindow()
    {
        ScriptedHost host;
        QTemporaryDir dir;
        writeSmallFeed(dir.filePath("feed"));
        const QString longName = QStringLiteral("本町経由港行き循環線").repeated(12);
        writeFile(dir.filePath("feed/routes.txt"),
                  ("route_id,route_short_name,route_long_name\nR1,12," + longName + "\nR3,A,岬線\n").toUtf8());
        ImportWindow window(ImportWork::Folders{dir.filePath("fare"), dir.filePath("tape")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFeed(dir.filePath("feed"));
        window.model().waitForWork();
        QCoreApplication::processEvents();
        QTableView &table = *window.routes();
        QVERIFY(table.model()->rowCount() > 0);
        for (const int width : {1100, 700}) {
            window.resize(width, window.height());
            QCoreApplication::processEvents();
            QVERIFY2(table.horizontalHeader()->length() <= table.viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(table.horizontalHeader()->length()).arg(table.viewport()->width())));
            QCOMPARE(table.horizontalScrollBar()->maximum(), 0);
            QVERIFY(table.geometry().right() < window.width());
        }
        QModelIndex named;
        for (int column = 0; column < table.model()->columnCount() && !named.isValid(); ++column)
            if (table.model()->index(0, column).data().toString().contains(longName))
                named = table.model()->index(0, column);
        QVERIFY(named.isValid());
        const QPoint at = table.visualRect(named).center();
        QHelpEvent tip(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table.viewport(), &tip);
        QVERIFY(QToolTip::text().contains(longName));
        QToolTip::hideText();
    }

    // The import window opens from the board's menu and beside the folder in the options,
    // on the folders of the settings.
    void importWindowOpens()
    {
        Board b;
        b.forms.settings().setText(Setting::TapeDataDir, b.dir.filePath("tape"));
        for (QAction *action : b.forms.form1().menu()->actions())
            if (action->text() == ImportWindowTexts::kMenuEntry)
                action->trigger();
        b.forms.option().importRoutesButton()->click();
        for (QWidget *owner : {static_cast<QWidget *>(&b.forms.form1()), static_cast<QWidget *>(&b.forms.option())}) {
            auto *window = owner->findChild<ImportWindow *>();
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QCOMPARE(window->model().folders().fare, b.dir.path() + u'/');
            QCOMPARE(window->model().folders().tape, b.dir.filePath("tape") + u'/');
        }
    }
};

QTEST_MAIN(TestRouteList)
#include "test_route_list.moc"
