/*
 * Checks that SetProp() of the option dialog carries the stored settings to the board: the ticket
 * number labels, the digit controls and the strip. A test writes values into the settings of
 * Forms, or clicks on the console or the dialog, then calls SetProp() or presses OK, and reads the
 * board's child controls through Form1Probe. ScriptedHost and Forms are made anew for each test
 * and data row; the test that looks at a restart also replaces Forms itself, under the same host.
 */
#include "../board/Form1Probe.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "platform_gui/Colour.h"
#include "platform/SideSettings.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"

#include "ScriptedHost.h"
#include "board/mdl207_000.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QTest>

#include <memory>

class TestSetProp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void ticketNumbers_data();
    void ticketNumbers();
    void numberColourFollowsBacklight_data();
    void numberColourFollowsBacklight();
    void digitColours();
    void strip_data();
    void strip();
    void unlitDotsChoice();
    void okReappliesEverything();

private:
    // Reads the WindowText role of the palette, the one QLabel draws its text with.
    QColor labelColour(int i) const
    {
        return Form1Probe::lblSeiriNum(m_forms->form1(), i)->palette().color(QPalette::WindowText);
    }

    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<Forms> m_forms;
    // Borrowed from m_forms, so it is valid only as long as that Forms object lives; init() sets
    // it again for each run.
    frmOption *m_dialog = nullptr;
};

void TestSetProp::init()
{
    // The host comes first because Forms and InitPanel() run under it; cleanup() takes the two
    // down in the opposite order.
    m_host = std::make_unique<ScriptedHost>();
    m_forms = std::make_unique<Forms>();
    m_dialog = &m_forms->option();
    InitPanel(*m_forms);
}

void TestSetProp::cleanup()
{
    m_forms.reset();
    m_host.reset();
}

void TestSetProp::ticketNumbers_data()
{
    // Mode 0 counts from 1 and mode 1 from 0; mode 3 puts a word on the first label and mode 10
    // leaves it blank. In mode 10 label 2 shows 1, which zero padding turns into ０１, and label 60
    // shows 59.
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("zeroPad");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("last");
    QTest::newRow("shown, 1..60") << 1 << 0 << 0 << "１" << "２" << "６０";
    QTest::newRow("shown, padded") << 1 << 0 << 1 << "０１" << "０２" << "６０";
    QTest::newRow("shown, from 0") << 1 << 1 << 0 << "０" << "１" << "５９";
    // Hidden labels still get their texts and colour.
    QTest::newRow("hidden, word and 2..60") << 0 << 3 << 0 << "な し" << "２" << "６０";
    QTest::newRow("hidden, blank and 1..59") << 0 << 10 << 1 << "" << "０１" << "５９";
}

void TestSetProp::ticketNumbers()
{
    QFETCH(int, shown);
    QFETCH(int, mode);
    QFETCH(int, zeroPad);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, last);
    m_forms->settings().setNumber(Setting::UseAutoSeiriNum, shown);
    m_forms->settings().setNumber(Setting::SeiriNumStyle, mode);
    m_forms->settings().setNumber(Setting::SeiriNumZeroPad, zeroPad);
    // Colours are stored with red in the lowest byte: 0x332211 is red 0x11, green 0x22 and blue
    // 0x33.
    m_forms->settings().setNumber(Setting::SeiriNumColorOff, 0x332211);
    m_dialog->SetProp();
    const Form1 &board = m_forms->form1();
    for (int i = 1; i <= 60; ++i) {
        QCOMPARE(Form1Probe::lblSeiriNum(board, i)->isHidden(), shown == 0);
        QCOMPARE(labelColour(i), QColor(0x11, 0x22, 0x33));
    }
    QCOMPARE(Form1Probe::lblSeiriNum(board, 1)->text(), first);
    QCOMPARE(Form1Probe::lblSeiriNum(board, 2)->text(), second);
    QCOMPARE(Form1Probe::lblSeiriNum(board, 60)->text(), last);
    // The settings keep their own choice.
    QCOMPARE(m_forms->settings().number(Setting::SeiriNumStyle), mode);
}

void TestSetProp::numberColourFollowsBacklight_data()
{
    // The test sets no colour, so these are the start values of the settings. The state is the
    // index of the console's Option4 button, by which SetProp() has to pick one of the three.
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("OFF") << 0 << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("ON1") << 1 << QColor(0xC0, 0xFF, 0xC0);
    QTest::newRow("ON2") << 2 << QColor(0xFF, 0xC0, 0x80);
}

void TestSetProp::numberColourFollowsBacklight()
{
    QFETCH(int, state);
    QFETCH(QColor, colour);
    m_forms->ctl().Option4(state)->setChecked(true);
    m_dialog->SetProp();
    QCOMPARE(labelColour(1), colour);
    QCOMPARE(labelColour(60), colour);
}

void TestSetProp::digitColours()
{
    Form1 &board = m_forms->form1();
    // Degit 0 gets a colour that no setting holds, so the last check can tell that SetProp() left
    // it alone.
    Form1Probe::Degit(board, 0)->setBackColor(0x010101);
    m_forms->settings().setNumber(Setting::DegitBackColor, 0x202020);
    m_forms->settings().setNumber(Setting::DegitBaseColor, 0x404040);
    m_forms->settings().setNumber(Setting::DegitLitColor, 0x0000FF);
    m_dialog->SetProp();
    // The two time digits and cells 1 to 60, 62 controls in all, share one set of colours.
    QList<M_Degit *> digits{Form1Probe::TimeDegit(board, 0), Form1Probe::TimeDegit(board, 1)};
    for (int i = 1; i <= 60; ++i)
        digits << Form1Probe::Degit(board, i);
    for (const M_Degit *d : digits) {
        QCOMPARE(d->BackColor(), 0x202020u);
        QCOMPARE(d->BaseForeColor(), 0x404040u);
        QCOMPARE(d->DegitForeColor(), 0x0000FFu);
    }
    QCOMPARE(Form1Probe::Degit(board, 0)->BackColor(), 0x010101u);
}

void TestSetProp::strip_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<int>("bold");
    // No selection is -1 and has to reach the strip as -1, not as font mode 0.
    QTest::newRow("no font chosen, regular") << -1 << 0;
    QTest::newRow("Mincho for kanji, bold") << 3 << 1;
}

void TestSetProp::strip()
{
    QFETCH(int, fontMode);
    QFETCH(int, bold);
    m_forms->settings().setNumber(Setting::ChimeiBackColor, 0x112233);
    m_forms->settings().setNumber(Setting::ChimeiForeColor, 0x00FF00);
    m_forms->settings().setNumber(Setting::ChimeiFontMode, fontMode);
    m_forms->settings().setNumber(Setting::ChimeiBold, bold);
    m_dialog->SetProp();
    const ChimeiCtl_B *strip = Form1Probe::ChimeiCtl(m_forms->form1());
    QCOMPARE(strip->BackColor(), 0x112233u);
    QCOMPARE(strip->ForeColor(), 0x00FF00u);
    QCOMPARE(int(strip->FontMode()), fontMode);
    QCOMPARE(strip->FontBold(), bold == 1);
}

void TestSetProp::unlitDotsChoice()
{
    QCheckBox *choice = m_dialog->chkUnlitDots();
    QCOMPARE(choice->text(), QStringLiteral("消灯ドットを表示する"));
    QVERIFY(!choice->isChecked());
    m_dialog->SetProp();
    QVERIFY(!Form1Probe::ChimeiCtl(m_forms->form1())->UnlitDots());

    // Below the strip's controls of the page, clear of every one of them.
    QWidget *page = m_dialog->Frame1(3);
    // The page has not been shown, so its layout may not have placed the controls yet; without
    // this the checks below could compare rectangles that mean nothing.
    page->layout()->activate();
    const QList<QWidget *> others{m_dialog->Label8(0),   m_dialog->Label8(1),
                                  m_dialog->Command9(0), m_dialog->Command9(1),
                                  m_dialog->Label9(),    m_dialog->Combo3(),
                                  m_dialog->Check4()};
    for (QWidget *w : others)
        QVERIFY(!choice->geometry().intersects(w->geometry()));
    QVERIFY(choice->geometry().top() > m_dialog->Check4()->geometry().bottom());
    QVERIFY(page->rect().contains(choice->geometry()));

    // Kept in the side file as soon as it is set; the strip takes it at OK.
    choice->click();
    QCOMPARE(SideSettings::value(QStringLiteral("strip/unlitDots")).toBool(), true);
    QVERIFY(!Form1Probe::ChimeiCtl(m_forms->form1())->UnlitDots());
    m_dialog->Command4()->click();
    QVERIFY(Form1Probe::ChimeiCtl(m_forms->form1())->UnlitDots());

    // The next start reads it back.
    m_forms = std::make_unique<Forms>();
    // From here on m_dialog and choice point into the Forms that was just destroyed, so everything
    // is reached through m_forms again.
    InitPanel(*m_forms);
    QVERIFY(m_forms->option().chkUnlitDots()->isChecked());
    QVERIFY(Form1Probe::ChimeiCtl(m_forms->form1())->UnlitDots());
}

void TestSetProp::okReappliesEverything()
{
    // Brings the board to the start settings, so that the changes below are all that OK has to
    // undo.
    m_dialog->SetProp();
    Form1 &board = m_forms->form1();
    // Something else changed the board since: OK without any change puts it back.
    Form1Probe::Degit(board, 7)->setBackColor(0x000001);
    Form1Probe::TimeDegit(board, 0)->setDegitForeColor(0x000002);
    Form1Probe::ChimeiCtl(board)->setForeColor(0x000003);
    Form1Probe::lblSeiriNum(board, 12)->setText(QStringLiteral("?"));
    board.setPicture(QImage());
    m_dialog->show();
    m_dialog->Command4()->click();
    QVERIFY(!m_dialog->isVisible());
    // The expected colours are the start values of the settings, which nothing in this test
    // changes.
    QCOMPARE(Form1Probe::Degit(board, 7)->BackColor(), 0x808080u);
    QCOMPARE(Form1Probe::TimeDegit(board, 0)->DegitForeColor(), 0x72D2F8u);
    QCOMPARE(Form1Probe::ChimeiCtl(board)->ForeColor(), 0x00FFFFu);
    QCOMPARE(Form1Probe::lblSeiriNum(board, 12)->text(), QStringLiteral("１２"));
    // The panel picture of the backlight state is drawn again.
    QVERIFY(!board.imgRes(0).isNull());
    // The null check comes first because two empty pictures would also compare equal.
    QCOMPARE(board.Picture(), board.imgRes(0));
}

// Creates the QApplication that widgets need before the first test runs. The class with Q_OBJECT
// stands in a .cpp file, so the output of moc has to be included below.
QTEST_MAIN(TestSetProp)
#include "test_set_prop.moc"
