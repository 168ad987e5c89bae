// The import window driven through its model and the host: a feed listed and searched, a
// pattern previewed (and the preview following the feed open), route numbers proposed and
// edited, names and readings edited, routes imported, refused, cancelled, warned of and
// asked about, the destination refused when it cannot be written, and files already there
// kept unless the user agrees.
#include "controls/ChimeiCtl_B.h"
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "fare/RoutesCsv.h"
#include "platform/Cp932.h"
#include "routeimport/ImportModel.h"
#include "routeimport/ImportWindow.h"

#include "ScriptedHost.h"
#include "SmallFeed.h"

#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens with truncation, so an existing file is replaced whole. The folder must exist already,
// since nothing here creates it. A failed open or a short write ends the test program through
// qFatal, so no test goes on with half a fixture.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as empty, the same as an empty file. Callers that compare
// contents therefore need another check, such as files(), to tell a missing file from a changed
// one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The record count is read from the open file first, as the argument readRecords needs. A file
// that cannot be opened gives an empty vector, so a missing file shows up as a size of 0.
std::vector<FareRow> readHy3(const QString &path)
{
    QFile hy3(path);
    if (!hy3.open(QIODevice::ReadOnly))
        return {};
    return Hy3File::readRecords(hy3, Hy3File::readCount(hy3, path), path);
}

} // namespace

// Drives one ImportWindow and its model against a scripted host, in a temporary folder holding
// feed/, fare/ and tape/. Tests queue the host's answers before the call that asks for them, then
// read the messages it recorded. Loading, previews and imports are followed by waitForWork()
// before their results are looked at. Qt Test runs init() and cleanup() around every data row too,
// so no row sees another's files, numbers or messages.
class TestImportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsAndPreviews();
    void numbers_data();
    void numbers();
    void importsTwoRoutes();
    void refusalNamesFileAndLine();
    void cancelLeavesNoFile();
    void existingFile_data();
    void existingFile();
    void unreadableFeed();
    void warningsSeen();
    void routeWithoutFare_data();
    void routeWithoutFare();
    void feedWithoutFareFiles_data();
    void feedWithoutFareFiles();
    void previewFollowsFeed();
    void editedNamesWritten();
    void unwritableDestination_data();
    void unwritableDestination();
    void numberImportedTwice();
    void serviceDay_data();
    void serviceDay();
    void platformsKept();
    void longRouteNamesModels();

private:
    // The row of a route's first pattern.
    int rowOf(const QString &routeId) const;
    // Ticks the route's row. A failed QVERIFY in this helper, as in open() and importChecked(),
    // marks the test as failed but returns from the helper alone, not from the test that called
    // it.
    void check(const QString &routeId);
    QString number(const QString &routeId) const;
    // Names relative to the temporary folder, so that one list comparison covers both
    // destinations.
    QStringList files() const;
    // Opens a feed by its folder's name under the temporary folder, through the window rather than
    // straight through the model.
    void open(const QString &folder = "feed");
    void importChecked();
    // A file of the default feed, for tests that rewrite or remove it before the feed is opened.
    QString feedFile(const QString &name) const { return m_dir->filePath("feed/" + name); }

    // Declared ahead of the window, so that member destruction too would take the window down
    // first.
    std::unique_ptr<ScriptedHost> m_host;
    // Not reset by cleanup(): the folder stays until the next init() replaces it or the test
    // object goes, and QTemporaryDir then removes it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImportWindow> m_window;
    // Borrowed from m_window and set again by init(); it must not be used once the window has been
    // reset.
    ImportModel *m_model = nullptr;
};

// The host comes first and the window last: the window is given paths inside the folder and puts
// its questions to the host.
void TestImportWindow::init()
{
    m_host = std::make_unique<ScriptedHost>();
    m_dir = std::make_unique<QTemporaryDir>();
    writeSmallFeed(m_dir->filePath("feed"));
    // Only fare/ is made beforehand. An import makes tape/ itself, which the lists of files after
    // an import confirm; a test that plants a file there has to create the folder first.
    QDir().mkpath(m_dir->filePath("fare"));
    m_window = std::make_unique<ImportWindow>(ImportWork::Folders{m_dir->filePath("fare"), m_dir->filePath("tape")});
    m_model = &m_window->model();
}

// The window goes before the host, the reverse of init(), so the host is there for as long as the
// window is.
void TestImportWindow::cleanup()
{
    m_window.reset();
    m_host.reset();
}

// Finds the route by the start of the row's search text. The space after the id keeps R1 from
// matching a route such as R12. The result is a row of the model, not of the filtered list, and -1
// when no row matches.
int TestImportWindow::rowOf(const QString &routeId) const
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->searchText(row).startsWith(routeId + u' '))
            return row;
    return -1;
}

// Checking is also what gives a row its number, so the order of the calls matters: the route
// checked first has first claim on a number that two routes share.
void TestImportWindow::check(const QString &routeId)
{
    QVERIFY(m_model->setData(m_model->index(rowOf(routeId), ImportModel::Number), Qt::Checked, Qt::CheckStateRole));
}

// The number as the table shows it, empty for a row that is not checked.
QString TestImportWindow::number(const QString &routeId) const
{
    return m_model->index(rowOf(routeId), ImportModel::Number).data().toString();
}

// Waits for the feed to be read and insists on at least one row, so that a feed that failed to
// load is caught here and not at some later lookup.
void TestImportWindow::open(const QString &folder)
{
    m_window->openFeed(m_dir->filePath(folder));
    m_model->waitForWork();
    QVERIFY(m_model->rowCount() > 0);
}

// For imports expected to start. Tests in which the whole import may be turned down call
// startImport() themselves, because it then returns false.
void TestImportWindow::importChecked()
{
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    QVERIFY(!m_model->isBusy());
}

// The fare folder comes before the tape folder, and QDir sorts by name within each. Character
// order puts 12route.txt before 1route.txt, as "2" sorts before "r". A folder that does not exist
// adds nothing.
QStringList TestImportWindow::files() const
{
    QStringList names;
    for (const QString folder : {"fare", "tape"})
        for (const QString &name : QDir(m_dir->filePath(folder)).entryList(QDir::Files))
            names << folder + u'/' + name;
    return names;
}

void TestImportWindow::listsAndPreviews()
{
    // Trips that tell their headsign and direction.
    writeFile(feedFile("trips.txt"), "route_id,service_id,trip_id,trip_headsign,direction_id\n"
                                     "R1,w,T1,港,0\nR1,w,T1b,港,0\nR2,w,T2,駅前,1\nR3,w,T3,,\nR5,w,T5,,\n");
    // The path chooseZip() gets back from the scripted host; a folder serves here as well as a zip
    // file.
    m_host->files.enqueue(m_dir->filePath("feed"));
    m_window->chooseZip();
    m_model->waitForWork();
    // Five trips make four rows: T1 and T1b of R1 run the same pattern and are counted together,
    // as the 2 in its trips column shows.
    QCOMPARE(m_model->rowCount(), 4);
    QStringList rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ImportModel::ColumnCount; ++column)
            cells << m_model->index(row, column).data().toString();
        // One string per row lets a single comparison cover the columns. The first two cells are
        // empty as nothing is checked or marked yet, and R5's first stop appears as the bare id Z
        // because stops.txt has no such stop.
        rows << cells.join(u'|');
    }
    // Number, mark, route, pattern, direction, headsign, first, last, stops, trips, days.
    QCOMPARE(rows, (QStringList{"||12 本町線（R1）|1 / 1|0|港|駅前|港|3|2|", "||12 港線（R2）|1 / 1|1|駅前|港|駅前|3|1|",
                                "||A 岬線（R3）|1 / 1|||駅前|港|2|1|", "||5 迷子線（R5）|1 / 1|||Z|駅前|2|1|"}));

    // The search looks at more than route names: 港線 leaves R2 alone, while 駅前, the first or last
    // stop of all four patterns, brings every row back.
    m_window->search()->setText(QStringLiteral("港線"));
    QCOMPARE(m_window->shown().rowCount(), 1);
    QCOMPARE(m_window->shown().index(0, ImportModel::Route).data().toString(), QStringLiteral("12 港線（R2）"));
    m_window->search()->setText(QStringLiteral("駅前"));
    QCOMPARE(m_window->shown().rowCount(), 4);

    // The preview: every stop with the fare from the first, the strip showing the first.
    // Asked twice while the first is being made, it shows the row asked last.
    m_model->requestPreview(rowOf("R1"));
    // Asked for and overtaken at once by R3, so R2's three stops must not be what the table ends
    // up with.
    m_model->requestPreview(rowOf("R2"));
    m_model->requestPreview(rowOf("R3"));
    m_model->waitForWork();
    // The first wait may end with the preview already under way; the second covers the one that
    // was asked for meanwhile.
    m_model->waitForWork();
    const QTableWidget *stops = m_window->stops();
    // Two stops are R3's, where R1 and R2 have three.
    QCOMPARE(stops->rowCount(), 2);
    QCOMPARE(stops->item(1, ImportWindow::StopName)->text(), QStringLiteral("港"));
    QCOMPARE(stops->item(1, ImportWindow::StopFare)->text(), QStringLiteral("230 円"));
    QCOMPARE(m_window->strip()->chimei(), QStringLiteral("駅前"));
    QVERIFY(m_host->messages.isEmpty());
}

void TestImportWindow::numbers_data()
{
    QTest::addColumn<QStringList>("userFiles");
    QTest::addColumn<QStringList>("edits");    // route=number, in order
    QTest::addColumn<QString>("numbers");      // R1 R2 R3 after the edits
    QTest::addColumn<QString>("message");      // of the last edit refused, if any
    // R1 takes its short name, 12. R2 has the same short name, now taken, so it gets the lowest
    // free number, 1. R3's short name A is no number, so it gets the next one, 2.
    QTest::newRow("by short name, then free") << QStringList{} << QStringList{} << "12 1 2" << "";
    // Fare files in the folder hold their numbers as well. With 1 and 12 gone, R1 cannot have its
    // short name and the three routes get 2, 3 and 4.
    QTest::newRow("past the folder's files") << QStringList{"1.hy3", "12.hy3"} << QStringList{} << "2 3 4" << "";
    // Moving R2 to 30 sets 1 free, and R3, whose number was proposed and not typed, drops from 2
    // to 1.
    QTest::newRow("an edit kept, the others move")
        << QStringList{} << QStringList{"R2=30"} << "12 30 1" << "";
    // A refused edit leaves all three numbers as they were proposed.
    QTest::newRow("not a number") << QStringList{} << QStringList{"R2=abc"} << "12 1 2"
                                  << "「abc」は 1〜99999 の系統番号ではありません。";
    // R1 already holds 12, so R3 cannot take it and stays at 2.
    QTest::newRow("another route's number") << QStringList{} << QStringList{"R3=12"} << "12 1 2"
                                            << "系統番号 12 はほかの路線に付けてあります。";
}

void TestImportWindow::numbers()
{
    QFETCH(QStringList, userFiles);
    QFETCH(QStringList, edits);
    QFETCH(QString, numbers);
    QFETCH(QString, message);
    // Written before the feed is opened and the rows are checked, so the proposals have these
    // files to avoid.
    for (const QString &name : userFiles)
        writeFile(m_dir->filePath("fare/" + name), "mine");
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    // The expected numbers depend on this order, since R1 and R2 both have the short name 12.
    for (const QString route : {"R1", "R2", "R3"})
        check(route);
    // "R2=30" splits at the equals sign into the route, R2, and the typed text, 30. The result of
    // setData is not checked, because some rows of the data expect a refusal.
    for (const QString &edit : edits)
        m_model->setData(m_model->index(rowOf(edit.section(u'=', 0, 0)), ImportModel::Number),
                         edit.section(u'=', 1), Qt::EditRole);
    QCOMPARE(QStringList({number("R1"), number("R2"), number("R3")}).join(u' '), numbers);
    // The last message is compared, or an empty string if there was none, so the rows without a
    // refusal also prove that no message appeared.
    QCOMPARE(m_host->messages.isEmpty() ? QString() : m_host->messages.last().text, message);
    // Unchecked, a row gives up its number.
    QVERIFY(m_model->setData(m_model->index(rowOf("R1"), ImportModel::Number), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(number("R1"), QString());
}

// R1 becomes 12 by its short name. R3 becomes 1, the lowest free number, because R2 is not checked
// and so takes none.
void TestImportWindow::importsTwoRoutes()
{
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    check("R1");
    check("R3");
    QStringList progress;
    // A direct connection runs the lambda inside the emit, whichever thread emits it, with no
    // event loop needed. The lambda writes to a local list, so the work has to be over before this
    // function returns; waitForWork() sees to that.
    connect(m_model, &ImportModel::importing, this,
            [&](int index, int count, const QString &route) { progress << QStringLiteral("%1/%2 %3").arg(index).arg(count).arg(route); },
            Qt::DirectConnection);
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    // The index counts the routes already dealt with, so it starts at 0 and the signal comes
    // before the route it names.
    QCOMPARE(progress, (QStringList{"0/2 R1", "1/2 R3"}));
    QVERIFY(m_host->messages.isEmpty());
    // Three files for each of the two routes, and one routes.csv for both: seven in all.
    QCOMPARE(files(), (QStringList{"fare/1.hy3", "fare/12.hy3", "fare/12route.txt", "fare/1route.txt", "fare/routes.csv",
                                   "tape/12tp.csv", "tape/1tp.csv"}));
    QFile hy3(m_dir->filePath("fare/1.hy3"));
    QVERIFY(hy3.open(QIODevice::ReadOnly));
    const std::vector<FareRow> stops = Hy3File::readRecords(hy3, Hy3File::readCount(hy3, "1.hy3"), "1.hy3");
    QCOMPARE(stops.size(), size_t(2));
    QCOMPARE(stops[1].Chimei, QStringLiteral("港"));
    // The same 230 yen that the preview shows at this stop of R3.
    QCOMPARE(stops[1].col(1), qint16(230));
    // routes.csv lists both, each under its number.
    QStringList listed;
    for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(m_dir->filePath("fare")))
        listed << QStringList{entry.number, entry.routeId, entry.firstStop, entry.lastStop}.join(u',');
    // In order of number, 1 before 12, although R1 was imported first.
    QCOMPARE(listed, (QStringList{"1,R3,駅前,港", "12,R1,駅前,港"}));
    // Each route's description beside its fare data: the feed's one operator, the route's
    // own name.
    for (const auto &[file, name] : {std::pair{"fare/1route.txt", "岬線"}, std::pair{"fare/12route.txt", "本町線"}}) {
        const RouteDescription described = parseRouteDescription(readFile(m_dir->filePath(file)));
        QCOMPARE(described.operatorName, QStringLiteral("岬交通"));
        QCOMPARE(described.name, QString::fromUtf8(name));
    }
    QCOMPARE(m_window->status()->text(), QStringLiteral("2 系統のうち 2 系統を作りました。"));
    // The bar ends at the number of routes done, one more than the last index signalled.
    QCOMPARE(m_window->progress()->value(), 2);
    QVERIFY(m_window->warnings()->isHidden());
}

void TestImportWindow::refusalNamesFileAndLine()
{
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    // The faulty route is checked first, so the import has to get past its failure to reach R1.
    check("R5");
    check("R1");
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    // One message box for the whole import, not one for each route.
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].icon, Host::Icon::Warning);
    // The message has to give the route, its number, the full path of the feed file, the line and
    // the unknown id, enough to find the entry in the feed.
    QVERIFY2(m_host->messages[0].text.contains(QStringLiteral("路線「R5」（系統 5）: ")
                                               + QDir(m_dir->filePath("feed")).filePath("stop_times.txt")
                                               + QStringLiteral(":9: 停留所 ID「Z」が stops.txt にありません。")),
             qPrintable(m_host->messages[0].text));
    // The other route is made all the same; the one refused leaves nothing.
    QCOMPARE(files(), (QStringList{"fare/12.hy3", "fare/12route.txt", "fare/routes.csv", "tape/12tp.csv"}));
}

void TestImportWindow::cancelLeavesNoFile()
{
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    check("R1");
    // A second route is waiting, so the status can show that cancelling stops the whole import: 0
    // of 2 made.
    check("R2");
    // The user cancels while the first route is being made.
    connect(m_model, &ImportModel::importing, m_model, &ImportModel::cancel, Qt::DirectConnection);
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    // Not even routes.csv is written.
    QCOMPARE(files(), QStringList());
    QCOMPARE(m_window->status()->text(), QStringLiteral("2 系統のうち 0 系統を作りました。（中止しました）"));
}

// Any one of a route's own three files is enough to raise the question, whichever folder it lies
// in.
void TestImportWindow::existingFile_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<Host::Answer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("fare data kept") << "fare/12.hy3" << Host::Answer::No << false;
    QTest::newRow("announcements kept") << "tape/12tp.csv" << Host::Answer::No << false;
    QTest::newRow("route description kept") << "fare/12route.txt" << Host::Answer::No << false;
    QTest::newRow("replaced when confirmed") << "fare/12.hy3" << Host::Answer::Yes << true;
}

// A refusal stops the import before it starts: startImport() returns false and the planted file is
// the only one there.
void TestImportWindow::existingFile()
{
    QFETCH(QString, existing);
    QFETCH(Host::Answer, answer);
    QFETCH(bool, replaced);
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    check("R1");
    QDir().mkpath(m_dir->filePath("tape"));
    // Planted after the route was checked. Had fare/12.hy3 been there earlier, the proposed number
    // would have stepped past 12 and nothing would have clashed.
    writeFile(m_dir->filePath(existing), "mine");
    m_host->answers.enqueue(answer);
    QCOMPARE(m_model->startImport(), replaced);
    m_model->waitForWork();
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].buttons, Host::Buttons::YesNo);
    QVERIFY(m_host->messages[0].text.contains(m_dir->filePath(existing)));
    // readFile() gives an empty array for a missing file, which also differs from "mine"; the
    // count of files below rules that case out.
    QCOMPARE(readFile(m_dir->filePath(existing)) != "mine", replaced);
    // Four are R1's three files and routes.csv, with the planted file overwritten among them; one
    // is the planted file by itself.
    QCOMPARE(files().size(), replaced ? 4 : 1);
}

void TestImportWindow::unreadableFeed()
{
    // Begins with the two letters of a zip signature but holds no archive, so a look at the start
    // of the file would not be enough to refuse it.
    writeFile(m_dir->filePath("feed.zip"), "PK not a zip");
    m_model->openFeed(m_dir->filePath("feed.zip"));
    m_model->waitForWork();
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages[0].text.startsWith(QStringLiteral("フィードを読めません。\r\n\r\n")
                                                 + m_dir->filePath("feed.zip") + QStringLiteral(": zip ファイルとして開けません")),
             qPrintable(m_host->messages[0].text));
}

void TestImportWindow::warningsSeen()
{
    // 本町線 runs through three zones; the feed prices 駅前 to either of the others, but
    // nothing from 本町 to 港.
    writeFile(feedFile("stops.txt"), "stop_id,stop_name,zone_id\nA,駅前,z1\nB,本町,z2\nC,港,z3\n");
    // R1 has prices from z1 to z2 and from z1 to z3, and none from z2 to z3. R3's rule names no
    // zones, so it covers the route whole and R3 stays without a warning.
    writeFile(feedFile("fare_rules.txt"),
              "fare_id,route_id,origin_id,destination_id\nf1,R1,z1,z2\nf2,R1,z1,z3\nf2,R3,,\n");
    open();
    check("R1");
    check("R3");
    importChecked();
    // The second figure counts routes with warnings, not the warnings themselves.
    QCOMPARE(m_window->status()->text(), QStringLiteral("2 系統のうち 2 系統を作りました。1 系統に注意があります。"));
    // Listed beside the summary, named by route, the missing fare first...
    const QListWidget *list = m_window->warnings();
    QVERIFY(!list->isHidden());
    QVERIFY(list->count() >= 1);
    QVERIFY2(list->item(0)->text().contains(QStringLiteral("運賃")), qPrintable(list->item(0)->text()));
    // ...and marked in the table, the warnings under the mark.
    const QModelIndex mark = m_model->index(rowOf("R1"), ImportModel::Mark);
    QCOMPARE(mark.data().toString(), QStringLiteral("⚠"));
    const QString tip = mark.data(Qt::ToolTipRole).toString();
    for (int i = 0; i < list->count(); ++i) {
        const QString seen = list->item(i)->text();
        // An entry reads "系統 12（...）: " and then the warning. The closing bracket, colon and space
        // are three characters, so the text three past this position is the warning alone, which
        // the tooltip must contain.
        const qsizetype text = seen.indexOf(QStringLiteral("）: "));
        QVERIFY2(seen.startsWith(QStringLiteral("系統 12（")) && text > 0, qPrintable(seen));
        QVERIFY2(tip.contains(seen.mid(text + 3)), qPrintable(tip));
    }
    QCOMPARE(m_model->index(rowOf("R3"), ImportModel::Mark).data().toString(), QString());
    // Warnings are shown in the window and do not interrupt with a message box.
    QVERIFY(m_host->messages.isEmpty());
}

void TestImportWindow::routeWithoutFare_data()
{
    QTest::addColumn<Host::Answer>("answer");
    QTest::addColumn<QString>("summary");
    QTest::newRow("left out") << Host::Answer::No
                              << "2 系統のうち 1 系統を作りました。運賃のない 1 系統（系統 12）は作りませんでした。";
    QTest::newRow("written blank") << Host::Answer::Yes << "2 系統のうち 2 系統を作りました。1 系統に注意があります。";
}

// R2 is checked first and R1 not at all, so R2 gets the shared short name 12 and R3 gets 1. The
// question is about R2 alone: R3 is imported whatever the answer.
void TestImportWindow::routeWithoutFare()
{
    QFETCH(Host::Answer, answer);
    QFETCH(QString, summary);
    // No rule prices 港線 (R2, number 12).
    writeFile(feedFile("fare_rules.txt"), "fare_id,route_id\nf1,R1\nf2,R3\n");
    open();
    check("R2");
    check("R3");
    m_host->answers.enqueue(answer);
    // Works for both answers, as leaving R2 out still leaves R3 to import and startImport()
    // returns true.
    importChecked();
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].buttons, Host::Buttons::YesNo);
    QVERIFY2(m_host->messages[0].text.startsWith(QStringLiteral("系統 12")), qPrintable(m_host->messages[0].text));
    QCOMPARE(m_window->status()->text(), summary);
    const bool written = answer == Host::Answer::Yes;
    QCOMPARE(files().contains("fare/12.hy3"), written);
    QCOMPARE(files().contains("tape/12tp.csv"), written);
    QVERIFY(files().contains("fare/1.hy3"));
    QStringList listed;
    for (const RoutesCsv::Entry &entry : RoutesCsv::readFolder(m_dir->filePath("fare")))
        listed << entry.number;
    // routes.csv must follow the answer too, with no entry for a route that was left out.
    QCOMPARE(listed, written ? QStringList({"1", "12"}) : QStringList({"1"}));
    // A route left out gets no mark; the mark goes with fares that were written blank.
    QCOMPARE(m_model->index(rowOf("R2"), ImportModel::Mark).data().toString(),
             written ? QStringLiteral("⚠") : QString());
}

void TestImportWindow::feedWithoutFareFiles_data()
{
    QTest::addColumn<Host::Answer>("answer");
    QTest::newRow("imported blank") << Host::Answer::Yes;
    QTest::newRow("not imported") << Host::Answer::No;
}

void TestImportWindow::feedWithoutFareFiles()
{
    QFETCH(Host::Answer, answer);
    // The removal is verified, since the test would prove nothing if the feed still had its fares.
    QVERIFY(QFile::remove(feedFile("fare_attributes.txt")));
    QVERIFY(QFile::remove(feedFile("fare_rules.txt")));
    open();
    // The preview shows the stops, their fares blank.
    m_model->requestPreview(rowOf("R3"));
    m_model->waitForWork();
    QCOMPARE(m_window->stops()->rowCount(), 2);
    QCOMPARE(m_window->stops()->item(1, ImportWindow::StopFare)->text(), QStringLiteral("—"));
    check("R3");
    check("R1");
    m_host->answers.enqueue(answer);
    const bool imported = answer == Host::Answer::Yes;
    // Unlike a single route without a fare, a refusal here turns down the import as a whole.
    QCOMPARE(m_model->startImport(), imported);
    m_model->waitForWork();
    // One question for the feed, none for each route.
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].buttons, Host::Buttons::YesNo);
    QVERIFY(m_host->messages[0].text.contains("fare_rules.txt"));
    if (!imported) {
        QCOMPARE(files(), QStringList());
        return;
    }
    QCOMPARE(files(), (QStringList{"fare/1.hy3", "fare/12.hy3", "fare/12route.txt", "fare/1route.txt", "fare/routes.csv",
                                   "tape/12tp.csv", "tape/1tp.csv"}));
    const std::vector<FareRow> stops = readHy3(m_dir->filePath("fare/1.hy3"));
    QCOMPARE(stops.size(), size_t(2));
    // A blank fare is stored as 0, where the preview shows a dash.
    QCOMPARE(stops[1].col(1), qint16(0));
    // Only the start is compared, as a count of routes with warnings can follow this sentence.
    QVERIFY(m_window->status()->text().startsWith(QStringLiteral("2 系統のうち 2 系統を作りました。")));
}

void TestImportWindow::previewFollowsFeed()
{
    // A second feed: the same routes through other stops.
    writeSmallFeed(m_dir->filePath("other"));
    // The stop ids stay the same and A and C get new names, so a preview left over from the first
    // feed would be told by its names.
    writeFile(m_dir->filePath("other/stops.txt"), "stop_id,stop_name\nA,新港\nB,本町\nC,岬\n");
    open();
    // Selecting a row in the list is what asks for the preview here. rowOf() gives a row of the
    // model, which serves as a row of the filtered list because nothing has been searched for.
    m_window->routes()->setCurrentIndex(m_window->shown().index(rowOf("R3"), ImportModel::Route));
    m_model->waitForWork();
    QCOMPARE(m_window->stops()->item(0, ImportWindow::StopName)->text(), QStringLiteral("駅前"));
    open("other");
    // Opening another feed empties the table and the strip at once, before any row of the new feed
    // is selected.
    QCOMPARE(m_window->stops()->rowCount(), 0);
    QCOMPARE(m_window->strip()->chimei(), QString());
    m_window->routes()->setCurrentIndex(m_window->shown().index(rowOf("R3"), ImportModel::Route));
    m_model->waitForWork();
    QCOMPARE(m_window->stops()->rowCount(), 2);
    QCOMPARE(m_window->stops()->item(0, ImportWindow::StopName)->text(), QStringLiteral("新港"));
    QCOMPARE(m_window->strip()->chimei(), QStringLiteral("新港"));
}

void TestImportWindow::editedNamesWritten()
{
    open();
    check("R1");
    m_model->requestPreview(rowOf("R1"));
    m_model->waitForWork();
    QTableWidget *stops = m_window->stops();
    QCOMPARE(stops->rowCount(), 3);
    QCOMPARE(stops->item(1, ImportWindow::StopReading)->text(), QString()); // the feed reads none
    stops->item(1, ImportWindow::StopName)->setText(QStringLiteral("本町（二丁目）"));
    stops->item(1, ImportWindow::StopReading)->setText(QStringLiteral("ほんまち\tにちょうめ"));
    // The tab typed into the reading has become a space, and the cell shows the text as it was
    // stored.
    QCOMPARE(stops->item(1, ImportWindow::StopReading)->text(), QStringLiteral("ほんまち にちょうめ"));
    // The strip has moved from the first stop to the one just edited.
    QCOMPARE(m_window->strip()->chimei(), QStringLiteral("本町（二丁目）"));
    // A name the fare data cannot hold is refused; the cell goes back to the name it had.
    stops->item(0, ImportWindow::StopName)->setText(QStringLiteral("駅前🚏"));
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY(m_host->messages[0].text.contains(QStringLiteral("🚏")));
    QCOMPARE(stops->item(0, ImportWindow::StopName)->text(), QStringLiteral("駅前"));
    // Another pattern looked at and this one again: the edits stay.
    m_model->requestPreview(rowOf("R3"));
    m_model->waitForWork();
    QCOMPARE(stops->rowCount(), 2);
    m_model->requestPreview(rowOf("R1"));
    m_model->waitForWork();
    QCOMPARE(stops->item(1, ImportWindow::StopName)->text(), QStringLiteral("本町（二丁目）"));

    importChecked();
    // What was typed in the table has to reach all three files: the name the fare data, the
    // reading the route description and the announcements.
    const std::vector<FareRow> written = readHy3(m_dir->filePath("fare/12.hy3"));
    QCOMPARE(written.size(), size_t(3));
    QCOMPARE(written[0].Chimei, QStringLiteral("駅前"));
    QCOMPARE(written[1].Chimei, QStringLiteral("本町（二丁目）"));
    QCOMPARE(written[1].col(1), qint16(170));
    // Readings are keyed by the stop's position counted from 0, so 1 is the second stop, the row
    // edited above.
    QCOMPARE(parseRouteDescription(readFile(m_dir->filePath("fare/12route.txt"))).readings.value(1),
             QStringLiteral("ほんまち にちょうめ"));
    // The announcements are written in CP932, so they are decoded before being compared. The
    // sentence speaks the reading, not the name with its brackets.
    const QString spoken = Cp932::decode(readFile(m_dir->filePath("tape/12tp.csv")));
    QVERIFY2(spoken.contains(QStringLiteral("\"次は、ほんまち にちょうめです。\"")), qPrintable(spoken));
}

void TestImportWindow::unwritableDestination_data()
{
    QTest::addColumn<bool>("fare");
    QTest::newRow("fare data") << true;
    QTest::newRow("announcements") << false;
}

void TestImportWindow::unwritableDestination()
{
    QFETCH(bool, fare);
    // A path below a plain file can never become a folder, whatever rights the user has, so the
    // refusal does not depend on permissions.
    writeFile(m_dir->filePath("plain"), "a file, not a folder");
    const QString blocked = m_dir->filePath("plain/routes");

    // Chosen in the window: refused, and the window keeps its destination.
    const QString before = m_window->destination()->text();
    m_host->folders.enqueue(blocked);
    fare ? m_window->chooseFareFolder() : m_window->chooseTapeFolder();
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages[0].text.contains(blocked), qPrintable(m_host->messages[0].text));
    QCOMPARE(m_window->destination()->text(), before);

    // Given to the window: refused before any work.
    ImportWork::Folders folders{m_dir->filePath("fare"), m_dir->filePath("tape")};
    (fare ? folders.fare : folders.tape) = blocked;
    // A second window beside m_window, sharing its host, so the count of messages runs on from 1
    // to 2.
    ImportWindow window(folders);
    ImportModel &model = window.model();
    model.openFeed(m_dir->filePath("feed"));
    model.waitForWork();
    // Every row is checked, so the refusal cannot be put down to having nothing to import.
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row, ImportModel::Number), Qt::Checked, Qt::CheckStateRole);
    int started = 0;
    connect(&model, &ImportModel::importing, this, [&] { ++started; }, Qt::DirectConnection);
    QVERIFY(!model.startImport());
    model.waitForWork();
    // The signal comes before each route is made, so a count of 0 shows that no route was begun.
    QCOMPARE(started, 0);
    QCOMPARE(m_host->messages.size(), 2);
    QVERIFY2(m_host->messages[1].text.contains(blocked), qPrintable(m_host->messages[1].text));
    QCOMPARE(files(), QStringList());

    // A folder that can be written is taken, and shown.
    m_host->folders.enqueue(m_dir->filePath("mine"));
    // The folder mine has not been made by anything here; it is accepted all the same, with no
    // further message.
    fare ? m_window->chooseFareFolder() : m_window->chooseTapeFolder();
    QCOMPARE(m_host->messages.size(), 2);
    QVERIFY(m_window->destination()->text().contains(m_dir->filePath("mine")));
    QCOMPARE(fare ? m_model->folders().fare : m_model->folders().tape, m_dir->filePath("mine"));
    // Imported there, away from the board's folders: the summary says where to point the board.
    open();
    check("R1");
    importChecked();
    QVERIFY2(m_window->status()->text().contains(QStringLiteral("盤で使うには")), qPrintable(m_window->status()->text()));
    // The summary writes the path with the platform's own separators, so the expected path is
    // converted before the comparison.
    QVERIFY(m_window->status()->text().contains(QDir::toNativeSeparators(m_dir->filePath("mine"))));
}

void TestImportWindow::numberImportedTwice()
{
    open();
    check("R1");
    importChecked();
    // Unchecking gives the number back; as long as R1 held 12, R2 could not take it.
    QVERIFY(m_model->setData(m_model->index(rowOf("R1"), ImportModel::Number), Qt::Unchecked, Qt::CheckStateRole));
    check("R2");
    // Typed in, because a proposal keeps clear of numbers whose files are in the folder, and
    // 12.hy3 is there from the first import.
    QVERIFY(m_model->setData(m_model->index(rowOf("R2"), ImportModel::Number), "12", Qt::EditRole));
    m_host->answers.enqueue(Host::Answer::Yes); // replace route 12's files
    importChecked();
    QCOMPARE(m_host->messages.size(), 1);
    const QList<RoutesCsv::Entry> listed = RoutesCsv::readFolder(m_dir->filePath("fare"));
    // The new entry takes the place of R1's under the same number and is not added beside it.
    QCOMPARE(listed.size(), 1);
    QCOMPARE(QStringList({listed[0].number, listed[0].routeId, listed[0].firstStop, listed[0].lastStop}),
             QStringList({"12", "R2", "港", "駅前"}));
    QCOMPARE(listed[0].name, parseRouteDescription(readFile(m_dir->filePath("fare/12route.txt"))).name);
    // 港 is R2's first stop, where R1 began at 駅前, so the fare data really was replaced.
    QCOMPARE(readHy3(m_dir->filePath("fare/12.hy3")).front().Chimei, QStringLiteral("港"));
}

void TestImportWindow::serviceDay_data()
{
    QTest::addColumn<int>("entry"); // of the chooser
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("trips"); // of 本町線 on that day
    // One weekday trip and two Saturday trips make 3 when no day is chosen.
    QTest::newRow("every trip") << 0 << QDate() << 3;
    QTest::newRow("weekdays") << 1 << QDate() << 1;
    QTest::newRow("saturdays") << 2 << QDate() << 2;
    // Entry 4 asks the host for a date. Both dates lie within the calendar's range, so the weekday
    // alone decides which service runs.
    QTest::newRow("a Monday") << 4 << QDate(2027, 1, 4) << 1;
    QTest::newRow("a Saturday") << 4 << QDate(2027, 1, 2) << 2;
}

void TestImportWindow::serviceDay()
{
    QFETCH(int, entry);
    QFETCH(QDate, date);
    QFETCH(int, trips);
    // 本町線 runs once on weekdays and twice on Saturdays.
    writeFile(feedFile("calendar.txt"), "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                                        "start_date,end_date\nw,1,1,1,1,1,0,0,20260101,20271231\n"
                                        "s,0,0,0,0,0,1,0,20260101,20271231\n");
    writeFile(feedFile("trips.txt"),
              "route_id,service_id,trip_id\nR1,w,T1\nR1,s,T1b\nR1,s,T1c\nR2,w,T2\nR3,w,T3\nR5,w,T5\n");
    // T1c is new to this feed and needs its own stop times. It calls at the same stops in the same
    // order as R1's other trips, so it adds to their pattern and does not start another row.
    writeFile(feedFile("stop_times.txt"), readFile(feedFile("stop_times.txt")) + "T1c,A,1\nT1c,B,2\nT1c,C,3\n");
    open();
    check("R1");
    // Queued only for the rows that pick a date. The fields are year, month, a 0 and then the day.
    if (date.isValid())
        m_host->dates.enqueue({qint16(date.year()), qint16(date.month()), 0, qint16(date.day())});
    // Chosen after R1 was checked, so the feed is read again while a check and a number are there
    // to be lost.
    m_window->chooseServiceDay(entry);
    m_model->waitForWork();
    QCOMPARE(m_model->index(rowOf("R1"), ImportModel::Trips).data().toInt(), trips);
    // Read again for the day, the pattern keeps its check and number.
    QCOMPARE(number("R1"), QStringLiteral("12"));
    QCOMPARE(m_window->serviceDay()->currentIndex(), entry);
}

void TestImportWindow::platformsKept()
{
    // One stop name carries a platform, 1番のりば. It is dropped by default and kept when the box is
    // ticked.
    writeFile(feedFile("stops.txt"), "stop_id,stop_name\nA,駅前1番のりば\nB,本町\nC,港\n");
    open();
    QCOMPARE(m_model->index(rowOf("R1"), ImportModel::First).data().toString(), QStringLiteral("駅前"));
    m_model->requestPreview(rowOf("R1"));
    m_model->waitForWork();
    QCOMPARE(m_window->stops()->item(0, ImportWindow::StopName)->text(), QStringLiteral("駅前"));
    // Ticking the box is enough to bring both the list and the open preview up to date; neither is
    // asked for again.
    m_window->keepPlatforms()->setChecked(true);
    m_model->waitForWork();
    QCOMPARE(m_model->index(rowOf("R1"), ImportModel::First).data().toString(), QStringLiteral("駅前1番のりば"));
    QCOMPARE(m_window->stops()->item(0, ImportWindow::StopName)->text(), QStringLiteral("駅前1番のりば"));
    check("R1");
    importChecked();
    QCOMPARE(readHy3(m_dir->filePath("fare/12.hy3")).front().Chimei, QStringLiteral("駅前1番のりば"));
}

void TestImportWindow::longRouteNamesModels()
{
    // 長距離線 (R7) stops at 65 stops, more than the standard board's 60 cells.
    QByteArray stops = readFile(feedFile("stops.txt")), times = readFile(feedFile("stop_times.txt"));
    // Adds stops L1 to L65 and one trip calling at them in that order. Each arg() call fills both
    // places in its line, giving for instance "T7,L3,3".
    for (int i = 1; i <= 65; ++i) {
        stops += QStringLiteral("L%1,停留所%1\n").arg(i).toUtf8();
        times += QStringLiteral("T7,L%1,%1\n").arg(i).toUtf8();
    }
    writeFile(feedFile("stops.txt"), stops);
    writeFile(feedFile("stop_times.txt"), times);
    writeFile(feedFile("routes.txt"), readFile(feedFile("routes.txt")) + "R7,7,長距離線\n");
    writeFile(feedFile("trips.txt"), readFile(feedFile("trips.txt")) + "R7,w,T7\n");
    // R7 gets a price, so that its mark is due to its length and not to a missing fare.
    writeFile(feedFile("fare_rules.txt"), readFile(feedFile("fare_rules.txt")) + "f2,R7\n");
    open();
    // Marked before anything is imported.
    const QModelIndex mark = m_model->index(rowOf("R7"), ImportModel::Mark);
    QCOMPARE(mark.data().toString(), QStringLiteral("⚠"));
    QCOMPARE(m_model->index(rowOf("R3"), ImportModel::Mark).data().toString(), QString());
    QVERIFY(m_window->boardNote()->isHidden());
    check("R3");
    // The note is about checked routes that do not fit the standard board; R3, with two stops,
    // leaves it hidden.
    QVERIFY(m_window->boardNote()->isHidden());
    check("R7");
    QVERIFY(!m_window->boardNote()->isHidden());
    const QString note = m_window->boardNote()->text();
    // The note gives the number, 7 from the route's short name, the count of 65 stops and the
    // models that can hold them, paged and large. The standard model must not be among them.
    QVERIFY2(note.startsWith(QStringLiteral("系統 7（")) && note.contains(QStringLiteral("65")) && note.contains("paged")
                 && note.contains("large") && !note.contains("standard"),
             qPrintable(note));
    // Note and tooltip end in the same words, so the table and the note cannot disagree about
    // which models fit.
    QVERIFY(note.endsWith(mark.data(Qt::ToolTipRole).toString()));
}

// The window is made of widgets, so the test needs the full application object that QTEST_MAIN
// sets up; a guiless main would not do.
QTEST_MAIN(TestImportWindow)
#include "test_import_window.moc"
