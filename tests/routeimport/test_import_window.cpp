// The import window driven through its model and the host: a feed listed and searched, a
// pattern previewed, route numbers proposed and edited, routes imported, refused,
// cancelled, and files already there kept unless the user agrees.
#include "controls/ChimeiCtl_B.h"
#include "fare/Hy3File.h"
#include "fare/RouteDescription.h"
#include "routeimport/ImportModel.h"
#include "routeimport/ImportWindow.h"

#include "ScriptedHost.h"
#include "SmallFeed.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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

private:
    // The row of a route's first pattern.
    int rowOf(const QString &routeId) const;
    void check(const QString &routeId);
    QString number(const QString &routeId) const;
    QStringList files() const;

    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImportWindow> m_window;
    ImportModel *m_model = nullptr;
};

void TestImportWindow::init()
{
    m_host = std::make_unique<ScriptedHost>();
    m_dir = std::make_unique<QTemporaryDir>();
    writeSmallFeed(m_dir->filePath("feed"));
    QDir().mkpath(m_dir->filePath("fare"));
    m_window = std::make_unique<ImportWindow>(ImportWork::Folders{m_dir->filePath("fare"), m_dir->filePath("tape")});
    m_model = &m_window->model();
}

void TestImportWindow::cleanup()
{
    m_window.reset();
    m_host.reset();
}

int TestImportWindow::rowOf(const QString &routeId) const
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->searchText(row).startsWith(routeId + u' '))
            return row;
    return -1;
}

void TestImportWindow::check(const QString &routeId)
{
    QVERIFY(m_model->setData(m_model->index(rowOf(routeId), ImportModel::Number), Qt::Checked, Qt::CheckStateRole));
}

QString TestImportWindow::number(const QString &routeId) const
{
    return m_model->index(rowOf(routeId), ImportModel::Number).data().toString();
}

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
    m_host->files.enqueue(m_dir->filePath("feed"));
    m_window->chooseZip();
    m_model->waitForWork();
    QCOMPARE(m_model->rowCount(), 4);
    QStringList rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ImportModel::ColumnCount; ++column)
            cells << m_model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    QCOMPARE(rows, (QStringList{"|12 本町線（R1）|1 / 1|駅前|港|3|2", "|12 港線（R2）|1 / 1|港|駅前|3|1",
                                "|A 岬線（R3）|1 / 1|駅前|港|2|1", "|5 迷子線（R5）|1 / 1|Z|駅前|2|1"}));

    m_window->search()->setText(QStringLiteral("港線"));
    QCOMPARE(m_window->shown().rowCount(), 1);
    QCOMPARE(m_window->shown().index(0, ImportModel::Route).data().toString(), QStringLiteral("12 港線（R2）"));
    m_window->search()->setText(QStringLiteral("駅前"));
    QCOMPARE(m_window->shown().rowCount(), 4);

    // The preview: every stop with the fare from the first, the strip showing the first.
    // Asked twice while the first is being made, it shows the row asked last.
    m_model->requestPreview(rowOf("R1"));
    m_model->requestPreview(rowOf("R2"));
    m_model->requestPreview(rowOf("R3"));
    m_model->waitForWork();
    m_model->waitForWork();
    const QTableWidget *stops = m_window->stops();
    QCOMPARE(stops->rowCount(), 2);
    QCOMPARE(stops->item(1, 1)->text(), QStringLiteral("港"));
    QCOMPARE(stops->item(1, 2)->text(), QStringLiteral("230 円"));
    QCOMPARE(m_window->strip()->chimei(), QStringLiteral("駅前"));
    QVERIFY(m_host->messages.isEmpty());
}

void TestImportWindow::numbers_data()
{
    QTest::addColumn<QStringList>("userFiles");
    QTest::addColumn<QStringList>("edits");    // route=number, in order
    QTest::addColumn<QString>("numbers");      // R1 R2 R3 after the edits
    QTest::addColumn<QString>("message");      // of the last edit refused, if any
    QTest::newRow("by short name, then free") << QStringList{} << QStringList{} << "12 1 2" << "";
    QTest::newRow("past the folder's files") << QStringList{"1.hy3", "12.hy3"} << QStringList{} << "2 3 4" << "";
    QTest::newRow("an edit kept, the others move")
        << QStringList{} << QStringList{"R2=30"} << "12 30 1" << "";
    QTest::newRow("not a number") << QStringList{} << QStringList{"R2=abc"} << "12 1 2"
                                  << "「abc」は 1〜99999 の系統番号ではありません。";
    QTest::newRow("another route's number") << QStringList{} << QStringList{"R3=12"} << "12 1 2"
                                            << "系統番号 12 はほかの路線に付けてあります。";
}

void TestImportWindow::numbers()
{
    QFETCH(QStringList, userFiles);
    QFETCH(QStringList, edits);
    QFETCH(QString, numbers);
    QFETCH(QString, message);
    for (const QString &name : userFiles)
        writeFile(m_dir->filePath("fare/" + name), "mine");
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    for (const QString route : {"R1", "R2", "R3"})
        check(route);
    for (const QString &edit : edits)
        m_model->setData(m_model->index(rowOf(edit.section(u'=', 0, 0)), ImportModel::Number),
                         edit.section(u'=', 1), Qt::EditRole);
    QCOMPARE(QStringList({number("R1"), number("R2"), number("R3")}).join(u' '), numbers);
    QCOMPARE(m_host->messages.isEmpty() ? QString() : m_host->messages.last().text, message);
    // Unchecked, a row gives up its number.
    QVERIFY(m_model->setData(m_model->index(rowOf("R1"), ImportModel::Number), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(number("R1"), QString());
}

void TestImportWindow::importsTwoRoutes()
{
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    check("R1");
    check("R3");
    QStringList progress;
    connect(m_model, &ImportModel::importing, this,
            [&](int index, int count, const QString &route) { progress << QStringLiteral("%1/%2 %3").arg(index).arg(count).arg(route); },
            Qt::DirectConnection);
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    QCOMPARE(progress, (QStringList{"0/2 R1", "1/2 R3"}));
    QVERIFY(m_host->messages.isEmpty());
    QCOMPARE(files(), (QStringList{"fare/1.hy3", "fare/12.hy3", "fare/12route.txt", "fare/1route.txt", "fare/routes.csv",
                                   "tape/12tp.csv", "tape/1tp.csv"}));
    QFile hy3(m_dir->filePath("fare/1.hy3"));
    QVERIFY(hy3.open(QIODevice::ReadOnly));
    const std::vector<FareRow> stops = Hy3File::readRecords(hy3, Hy3File::readCount(hy3, "1.hy3"), "1.hy3");
    QCOMPARE(stops.size(), size_t(2));
    QCOMPARE(stops[1].Chimei, QStringLiteral("港"));
    QCOMPARE(stops[1].col(1), qint16(230));
    QCOMPARE(QString::fromUtf8(readFile(m_dir->filePath("fare/routes.csv"))).split("\r\n").mid(1),
             (QStringList{"1,R3,A 岬線,駅前,港", "12,R1,12 本町線,駅前,港", ""}));
    // Each route's description beside its fare data: the feed's one operator, the route's
    // own name.
    for (const auto &[file, name] : {std::pair{"fare/1route.txt", "岬線"}, std::pair{"fare/12route.txt", "本町線"}}) {
        const RouteDescription described = parseRouteDescription(readFile(m_dir->filePath(file)));
        QCOMPARE(described.operatorName, QStringLiteral("岬交通"));
        QCOMPARE(described.name, QString::fromUtf8(name));
    }
    QCOMPARE(m_window->status()->text(), QStringLiteral("2 系統のうち 2 系統を作りました。"));
}

void TestImportWindow::refusalNamesFileAndLine()
{
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    check("R5");
    check("R1");
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].icon, Host::Icon::Warning);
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
    check("R2");
    // The user cancels while the first route is being made.
    connect(m_model, &ImportModel::importing, m_model, &ImportModel::cancel, Qt::DirectConnection);
    QVERIFY(m_model->startImport());
    m_model->waitForWork();
    QCOMPARE(files(), QStringList());
    QCOMPARE(m_window->status()->text(), QStringLiteral("2 系統のうち 0 系統を作りました。（中止しました）"));
}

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

void TestImportWindow::existingFile()
{
    QFETCH(QString, existing);
    QFETCH(Host::Answer, answer);
    QFETCH(bool, replaced);
    m_model->openFeed(m_dir->filePath("feed"));
    m_model->waitForWork();
    check("R1");
    QDir().mkpath(m_dir->filePath("tape"));
    writeFile(m_dir->filePath(existing), "mine");
    m_host->answers.enqueue(answer);
    QCOMPARE(m_model->startImport(), replaced);
    m_model->waitForWork();
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages[0].buttons, Host::Buttons::YesNo);
    QVERIFY(m_host->messages[0].text.contains(m_dir->filePath(existing)));
    QCOMPARE(readFile(m_dir->filePath(existing)) != "mine", replaced);
    QCOMPARE(files().size(), replaced ? 4 : 1);
}

void TestImportWindow::unreadableFeed()
{
    writeFile(m_dir->filePath("feed.zip"), "PK not a zip");
    m_model->openFeed(m_dir->filePath("feed.zip"));
    m_model->waitForWork();
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages[0].text.startsWith(QStringLiteral("フィードを読めません。\r\n\r\n")
                                                 + m_dir->filePath("feed.zip") + QStringLiteral(": zip ファイルとして開けません")),
             qPrintable(m_host->messages[0].text));
}

QTEST_MAIN(TestImportWindow)
#include "test_import_window.moc"
