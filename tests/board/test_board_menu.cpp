// The board's right-click menu: the board saved as a picture, the live board recorded
// with the program's sound while the console's title shows the time, and the guide.
#include "MediaReadBack.h"
#include "ScriptedHost.h"

#include "board/BoardCapture.h"
#include "board/BoardMenu.h"
#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LiveRecording.h"
#include "board/RouteList.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "routeimport/ImportWindow.h"
#include "sound/AudioEngine.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The menu's entries after the scales and the board models.
QStringList entries(Form1 &board)
{
    QStringList texts;
    for (const QAction *action : board.menu()->actions())
        if (!action->isSeparator() && !action->isCheckable() && !action->menu())
            texts << action->text();
    return texts;
}

} // namespace

class TestBoardMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savesTheBoardAsShown();
    void cancelledChooserWritesNothing();
    void choosersStartWhereTheLastOneEnded();
    void recordsTheLiveBoard();
    void unwritableRecordingSaysSo();
    void helpOpensTheGuide_data();
    void helpOpensTheGuide();
    void f1OpensTheGuide();
};

void TestBoardMenu::savesTheBoardAsShown()
{
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    Form1 &board = forms.form1();
    board.Form_Load();
    const QString path = dir.filePath(QStringLiteral("board.png"));
    host.files.enqueue(path);
    board.capture()->savePicture();
    QCOMPARE(host.dialogTitles.last(), BoardCaptureTexts::kSavePicture);
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), boardPicture(board));
    QVERIFY(host.messages.isEmpty());
}

void TestBoardMenu::cancelledChooserWritesNothing()
{
    ScriptedHost host;
    Forms forms;
    forms.form1().Form_Load();
    const QString title = forms.ctl().windowTitle();
    forms.form1().capture()->savePicture();
    forms.form1().capture()->startRecording();
    QCOMPARE(host.dialogTitles, (QStringList{BoardCaptureTexts::kSavePicture,
                                             BoardCaptureTexts::kStartRecording}));
    QVERIFY(!forms.form1().capture()->recording().isRecording());
    QCOMPARE(forms.ctl().windowTitle(), title);
    QVERIFY(host.messages.isEmpty());
}

void TestBoardMenu::choosersStartWhereTheLastOneEnded()
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    ScriptedHost host;
    {
        Forms forms;
        forms.form1().Form_Load();
        host.files.enqueue(pictures + QStringLiteral("/stop3.png"));
        forms.form1().capture()->savePicture();
        forms.form1().capture()->startRecording(); // cancelled
    }
    // The next run too; a folder that has gone since starts at home again.
    Forms forms;
    forms.form1().Form_Load();
    forms.form1().capture()->savePicture();
    QVERIFY(QDir(pictures).removeRecursively());
    forms.form1().capture()->startRecording();
    QCOMPARE(host.suggestedFiles, (QStringList{QDir::home().filePath(QStringLiteral("board.png")),
                                               pictures + QStringLiteral("/board.mp4"),
                                               pictures + QStringLiteral("/board.png"),
                                               QDir::home().filePath(QStringLiteral("board.mp4"))}));
}

void TestBoardMenu::recordsTheLiveBoard()
{
    ScriptedHost host;
    AudioEngine::instance().startNullOutput(48000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("live.mp4"));
    BoardModel narrow = BoardModels::standard();
    narrow.columns = 5;
    narrow.degitLeft.resize(5);
    narrow.labelLeft.resize(5);
    narrow.board.setWidth(5850);
    {
        Forms forms;
        forms.form1().Form_Load();
        BoardCapture &menu = *forms.form1().capture();
        const QString title = forms.ctl().windowTitle();
        QCOMPARE(entries(forms.form1()), (QStringList{BoardCaptureTexts::kSavePicture,
                                             BoardCaptureTexts::kStartRecording, ImportWindowTexts::kMenuEntry,
                                             RouteListTexts::kMenuEntry,
                                             QStringLiteral("ヘルプ")}));

        host.files.enqueue(path);
        forms.form1().capture()->recordingEntry()->trigger();
        QVERIFY(menu.recording().isRecording());
        QCOMPARE(forms.ctl().windowTitle(), title + QStringLiteral("（録画中 00:00）"));
        QCOMPARE(entries(forms.form1()), (QStringList{BoardCaptureTexts::kSavePicture,
                                             BoardCaptureTexts::kStopRecording, ImportWindowTexts::kMenuEntry,
                                             RouteListTexts::kMenuEntry,
                                             QStringLiteral("ヘルプ")}));

        // Time runs on the host's clock: 1.5 s, with the picture taken on the way. Half a
        // second in, the board is rebuilt for a narrower model of five columns.
        for (int i = 0; i < 45; ++i) {
            if (i == 15)
                forms.form1().setModel(narrow);
            host.advance(1000 / 30 + (i % 3 == 0));
            menu.recording().tick();
        }
        QCOMPARE(forms.ctl().windowTitle(), title + QStringLiteral("（録画中 00:01）"));
        forms.form1().capture()->recordingEntry()->trigger();
        QCOMPARE(forms.ctl().windowTitle(), title);
        QVERIFY(!menu.recording().isRecording());
    }
    QVERIFY(host.messages.isEmpty());
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    const MediaReadBack media = MediaReadBack::read(path, 1.0);
    QVERIFY(media.opened);
    QCOMPARE(media.codecs, QStringLiteral("h264+aac"));
    // The video keeps the size it started with; the narrower board sits at its left, black
    // beyond it.
    const QSize standard = BoardModels::standard().boardPixels();
    QCOMPARE(QSize(media.width, media.height), QSize(standard.width(), standard.height() + 1));
    auto lit = [&media](const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += media.frame.pixelColor(x, y).lightness() > 40;
        return count;
    };
    QVERIFY(lit(QRect(QPoint(0, 0), narrow.boardPixels())) > 5000);
    QCOMPARE(lit(QRect(narrow.boardPixels().width() + 8, 0, 200, standard.height())), 0);
    QVERIFY2(std::abs(media.videoSeconds - 1.5) <= 1.0 / 30 + 1e-6,
             qPrintable(QString::number(media.videoSeconds)));
    QVERIFY(std::abs(media.audioSeconds - 1.5) <= 1.0 / 30 + 0.03);
}

void TestBoardMenu::unwritableRecordingSaysSo()
{
    ScriptedHost host;
    Forms forms;
    forms.form1().Form_Load();
    const QString title = forms.ctl().windowTitle();
    host.files.enqueue(QStringLiteral("/proc/no-such/live.mp4"));
    forms.form1().capture()->startRecording();
    QVERIFY(!forms.form1().capture()->recording().isRecording());
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages.first().text.contains(QStringLiteral("書き込めません")));
    QCOMPARE(forms.ctl().windowTitle(), title);
}

void TestBoardMenu::helpOpensTheGuide_data()
{
    QTest::addColumn<QString>("program");  // the program's folder, under the test's
    QTest::addColumn<QString>("guide");    // where the guide lies, or none
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<QString>("opened");   // the page the browser is given
    QTest::addColumn<QString>("says");     // the message, or none
    const QString installed = QStringLiteral("share/doc/fb-207/guide/README.html");
    QTest::newRow("installed") << "usr/bin" << "usr/" + installed << true << "usr/" + installed << "";
    QTest::newRow("build") << "build" << "build/doc/guide/README.html" << true
                           << "build/doc/guide/README.html" << "";
    QTest::newRow("missing") << "usr/bin" << "" << true << ""
                             << "ユーザーズガイドがありません。\r\nファイル：{}/usr/" + installed;
    QTest::newRow("no browser") << "build" << "build/doc/guide/README.html" << false
                                << "build/doc/guide/README.html"
                                << "ユーザーズガイドをブラウザーで開けませんでした。\r\n次のファイルを開いてください。"
                                   "\r\nファイル：{}/build/doc/guide/README.html";
}

void TestBoardMenu::helpOpensTheGuide()
{
    QFETCH(QString, program);
    QFETCH(QString, guide);
    QFETCH(bool, browserOpens);
    QFETCH(QString, opened);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QDir root(dir.path());
    root.mkpath(program);
    if (!guide.isEmpty()) {
        root.mkpath(QFileInfo(guide).path());
        QFile page(root.filePath(guide));
        QVERIFY(page.open(QIODevice::WriteOnly));
    }
    ScriptedHost host;
    host.setProgramFolder(root.filePath(program));
    host.pagesOpen = browserOpens;
    Forms forms;
    forms.form1().Form_Load();

    forms.form1().menu()->helpEntry()->trigger();
    QCOMPARE(host.openedPages, opened.isEmpty() ? QStringList() : QStringList{root.filePath(opened)});
    QCOMPARE(host.messages.size(), says.isEmpty() ? 0 : 1);
    if (!says.isEmpty())
        QCOMPARE(host.messages.at(0).text, QString(says).replace(QStringLiteral("{}"), dir.path()));
}

void TestBoardMenu::f1OpensTheGuide()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("doc/guide"));
    QFile page(dir.filePath(QStringLiteral("doc/guide/README.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    ScriptedHost host;
    host.setProgramFolder(dir.path());
    Forms forms;
    forms.form1().Form_Load();
    for (QWidget *window : {static_cast<QWidget *>(&forms.ctl()), static_cast<QWidget *>(&forms.form1())}) {
        host.openedPages.clear();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        QCOMPARE(host.openedPages, QStringList{page.fileName()});
    }
}

QTEST_MAIN(TestBoardMenu)
#include "test_board_menu.moc"
