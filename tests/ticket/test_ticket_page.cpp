/*
 * Exercises the ticket page and its preview through their handlers, without the real dialog or
 * console. A plug-in path given to SetPlgin, or picked through Command1_Click, fills the
 * description list, the comment, the company box and the picture's size, and the tests read these
 * back from plain widgets. Where a chooser or message box may appear, a ScriptedHost is created
 * first to answer and record it. The preview tests leave the page out and judge the drawn image by
 * its pixels.
 */
#include "ticket/PlugInPage.h"
#include "ticket/TicketPreview.h"

#include "ScriptedHost.h"
#include "TicketSamples.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Plain widgets standing in for the ticket page of the options dialog and the console.
struct Page
{
    // The two windows own the widgets created with them as parent, so they are declared ahead of
    // these. `page` comes last: it needs the pointers ready, and it is destroyed before the
    // widgets it refers to.
    QWidget dialog;
    QLineEdit *path = new QLineEdit(&dialog);
    QListWidget *list = new QListWidget(&dialog);
    QTextEdit *comment = new QTextEdit(&dialog);
    QCheckBox *usePreview = new QCheckBox(&dialog);
    QGroupBox *frame10 = new QGroupBox(&dialog);
    QGroupBox *frame7 = new QGroupBox(&dialog);
    QLabel *label10 = new QLabel(&dialog);
    QWidget console;
    TicketPreview *picture = new TicketPreview(&console);
    QComboBox *companies = new QComboBox(&console);
    // The picture and the company box are passed as functions that capture `this`, so a Page has
    // to stay where it was built.
    PlugInPage page{{&dialog, path, list, comment, usePreview, frame10, frame7, label10,
                     [this] { return picture; }, [this] { return companies; }, {}}};

    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QStringList companyNames() const
    {
        QStringList out;
        for (int i = 0; i < companies->count(); ++i)
            out << companies->itemText(i);
        return out;
    }
};

// Compares with the top left pixel, whatever its colour, so a blank picture need not be white. An
// image without pixels counts as uniform too.
bool isUniform(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

TicketDrawArgs sampleTicket()
{
    return {TicketSamples::barcodeSample(), QStringLiteral("市役所前"), QStringLiteral("12-18-2026"),
            QStringLiteral("09:30:05"), 12, 7, 7, -1};
}

} // namespace

class TestTicketPage : public QObject
{
    Q_OBJECT

private slots:
    void describesPlugin_data();
    void describesPlugin();
    void companySwitchTwoFillsTheList();
    void refusedChoiceKeepsThePlugin();
    void emptyPathAndCancelChangeNothing();
    void clearForgetsOnlyThePage();
    void previewSwitchShowsTheFrames();
    void chosenDateIsShownAsYearMonthDay();
    void previewDrawsAndBlanks();
    void copiesTheBlankPreview();
    void rightButtonOpensTheCopyMenu();
    void foldsTheConsole_data();
    void foldsTheConsole();

private:
    // Shared by the tests of this class; TicketSamples::write numbers its files, so one test's
    // file does not replace another's.
    QTemporaryDir m_dir;
};

// The picture sizes follow from the plug-ins' twips at 15 to the pixel: 3450 x 1710 gives 230 x
// 114, and 3300 x 1395 gives 220 x 93.
void TestTicketPage::describesPlugin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QStringList>("companies");
    QTest::addColumn<QString>("comment");
    QTest::newRow("barcode sample")
        << TicketSamples::barcodeSample()
        << QStringList{"日付の印字 ---> 可能",
                       "時刻の印字 ---> 可能",
                       "系統番号の印字 ---> 可能",
                       "停名の印字 ---> 可能",
                       "バーコード印字 ---> 可能",
                       "バーコード本数 ---> 1",
                       "バーコード系統方式 ---> 連番式",
                       "設定可能な系統範囲 ---> 1 ～ 999",
                       "停留所認識範囲 ---> 1 ～ 99",
                       "社名切り替え:---> 可能"}
        << QSize(230, 114) << QStringList{"みどり交通", "あさひ観光バス", "北山鉄道バス"}
        << "標準的な整理券です。";
    // Without a barcode the four lines on count, scheme and ranges are left out, so six lines
    // remain of ten, and no company is offered.
    QTest::newRow("plain sample")
        << TicketSamples::plainSample()
        << QStringList{"日付の印字 ---> 不可",
                       "時刻の印字 ---> 不可",
                       "系統番号の印字 ---> 不可",
                       "停名の印字 ---> 可能",
                       "バーコード印字 ---> 不可",
                       "社名切り替え:---> 不可"}
        << QSize(220, 93) << QStringList{} << "番号と乗車停留所名だけ";
}

void TestTicketPage::describesPlugin()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QSize, pictureSize);
    QFETCH(QStringList, companies);
    QFETCH(QString, comment);
    Page p;
    // A new preview is already 220 x 93, the plain sample's size. Shrinking it first makes sure
    // that SetPlgin is what sets the size.
    p.picture->resize(10, 10);
    QCOMPARE(p.page.SetPlgin(file), 2);
    QCOMPARE(p.lines(), lines);
    QCOMPARE(p.picture->size(), pictureSize);
    QCOMPARE(p.picture->image().size(), pictureSize);
    QCOMPARE(p.companyNames(), companies);
    QVERIFY(p.comment->toPlainText().startsWith(comment));
}

// The value 2 for companySwitch must give the same line and the same three names as the sample's
// own value. The scheme is changed to 0 as well, which alters the seventh line from the wording
// seen for the sample.
void TestTicketPage::companySwitchTwoFillsTheList()
{
    QJsonObject plugin = TicketSamples::load(TicketSamples::barcodeSample());
    QJsonObject info = plugin[QStringLiteral("info")].toObject();
    info[QStringLiteral("companySwitch")] = 2;
    info[QStringLiteral("barcodeRouteScheme")] = 0;
    // `info` is a copy of the nested object, so the changes count only once it is put back.
    plugin[QStringLiteral("info")] = info;
    Page p;
    QCOMPARE(p.page.SetPlgin(TicketSamples::write(m_dir, plugin)), 2);
    QCOMPARE(p.lines().last(), QStringLiteral("社名切り替え:---> 可能"));
    QCOMPARE(p.lines().at(6), QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"));
    QCOMPARE(p.companyNames(), (QStringList{"みどり交通", "あさひ観光バス", "北山鉄道バス"}));
}

void TestTicketPage::refusedChoiceKeepsThePlugin()
{
    ScriptedHost host;
    Page p;
    const QString valid = TicketSamples::barcodeSample();
    // Two files for two clicks: the first is accepted, the second is not JSON.
    host.files << valid << TicketSamples::write(m_dir, QByteArray("not a plug-in"));

    p.page.Command1_Click();
    QCOMPARE(p.path->text(), valid);
    QCOMPARE(p.companies->count(), 3);
    QVERIFY(host.messages.isEmpty());

    p.page.Command1_Click();
    QCOMPARE(host.dialogTitles, (QStringList{"プラグインの選択", "プラグインの選択"}));
    QCOMPARE(p.path->text(), valid);
    QCOMPARE(p.lines().size(), 10);
    // The company box is emptied by the refused choice, although the path, the ten lines and the
    // picture's size stay as the first file left them.
    QCOMPARE(p.companies->count(), 0);
    QCOMPARE(p.picture->size(), QSize(230, 114));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です\r\n"
                                                   "1 行 2 文字目: JSON として読めません（illegal value）"));
    QCOMPARE(host.messages[0].title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(host.messages[0].icon, Host::Icon::Critical);
    QCOMPARE(host.messages[0].buttons, Host::Buttons::Ok);
}

void TestTicketPage::emptyPathAndCancelChangeNothing()
{
    ScriptedHost host;
    Page p;
    QCOMPARE(p.page.SetPlgin(TicketSamples::barcodeSample()), 2);
    // This text differs from the loaded path, so it would show if either of the next two calls
    // wrote to the field.
    p.path->setText(QStringLiteral("kept.4SP"));
    QCOMPARE(p.page.SetPlgin(QString()), 0);
    p.page.Command1_Click(); // cancelled: no file queued
    QCOMPARE(p.path->text(), QStringLiteral("kept.4SP"));
    QCOMPARE(p.lines().size(), 10);
    QCOMPARE(p.companies->count(), 3);
    QVERIFY(host.messages.isEmpty());
}

// The path, the list and the comment sit in the dialog and are cleared. The company box and the
// picture belong to the console and keep what the plug-in gave them.
void TestTicketPage::clearForgetsOnlyThePage()
{
    ScriptedHost host;
    Page p;
    host.files << TicketSamples::barcodeSample();
    p.page.Command1_Click();
    p.page.Command11_Click();
    QCOMPARE(p.path->text(), QString());
    QCOMPARE(p.list->count(), 0);
    QCOMPARE(p.comment->toPlainText(), QString());
    QCOMPARE(p.companies->count(), 3);
    QCOMPARE(p.picture->size(), QSize(230, 114));
}

void TestTicketPage::previewSwitchShowsTheFrames()
{
    Page p;
    // A child widget reports itself visible only while its window is shown.
    p.dialog.show();
    for (bool on : {true, false}) {
        p.usePreview->setChecked(on);
        p.page.chkUseSeiriPrev_Click();
        QCOMPARE(p.frame10->isVisible(), on);
        QCOMPARE(p.frame7->isVisible(), on);
        QCOMPARE(p.frame10->isEnabled(), on);
        QCOMPARE(p.frame7->isEnabled(), on);
    }
}

void TestTicketPage::chosenDateIsShownAsYearMonthDay()
{
    ScriptedHost host;
    Page p;
    p.label10->setText(QStringLiteral("2026/12/18"));
    p.page.Command7_Click(); // cancelled
    QCOMPARE(p.label10->text(), QStringLiteral("2026/12/18"));
    SystemTime chosen;
    chosen.year = 2009;
    // One digit each for month and day, so that the padding shows: 4 and 1 become 04 and 01.
    chosen.month = 4;
    chosen.day = 1;
    host.dates << chosen;
    p.page.Command7_Click();
    QCOMPARE(p.label10->text(), QStringLiteral("2009/04/01"));
}

void TestTicketPage::previewDrawsAndBlanks()
{
    TicketPreview preview;
    QCOMPARE(preview.size(), QSize(220, 93)); // 3300 x 1395 twips
    // No page is at work here to fit the preview to the plug-in, so the test sets the sample's
    // size itself.
    preview.resize(230, 114);
    preview.showTicket(sampleTicket());
    // Proves that something was drawn; otherwise the blank checks below would also pass for a
    // preview that never draws.
    QVERIFY(!isUniform(preview.image()));
    // The preview switched off: the next refresh only clears.
    preview.showTicket(std::nullopt);
    QVERIFY(isUniform(preview.image()));
    // No plug-in chosen: blank as well, and no failure.
    TicketDrawArgs none = sampleTicket();
    none.plugInPath.clear();
    preview.showTicket(none);
    QVERIFY(isUniform(preview.image()));
}

void TestTicketPage::copiesTheBlankPreview()
{
    TicketPreview preview;
    preview.resize(230, 114);
    preview.showTicket(sampleTicket());
    preview.MnuHideCopy_Click();
    // QImage's comparison also looks at the pixel format, and the clipboard may hand back another
    // one, so the copy is converted first.
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), preview.image());

    // Copying a blank preview is not skipped: a blank image of full size replaces the ticket on
    // the clipboard.
    preview.showTicket(std::nullopt);
    preview.MnuHideCopy_Click();
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(230, 114));
    QVERIFY(isUniform(copied));
}

void TestTicketPage::rightButtonOpensTheCopyMenu()
{
    QWidget console;
    auto *preview = new TicketPreview(&console);
    QCOMPARE(preview->MnuHideCopy()->text(), QStringLiteral("コピー(&C)"));
    // The left button goes first, while the menu has not been opened yet, to show that only the
    // right one brings it up.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!preview->MnuHide()->isVisible());
    QTest::mousePress(preview, Qt::RightButton, {}, QPoint(5, 5));
    // This line is reached only if the menu opens without waiting for a choice.
    QVERIFY(preview->MnuHide()->isVisible());
    preview->MnuHide()->hide();
}

void TestTicketPage::foldsTheConsole_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("open") << true << 600 << "<<" << "整理券プレビューを隠します";
    QTest::newRow("folded") << false << 359 << ">>" << "整理券プレビューを開きます";
}

void TestTicketPage::foldsTheConsole()
{
    QFETCH(bool, open);
    QFETCH(int, width);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QWidget console;
    // A starting width of 450 is neither 600 nor 359, so the fold must set it in both rows, while
    // the height of 280 must survive.
    console.resize(450, 280);
    auto *check4 = new QPushButton(&console);
    check4->setCheckable(true);
    // Set ahead of the call, since applyPreviewFold takes the state to show from the button.
    check4->setChecked(open);
    applyPreviewFold(&console, check4);
    QCOMPARE(console.size(), QSize(width, 280));
    QCOMPARE(check4->text(), caption);
    QCOMPARE(check4->toolTip(), toolTip);
}

QTEST_MAIN(TestTicketPage)
#include "test_ticket_page.moc"
