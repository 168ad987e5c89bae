// The board's right-click menu: its entries, the board saved as a picture, and the guide.
// Recording from it: test_record_dialog.
#include "ScriptedHost.h"

#include "board/BoardCapture.h"
#include "board/BoardMenu.h"
#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/RouteList.h"
#include "console/frmCtl.h"
#include "routeimport/ImportWindow.h"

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
    // The order of the menu is kept, so a comparison with the result checks the order of the
    // entries as well as their texts.
    for (const QAction *action : board.menu()->actions())
        if (!action->isSeparator() && !action->isCheckable() && !action->menu())
            texts << action->text();
    return texts;
}

} // namespace

// Each test sets up a ScriptedHost before its Forms. The host answers the file chooser from its
// files queue and records titles, suggested files, messages and opened pages, which the tests then
// read back.
class TestBoardMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsItsEntries();
    void savesTheBoardAsShown();
    void cancelledChooserWritesNothing();
    void chooserStartsWhereTheLastOneEnded();
    void helpOpensTheGuide_data();
    void helpOpensTheGuide();
    void f1OpensTheGuide();
};

void TestBoardMenu::listsItsEntries()
{
    ScriptedHost host;
    Forms forms;
    forms.form1().Form_Load();
    // The whole list is compared, so an entry added, dropped or moved in the menu fails here until
    // the list is changed to match.
    QCOMPARE(entries(forms.form1()), (QStringList{BoardCaptureTexts::kSavePicture,
                                         BoardCaptureTexts::kStartRecording, ImportWindowTexts::kMenuEntry,
                                         RouteListTexts::kMenuEntry, QStringLiteral("ヘルプ")}));
}

void TestBoardMenu::savesTheBoardAsShown()
{
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    Form1 &board = forms.form1();
    board.Form_Load();
    const QString path = dir.filePath(QStringLiteral("board.png"));
    // The chooser's answer has to be queued before savePicture asks for it; with an empty queue
    // the chooser counts as cancelled.
    host.files.enqueue(path);
    board.capture()->savePicture();
    QCOMPARE(host.dialogTitles.last(), BoardCaptureTexts::kSavePicture);
    // The saved file is brought to RGB32 because QImage equality includes the pixel format, and it
    // is held against the board drawn afresh at the default scale.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), boardPicture(board));
    QVERIFY(host.messages.isEmpty());
}

void TestBoardMenu::cancelledChooserWritesNothing()
{
    ScriptedHost host;
    QTemporaryDir dir;
    host.setProgramFolder(dir.path());
    Forms forms;
    forms.form1().Form_Load();
    forms.form1().capture()->savePicture();
    // No file was queued, so the chooser is cancelled. Its title must still appear exactly once,
    // which shows that the chooser was opened and that the missing file is not due to nothing
    // having run.
    QCOMPARE(host.dialogTitles, QStringList{BoardCaptureTexts::kSavePicture});
    QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.png")}, QDir::Files), QStringList());
    QVERIFY(host.messages.isEmpty());
}

void TestBoardMenu::chooserStartsWhereTheLastOneEnded()
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    // Declared outside the block below, so the host keeps its list of suggested files while the
    // first Forms is destroyed and a second one is built as the next run.
    ScriptedHost host;
    {
        Forms forms;
        forms.form1().Form_Load();
        forms.form1().capture()->savePicture(); // cancelled
        // Queued only after the cancelled call, so the second chooser gets it. The folder is what
        // is remembered, not the name: the next suggestion is board.png in pictures, not
        // stop3.png.
        host.files.enqueue(pictures + QStringLiteral("/stop3.png"));
        forms.form1().capture()->savePicture();
    }
    // The next run too; a folder that has gone since starts at home again.
    Forms forms;
    forms.form1().Form_Load();
    forms.form1().capture()->savePicture();
    QVERIFY(QDir(pictures).removeRecursively());
    forms.form1().capture()->savePicture();
    // One suggestion for each of the four choosers: home at first, home again because cancelling
    // remembers nothing, then pictures in the second run, then home once that folder is removed.
    QCOMPARE(host.suggestedFiles, (QStringList{QDir::home().filePath(QStringLiteral("board.png")),
                                               QDir::home().filePath(QStringLiteral("board.png")),
                                               pictures + QStringLiteral("/board.png"),
                                               QDir::home().filePath(QStringLiteral("board.png"))}));
}

void TestBoardMenu::helpOpensTheGuide_data()
{
    QTest::addColumn<QString>("program");  // the program's folder, under the test's
    QTest::addColumn<QString>("guide");    // where the guide lies, or none
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<QString>("opened");   // the page the browser is given
    QTest::addColumn<QString>("says");     // the message, or none
    const QString installed = QStringLiteral("share/doc/fb-207/guide/README.html");
    // The installed guide is found relative to the program's folder: from usr/bin it lies in
    // share/doc beside bin, while the build row has it in doc/guide below the program.
    QTest::newRow("installed") << "usr/bin" << "usr/" + installed << true << "usr/" + installed << "";
    QTest::newRow("build") << "build" << "build/doc/guide/README.html" << true
                           << "build/doc/guide/README.html" << "";
    // With no guide in either place the browser is given nothing, and the message names the
    // installed path. The {} stands for the temporary folder, which is known only once the test
    // runs.
    QTest::newRow("missing") << "usr/bin" << "" << true << ""
                             << "ユーザーズガイドがありません。\r\nファイル：{}/usr/" + installed;
    // The page is still handed to the browser here, so it is recorded as opened, and the message
    // comes in addition.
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
    // An empty file is enough, as the test checks only which path is opened. An empty guide column
    // leaves the file out altogether.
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
    // Checked before the text is read, so at(0) is reached only when there is one message.
    QCOMPARE(host.messages.size(), says.isEmpty() ? 0 : 1);
    if (!says.isEmpty())
        QCOMPARE(host.messages.at(0).text, QString(says).replace(QStringLiteral("{}"), dir.path()));
}

void TestBoardMenu::f1OpensTheGuide()
{
    QTemporaryDir dir;
    // The guide lies in doc/guide below the program's folder, as in the build row of
    // helpOpensTheGuide_data.
    QDir(dir.path()).mkpath(QStringLiteral("doc/guide"));
    QFile page(dir.filePath(QStringLiteral("doc/guide/README.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    ScriptedHost host;
    host.setProgramFolder(dir.path());
    Forms forms;
    forms.form1().Form_Load();
    for (QWidget *window : {static_cast<QWidget *>(&forms.ctl()), static_cast<QWidget *>(&forms.form1())}) {
        // Cleared for each window, so the second pass can't succeed on the page opened by the
        // first.
        host.openedPages.clear();
        window->show();
        window->activateWindow();
        // The key is sent only once the window is active; if it does not become active within the
        // wait, the test fails here and not at the comparison.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        QCOMPARE(host.openedPages, QStringList{page.fileName()});
    }
}

QTEST_MAIN(TestBoardMenu)
#include "test_board_menu.moc"
