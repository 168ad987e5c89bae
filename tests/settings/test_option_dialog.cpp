/*
 * Drives the options dialog through its own controls and follows values between the settings
 * store, the dialog and the board. A write to the store reaches the controls and their enabling
 * rules at once, while an edit in a control waits in the dialog until OK or closing carries it to
 * the store and the board. The scripted host answers the choosers from queues that a test fills
 * before it clicks; an empty queue means the user cancelled. It also records titles, filters and
 * messages for checking afterwards. Every test, and every row of a table, starts from a new host
 * and new forms.
 */
#include "../board/Form1Probe.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/mdl207_000.h"
#include "console/frmCtl.h"
#include "controls/M_Degit.h"
#include "platform/AppError.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"

#include "ScriptedHost.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using Writes = QList<int>; // pairs: setting, value

// Qt Test calls init before and cleanup after each test function and each data row, so a test may
// leave the dialog, the store and the host's queues in any state.
class TestOptionDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStart();
    void enablingRules_data();
    void enablingRules();
    void refusedValues_data();
    void refusedValues();
    void transfersKeepEveryField();
    void pageButtonsBringTheirPageToFront();
    void folderButton_data();
    void folderButton();
    void fileChoosers_data();
    void fileChoosers();
    void fileManagerButton_data();
    void fileManagerButton();
    void colourButtons();
    void customColoursCarryOver();
    void editsApplyAtOk();
    void closingOnlyHides();
    void closingAppliesLikeOk_data();
    void longListsOpenFifteenRows_data();
    void longListsOpenFifteenRows();
    void plugInBoxesShowWholeLines();
    void closingAppliesLikeOk();
    void enterInABoxKeepsTheDialog();
    void previewSwitchStaysPut();
    void ticketPage();

private:
    QWidget *control(const QString &name) const;

    // Declared before the forms, so that it is also destroyed after them if cleanup does not run.
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<Forms> m_forms;
    // Owned by m_forms and not to be deleted here. It is valid from init until cleanup resets the
    // forms.
    frmOption *m_dialog = nullptr;
    // Carries a result out of a timer's lambda, where a failing QVERIFY would leave only the
    // lambda and not the test.
    bool m_stillOpen = false;
};

// The host is made before the forms and, in cleanup, dropped after them, so it is there for as
// long as they live.
void TestOptionDialog::init()
{
    m_host = std::make_unique<ScriptedHost>();
    m_forms = std::make_unique<Forms>();
    m_dialog = &m_forms->option();
}

void TestOptionDialog::cleanup()
{
    m_forms.reset();
    m_host.reset();
}

// The controls the tables name.
QWidget *TestOptionDialog::control(const QString &name) const
{
    const frmOption &d = *m_dialog;
    const QMap<QString, QWidget *> controls = {
        {"Frame3", d.Frame3()},       {"Combo4(0)", d.Combo4(0)}, {"Combo4(1)", d.Combo4(1)},
        {"Combo4(2)", d.Combo4(2)},   {"Combo4(3)", d.Combo4(3)}, {"Combo4(4)", d.Combo4(4)},
        {"Check3(4)", d.Check3(4)},   {"Frame6(0)", d.Frame6(0)}, {"Frame6(1)", d.Frame6(1)},
        {"Frame6(2)", d.Frame6(2)},
    };
    // An unknown name gives a null pointer, which enablingRules turns into a failure showing the
    // name.
    return controls.value(name);
}

void TestOptionDialog::firstStart()
{
    InitPanel(*m_forms);
    const frmOption &d = *m_dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("オプション"));
    QCOMPARE(d.size(), QSize(638, 374));
    // Twelve entries, indices 0 to 11, match the highest numbering the store accepts.
    QCOMPARE(d.Combo2()->count(), 12);
    QCOMPARE(d.Combo2()->currentText(), QStringLiteral("1,2,3...60 （既定の表示）"));
    QCOMPARE(d.Combo2()->itemText(2), QStringLiteral("「なし」、1,2...59"));
    QCOMPARE(d.Combo2()->itemText(11), QStringLiteral("(無地)、2,3...60"));
    QCOMPARE(d.Combo1()->currentText(), QStringLiteral("1"));
    // The lists show numbers from 1 but work with indices from 0: index 149 reads 150.
    QCOMPARE(d.Combo1()->itemText(149), QStringLiteral("150"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(d.Combo4(i)->currentText(), QStringLiteral("1"));
        QCOMPARE(d.Combo4(i)->count(), 60);
    }
    // The fifth list chooses a column, not a cell, hence 150 entries instead of 60.
    QCOMPARE(d.Combo4(4)->count(), 150);
    QCOMPARE(d.Combo3()->currentIndex(), -1);
    QCOMPARE(d.Combo3()->currentText(), QString());
    QCOMPARE(d.Label10()->text(), QStringLiteral("2026/12/18"));
    QVERIFY(d.Check1()->isChecked());
    QVERIFY(d.Frame3()->isEnabled());
    // The switches these lists belong to are off at the start, so the lists are disabled.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!d.Combo4(i)->isEnabled());
    QVERIFY(!d.Check3(4)->isEnabled());
    // The picture frames start shown but disabled. Since the dialog itself is not shown, isVisible
    // would be false for all its children; isHidden tells whether a widget was hidden on its own
    // account.
    for (int k = 0; k < 3; ++k) {
        QVERIFY(!d.Frame6(k)->isHidden());
        QVERIFY(!d.Frame6(k)->isEnabled());
    }
    // Four options of the same control array are checked at once: the array spans several groups,
    // so an index alone does not tell which options exclude each other.
    QVERIFY(d.Option3(0)->isChecked() && d.Option3(7)->isChecked() && d.Option3(3)->isChecked()
            && d.Option3(4)->isChecked());
    QVERIFY(d.Option2(0)->isChecked() && d.Option6(1)->isChecked() && d.Option2(2)->isChecked()
            && d.Option7(0)->isChecked() && d.Option4(0)->isChecked());
    // The first page is in front; the step sounds' frame is in front on the sound page.
    QVERIFY(!d.Frame1(0)->isHidden());
    for (int i = 1; i < 6; ++i)
        QVERIFY(d.Frame1(i)->isHidden());
    QVERIFY(!d.Frame2(1)->isHidden() && d.Frame2(0)->isHidden());
    // Building and filling the dialog must not bring it up.
    QVERIFY(!d.isVisible());
}

void TestOptionDialog::enablingRules_data()
{
    // Each expectation: a control name followed by + (enabled, shown), - (disabled, shown)
    // or x (disabled, hidden).
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QStringList>("expected");
    // Check boxes hold 1 when on, options hold -1 when selected.
    const int on = 1, selected = -1;
    // Besides the controls that must open, the row names neighbours that must stay closed, so a
    // rule that opens too much fails as well.
    QTest::newRow("stop order on") << Writes{int(Setting::InfoStopOrderOn), on}
                                   << QStringList{"Combo4(0)+", "Check3(4)+", "Combo4(1)-", "Combo4(3)-"};
    QTest::newRow("stop order on and off")
        << Writes{int(Setting::InfoStopOrderOn), on, int(Setting::InfoStopOrderOn), 0}
        << QStringList{"Combo4(0)-", "Check3(4)-"};
    QTest::newRow("ticket number on") << Writes{int(Setting::InfoSeiriNumOn), on}
                                      << QStringList{"Combo4(1)+", "Combo4(0)-", "Combo4(2)-"};
    QTest::newRow("route number on") << Writes{int(Setting::InfoKeitoOn), on}
                                     << QStringList{"Combo4(2)+", "Combo4(1)-"};
    // This one switch opens two lists, the cell and the column.
    QTest::newRow("column on") << Writes{int(Setting::InfoColumnOn), on}
                               << QStringList{"Combo4(3)+", "Combo4(4)+", "Combo4(0)-"};
    QTest::newRow("count from zero switches nothing")
        << Writes{int(Setting::InfoStopOrderFromZero), on}
        << QStringList{"Combo4(0)-", "Check3(4)-", "Combo4(3)-"};
    QTest::newRow("ticket numbers on") << Writes{int(Setting::UseAutoSeiriNum), on}
                                       << QStringList{"Frame3+"};
    QTest::newRow("ticket numbers on and off")
        << Writes{int(Setting::UseAutoSeiriNum), on, int(Setting::UseAutoSeiriNum), 0}
        << QStringList{"Frame3-"};
    // A second flip would disable the frame again: writing the held value runs nothing.
    QTest::newRow("held value runs nothing")
        << Writes{int(Setting::UseAutoSeiriNum), on, int(Setting::UseAutoSeiriNum), on}
        << QStringList{"Frame3+"};
    QTest::newRow("pictures one by one") << Writes{int(Setting::PanelEach), selected}
                                         << QStringList{"Frame6(0)+", "Frame6(1)+", "Frame6(2)+"};
    // The automatic choice is selected at the start, and writing a held value runs nothing. Going
    // through PanelEach first makes the second write a real change, which then hides the frames.
    QTest::newRow("one by one, then automatic")
        << Writes{int(Setting::PanelEach), selected, int(Setting::PanelAuto), selected}
        << QStringList{"Frame6(0)x", "Frame6(1)x", "Frame6(2)x"};
    // Any option of the panel groups runs the rule, which looks only at the automatic choice.
    QTest::newRow("user picture while automatic")
        << Writes{int(Setting::PanelOn1User), selected}
        << QStringList{"Frame6(0)x", "Frame6(1)x", "Frame6(2)x"};
    // The group is left with no option selected, and the frames stay as they were at the start:
    // shown and disabled.
    QTest::newRow("deselecting runs nothing") << Writes{int(Setting::PanelAuto), 0}
                                              << QStringList{"Frame6(0)-", "Frame6(2)-"};
}

void TestOptionDialog::enablingRules()
{
    QFETCH(Writes, writes);
    QFETCH(QStringList, expected);
    for (qsizetype i = 0; i + 1 < writes.size(); i += 2)
        m_forms->settings().setNumber(Setting(writes[i]), writes[i + 1]);
    for (const QString &item : expected) {
        // The last character is the expected state and the rest the name: "Combo4(0)+" gives
        // "Combo4(0)" and '+'.
        const QString name = item.chopped(1);
        QWidget *w = control(name);
        QVERIFY2(w, qPrintable(name));
        const QChar state = item.back();
        // The two checks together cover the three states: + needs enabled and shown, - disabled
        // and shown, x disabled and hidden.
        QVERIFY2(w->isEnabled() == (state == u'+'), qPrintable(item));
        QVERIFY2(w->isHidden() == (state == u'x'), qPrintable(item));
    }
}

void TestOptionDialog::refusedValues_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("numbering 12") << int(Setting::SeiriNumStyle) << 12 << true;
    QTest::newRow("numbering 11") << int(Setting::SeiriNumStyle) << 11 << false;
    QTest::newRow("numbering -2") << int(Setting::SeiriNumStyle) << -2 << true;
    QTest::newRow("numbering none") << int(Setting::SeiriNumStyle) << -1 << false;
    // The board in use has 60 cells, so 59 is the last index and 60 is one too many.
    QTest::newRow("cell 60") << int(Setting::InfoKeitoCell) << 60 << true;
    QTest::newRow("column 150") << int(Setting::InfoColumnNo) << 150 << true;
    QTest::newRow("column 149") << int(Setting::InfoColumnNo) << 149 << false;
    QTest::newRow("font 5") << int(Setting::ChimeiFontMode) << 5 << true;
    QTest::newRow("check state 2") << int(Setting::ChimeiBold) << 2 << true;
}

void TestOptionDialog::refusedValues()
{
    QFETCH(int, setting);
    QFETCH(int, value);
    QFETCH(bool, refused);
    const Setting id = Setting(setting);
    // The dialog follows this store. Reading the value back after setNumber would therefore also
    // catch a control that answered the change by writing something else.
    SettingsStore &settings = m_forms->settings();
    const qint32 before = settings.number(id);
    try {
        settings.setNumber(id, value);
        QVERIFY(!refused);
        QCOMPARE(settings.number(id), value);
    } catch (const AppError &error) {
        QVERIFY(refused);
        QCOMPARE(error.number(), 380);
        QCOMPARE(settings.number(id), before);
    }
}

// Sends a full record into the dialog, blanks it and collects it again. A field forgotten in
// either direction, or mixed up with another, comes back different.
void TestOptionDialog::transfersKeepEveryField()
{
    // A record unlike the start-up values in every field of the dialog.
    SettingsRecord &record = m_forms->record();
    record = startupOptionRecord(QDate(2026, 12, 18));
    int k = 0;
    // The lambda is generic because the fields have different types; it is instantiated for each
    // of them.
    record.forEachField([&k](const FieldInfo &info, auto &member) {
        if (!isOptionSetting(info.id))
            return;
        // Counts only the dialog's own fields. It makes the texts and colours differ from one
        // another, so two swapped fields are noticed.
        ++k;
        // The choice has to be made at compile time, since the number assignments below would not
        // suit a QString. Among the numeric fields the field's type then decides at run time.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, QString>) {
            member = QStringLiteral("値%1・%2").arg(k).arg(QLatin1String(info.name));
        } else {
            switch (info.type) {
            // Turns 0 into 1 and 1 into 0.
            case FieldType::Check16: member = qint16(1 - info.startup); break;
            // Flipping a group of two moves the selection to the other option: -1 and 0 become 0
            // and -1. A group of three would end with two selected, which is why one date mode is
            // cleared after the loop.
            case FieldType::Bool16: member = qint16(info.startup == 0 ? -1 : 0); break;
            // Index 3 is within the range of the shortest of the lists, the fonts with indices 0
            // to 4, and so of the longer ones too.
            case FieldType::Index16: member = 3; break;
            // The second field counted, for instance, would get 0x020406 if it is a colour.
            case FieldType::Colour: member = 0x010203 * k; break;
            default: break;
            }
        }
    });
    // The date mode is one choice of three.
    record.OptionSeiriken.DateModeKeito = 0;
    // A copy is needed: record refers to the program's live record, which is blanked and filled
    // again below.
    const SettingsRecord expected = record;

    m_dialog->SetOptionInfo();
    // Blanked so that whatever GetOptionInfo puts back can come only from the dialog's side.
    record = SettingsRecord();
    m_dialog->GetOptionInfo();
    for (const FieldInfo &info : recordFields()) {
        if (!isOptionSetting(info.id))
            continue;
        // Text and number are both compared for every field, so the loop needs no choice by type.
        QVERIFY2(record.text(info.id) == expected.text(info.id), info.name);
        QVERIFY2(record.number(info.id) == expected.number(info.id), info.name);
    }
    // The controls show the values, and the rules followed them.
    QCOMPARE(m_dialog->Combo2()->currentText(), QStringLiteral("「なし」、2,3...60"));
    QCOMPARE(m_dialog->Label10()->text(), expected.OptionSeiriken.FixedDate);
    // The flips above switched the stop order on and chose the pictures one by one, so the rules
    // must have opened these controls during the transfer.
    QVERIFY(m_dialog->Combo4(0)->isEnabled() && m_dialog->Check3(4)->isEnabled());
    QVERIFY(!m_dialog->Frame6(0)->isHidden() && m_dialog->Frame6(0)->isEnabled());
    // The record keeps colours signed and the control unsigned, hence the cast.
    QCOMPARE(m_dialog->M_Degit1()->DegitForeColor(), quint32(expected.OptionDegit.DegitLitColor));
}

void TestOptionDialog::pageButtonsBringTheirPageToFront()
{
    // The pages are visited out of order, both forwards and backwards, so showing a page must also
    // hide whichever one was in front.
    for (int page : {3, 5, 0, 4}) {
        m_dialog->Option1(page)->click();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(m_dialog->Frame1(i)->isHidden(), i != page);
    }
    m_dialog->Option5(0)->click();
    QVERIFY(!m_dialog->Frame2(0)->isHidden() && m_dialog->Frame2(1)->isHidden());
    m_dialog->Option5(1)->click();
    QVERIFY(m_dialog->Frame2(0)->isHidden() && !m_dialog->Frame2(1)->isHidden());
}

void TestOptionDialog::folderButton_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    // Nothing is queued for this row, so the host answers as if the chooser were cancelled and the
    // typed text must stay.
    QTest::newRow("cancelled") << QString() << QStringLiteral("/手で/入れた");
    QTest::newRow("chosen") << QStringLiteral("/data/運賃") << QStringLiteral("/data/運賃");
}

void TestOptionDialog::folderButton()
{
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    for (int i = 0; i < 2; ++i) {
        // Filled in anew for each button, so that a cancelled chooser that cleared the box would
        // be noticed.
        m_dialog->Text2(i)->setText(QStringLiteral("/手で/入れた"));
        if (!answer.isEmpty())
            m_host->folders.enqueue(answer);
        m_dialog->Command3(i)->click();
        QCOMPARE(m_dialog->Text2(i)->text(), expected);
    }
    // One entry for each of the two buttons, cancelled or not: the title is recorded when the
    // chooser opens.
    QCOMPARE(m_host->dialogTitles,
             QStringList(2, QStringLiteral("フォルダーを選択してください")));
}

void TestOptionDialog::fileChoosers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    // The filter is a run of label and pattern pairs, each part ended by a NUL, with one more NUL
    // closing the list. The NULs are joined as a QChar because one inside a plain string literal
    // would cut it short.
    const QChar nul(0);
    QTest::newRow("panel ON1") << "Command6(1)" << QStringLiteral("パネル画像の選択")
                               << QStringLiteral("ビットマップ(*.bmp)") + nul + "*.bmp" + nul
                                      + QStringLiteral("GIF画像(*.gif)") + nul + "*.gif" + nul
                                      + QStringLiteral("JPEG画像(*.jpg)") + nul + "*.jpg" + nul + nul;
    QTest::newRow("step sound 9") << "cmdSelectSound(9)" << QStringLiteral("サウンドの選択")
                                  << QStringLiteral("Waveサウンド(*.wav)") + nul + "*.wav" + nul
                                         + QStringLiteral("MP3サウンド(*.mp3)") + nul + "*.mp3" + nul
                                         + QStringLiteral("MIDIシーケンス(*.mid)") + nul + "*.mid"
                                         + nul + nul;
}

void TestOptionDialog::fileChoosers()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    // The match is case-sensitive: "Command6(1)" begins with a capital C, "cmdSelectSound(9)" does
    // not.
    const bool panel = button.startsWith(u'C');
    // The picture buttons can be used once the pictures are chosen one by one.
    m_forms->settings().setNumber(Setting::PanelEach, -1);
    QAbstractButton *dots = panel ? m_dialog->Command6(1) : m_dialog->cmdSelectSound(9);
    QLineEdit *edit = panel ? m_dialog->txtSelectPanel(1) : m_dialog->txtSelectSound(9);
    edit->setText(QStringLiteral("/前の/ファイル"));
    dots->click(); // cancelled
    QCOMPARE(edit->text(), QStringLiteral("/前の/ファイル"));
    // Queued only now, after the first click has found the queue empty.
    m_host->files.enqueue(QStringLiteral("/選んだ/ファイル.jpg"));
    dots->click();
    QCOMPARE(edit->text(), QStringLiteral("/選んだ/ファイル.jpg"));
    QCOMPARE(m_host->dialogTitles, QStringList(2, title));
    QCOMPARE(m_host->dialogFilters.value(0), filter);
}

void TestOptionDialog::fileManagerButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");  // below the settings folder unless absolute
    QTest::addColumn<QString>("message"); // {folder}: the folder opened

    QTest::newRow("relative fare folder") << 0 << "運賃" << "運賃" << "";
    // The path is tidied before it is opened: the detour through the first folder drops out and
    // only the second name is left.
    QTest::newRow("relative announcement folder") << 1 << "./運賃/../放送" << "放送" << "";
    QTest::newRow("missing folder") << 1 << "/no/such/folder" << "/no/such/folder"
                                    << "フォルダー「{folder}」を開けません。\r\n"
                                       "フォルダーがないか、ファイルマネージャーを起動できません。";
    // An empty box has a message of its own, unlike a folder that cannot be opened.
    QTest::newRow("empty") << 0 << "" << "" << "フォルダーが指定されていません。";
}

// 「エクスプローラで開く」 opens the folder the program reads from, and says so when it cannot.
void TestOptionDialog::fileManagerButton()
{
    QFETCH(int, button);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(QString, message);

    // A relative folder is taken from where the settings file lies, not from the working
    // directory.
    const QDir settingsFolder = QFileInfo(SettingsFile::path()).absoluteDir();
    // Both folders must exist, or the rows with a relative path would get the message for a folder
    // that cannot be opened.
    for (const QString &name : {QStringLiteral("運賃"), QStringLiteral("放送")})
        QVERIFY(settingsFolder.mkpath(name));
    // An empty name is kept empty: filePath would turn it into the settings folder itself. A name
    // starting with a slash is already absolute.
    const QString folder = opened.isEmpty() || opened.startsWith(u'/') ? opened : settingsFolder.filePath(opened);
    m_dialog->Text2(button)->setText(typed);
    m_dialog->Command10(button)->click();
    // The host is asked in the failing rows too, so the folder is recorded there as well.
    QCOMPARE(m_host->openedFolders, QStringList{folder});
    if (message.isEmpty()) {
        QVERIFY(m_host->messages.isEmpty());
    } else {
        QCOMPARE(m_host->messages.size(), 1);
        // The replacement works in place, so it is done on a copy of the text.
        QCOMPARE(m_host->messages.first().text, QString(message).replace(QStringLiteral("{folder}"), folder));
    }
}

void TestOptionDialog::colourButtons()
{
    Form1 &board = m_forms->form1();
    // Kept to show below that choosing a colour leaves the board alone until OK.
    const quint32 boardLit = Form1Probe::Degit(board, 1)->DegitForeColor();
    m_host->colours.enqueue(0x0000FF);
    m_dialog->Command8(2)->click();
    QCOMPARE(m_dialog->Command8(2)->BackColor(), 0x0000FFu);
    // The preview follows at once; the board only after OK.
    QCOMPARE(m_dialog->M_Degit1()->DegitForeColor(), 0x0000FFu);
    QCOMPARE(Form1Probe::Degit(board, 1)->DegitForeColor(), boardLit);

    // A cancelled chooser keeps the button's colour, and the preview still shows the buttons.
    m_forms->settings().setNumber(Setting::DegitBackColor, 0x123456);
    // The one queued colour has been used up, so this chooser is cancelled. The button already
    // shows the colour just written to the store.
    m_dialog->Command8(0)->click();
    QCOMPARE(m_dialog->Command8(0)->BackColor(), 0x123456u);
    QCOMPARE(m_dialog->M_Degit1()->BackColor(), 0x123456u);

    m_host->colours.enqueue(0x00FF00);
    m_dialog->Command9(1)->click();
    QCOMPARE(m_dialog->Command9(1)->BackColor(), 0x00FF00u);
    // The face of a colour button shows its colour.
    const QImage face = m_dialog->Command9(1)->grab().toImage();
    // Green has the same value whether red or blue takes the low byte, so this does not depend on
    // the byte order of the stored colour.
    QCOMPARE(face.pixelColor(face.rect().center()), QColor(0, 255, 0));

    // Shown first, because otherwise the check that OK hides it would hold without OK doing
    // anything.
    m_dialog->show();
    m_dialog->Command4()->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(Form1Probe::Degit(board, 1)->DegitForeColor(), 0x0000FFu);
    // The background was written straight to the store, not chosen in the dialog, and must reach
    // the board as well. The last cell is looked at here and the first one above.
    QCOMPARE(Form1Probe::Degit(board, 60)->BackColor(), 0x123456u);
}

void TestOptionDialog::customColoursCarryOver()
{
    InitPanel(*m_forms);
    // The host runs this while a chooser is open. No colour is queued, so both choosers end as
    // cancelled and the edited table must be kept all the same.
    m_host->editCustomColours = [](CustomColours &custom) { custom[16] = 0xABCDEF; };
    m_dialog->Command5(0)->click();
    // Removed before the second chooser opens, so the entry found there can come only from the
    // first.
    m_host->editCustomColours = nullptr;
    m_dialog->Command9(0)->click();
    QCOMPARE(m_host->customTables.size(), 2);
    // The host notes the table as it was handed over, before the edit, so the first one still
    // holds 0.
    QCOMPARE(m_host->customTables[0][16], 0);
    QCOMPARE(m_host->customTables[1][16], 0xABCDEF);
    QCOMPARE(m_forms->record().CustColors[16], 0xABCDEF);
}

// The dialog edits a copy: what is changed in it reaches the settings, and the board, at OK.
void TestOptionDialog::editsApplyAtOk()
{
    InitPanel(*m_forms);
    // A reference to the live store, not a snapshot, so the same name serves for the checks before
    // and after OK.
    const SettingsStore &settings = m_forms->settings();
    Form1 &board = m_forms->form1();
    m_dialog->Text2(frmOption::FareFolder)->setText(QStringLiteral("/編集中"));
    m_dialog->Check3(frmOption::StopOrderOn)->setChecked(true);
    m_dialog->Combo4(frmOption::StopOrderCell)->setCurrentIndex(4);
    // Checking this option unchecks the automatic one in the dialog; the store still has the old
    // pair until OK.
    m_dialog->Option3(frmOption::PanelEach)->setChecked(true);
    m_dialog->Check1()->setChecked(false);
    QCOMPARE(settings.text(Setting::FareDataDir), QString());
    QVERIFY(!settings.isChecked(Setting::InfoStopOrderOn));
    QVERIFY(settings.isSelected(Setting::PanelAuto));
    // The board shows its ticket numbers although the dialog's switch is already off.
    QVERIFY(!Form1Probe::lblSeiriNum(board, 1)->isHidden());

    m_dialog->show();
    m_dialog->Command4()->click();
    QCOMPARE(settings.text(Setting::FareDataDir), QStringLiteral("/編集中"));
    QVERIFY(settings.isChecked(Setting::InfoStopOrderOn));
    QCOMPARE(settings.number(Setting::InfoStopOrderCell), 4);
    // Both options of the group are checked, since a store that took only the new one would have
    // two selected.
    QVERIFY(settings.isSelected(Setting::PanelEach) && !settings.isSelected(Setting::PanelAuto));
    QVERIFY(!settings.isChecked(Setting::UseAutoSeiriNum));
    QVERIFY(Form1Probe::lblSeiriNum(board, 1)->isHidden());
    // The controls and their rules are as the user left them.
    QVERIFY(m_dialog->Combo4(frmOption::StopOrderCell)->isEnabled() && !m_dialog->Frame3()->isEnabled());
}

void TestOptionDialog::closingOnlyHides()
{
    m_dialog->Text2(0)->setText(QStringLiteral("/残る"));
    m_dialog->show();
    QVERIFY(m_dialog->close());
    QVERIFY(!m_dialog->isVisible());
    // The forms still hand out the same dialog: closing neither destroys nor rebuilds it, so
    // pointers to it stay good.
    QCOMPARE(&m_forms->option(), m_dialog);
    // Closing hides the dialog but also carries the edit to the store; it is no way to discard
    // changes.
    QCOMPARE(m_forms->settings().text(Setting::FareDataDir), QStringLiteral("/残る"));
}

void TestOptionDialog::closingAppliesLikeOk_data()
{
    QTest::addColumn<bool>("escape");
    // Escape reaches the dialog as a key press and the window manager's close as a close event, so
    // both ways out are tried.
    QTest::newRow("window manager's close") << false;
    QTest::newRow("Escape") << true;
}

void TestOptionDialog::closingAppliesLikeOk()
{
    QFETCH(bool, escape);
    Form1 &board = m_forms->form1();
    m_host->colours.enqueue(0x0000FF);
    m_dialog->Command8(2)->click();
    // Needed for the comparisons after exec to prove anything: the board must not have the new
    // colour yet.
    QVERIFY(Form1Probe::Degit(board, 1)->DegitForeColor() != 0x0000FFu);

    // Shown modally as the console shows it; the user closes it without OK.
    QTimer::singleShot(0, m_dialog, [this, escape] {
        if (escape)
            QTest::keyClick(m_dialog, Qt::Key_Escape);
        else
            m_dialog->close();
    });
    // Blocks until the dialog is closed. The timer must be set before it, as it fires inside this
    // call's event loop and nothing else would end the wait.
    m_dialog->exec();
    QVERIFY(!m_dialog->isVisible());
    // The board shows what the dialog holds, as after OK.
    QCOMPARE(Form1Probe::Degit(board, 1)->DegitForeColor(), 0x0000FFu);
    QCOMPARE(Form1Probe::Degit(board, 60)->DegitForeColor(), 0x0000FFu);
}

void TestOptionDialog::enterInABoxKeepsTheDialog()
{
    // The user types a folder and presses Enter, as after typing in any box.
    QTimer::singleShot(0, m_dialog, [this] {
        m_dialog->Text2(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m_dialog->Text2(0), QStringLiteral("/routes"));
        // Return and the keypad's Enter are different keys in Qt, so either could close the dialog
        // on its own.
        QTest::keyClick(m_dialog->Text2(0), Qt::Key_Return);
        QTest::keyClick(m_dialog->Text2(0), Qt::Key_Enter);
        // Noted here and checked after exec, so that the close below is reached in any case;
        // without it exec would not return.
        m_stillOpen = m_dialog->isVisible();
        m_dialog->close();
    });
    m_dialog->exec();
    QVERIFY(m_stillOpen);
    // The typed text must be intact, with neither key having added to it or cleared it.
    QCOMPARE(m_dialog->Text2(0)->text(), QStringLiteral("/routes"));
}

void TestOptionDialog::longListsOpenFifteenRows_data()
{
    QTest::addColumn<int>("list"); // Combo4(list), or Combo1 for -1
    QTest::newRow("cells") << 0;
    QTest::newRow("columns") << 4;
    QTest::newRow("sound column") << -1;
}

void TestOptionDialog::longListsOpenFifteenRows()
{
    QFETCH(int, list);
    QComboBox *combo = list < 0 ? m_dialog->Combo1() : m_dialog->Combo4(list);
    // Brings the page with the list to the front, as a list on a hidden page could not open
    // properly: page 4 for the sound column, page 2 for the others.
    m_dialog->Option1_Click(list < 0 ? 4 : 2);
    m_dialog->show();
    // Forced on, since the lists of the second page are disabled at the start and the switches
    // that open them are not the matter here.
    combo->setEnabled(true);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(view->isVisible());
    const int row = view->sizeHintForRow(0);
    // Whole rows only, by integer division: a view 310 pixels high with rows of 20 gives 15.
    const int rows = view->viewport()->height() / row;
    // Closed before the comparison, because a failing one leaves the function and would leave the
    // list open.
    combo->hidePopup();
    QCOMPARE(rows, 15);
    // The open list must also fit the part of the screen left free by the desktop's panels.
    QVERIFY(view->window()->height() < QGuiApplication::primaryScreen()->availableGeometry().height());
    // No maximise button on the fixed-size dialog.
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
}

void TestOptionDialog::plugInBoxesShowWholeLines()
{
    m_dialog->Option1_Click(5);
    m_dialog->show();
    // Sizes are final only once the window is on the screen; measured earlier, the boxes could
    // have other heights.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    QListWidget *properties = m_dialog->List1();
    for (int i = 1; i <= 12; ++i)
        properties->addItem(QStringLiteral("日付の印字 ---> 可能 %1").arg(i));
    QPlainTextEdit *comment = m_dialog->txtPlginComment();
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("発行日・発行時刻を印字します %1").arg(i);
    comment->setPlainText(lines.join(u'\n'));
    // Lets the layout work caused by the new lines finish before the rectangles are read.
    QCoreApplication::processEvents();

    // Every line the boxes show at all, they show whole; and they show more than one.
    const QRect shown = properties->viewport()->rect();
    int whole = 0;
    for (int i = 0; i < properties->count(); ++i) {
        const QRect r = properties->visualItemRect(properties->item(i));
        // Lines scrolled out of sight are left out. One cut by the edge still intersects the
        // viewport but is not contained in it, and fails.
        if (r.intersects(shown)) {
            QVERIFY2(shown.contains(r), qPrintable(properties->item(i)->text()));
            ++whole;
        }
    }
    // Without this the loop would also pass on a box too small to show a line.
    QVERIFY(whole > 1);
    const QRect text = comment->viewport()->rect();
    whole = 0;
    // Each line of the text was ended by a newline and so forms a block of its own.
    for (QTextBlock block = comment->document()->firstBlock(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        // The cursor's rectangle at the start of a block, in viewport coordinates, gives the top
        // and height of the block's first line but not its width.
        const QRect top = comment->cursorRect(at);
        // Widened to the full viewport, so that only the vertical position can make the check
        // fail.
        const QRect line(0, top.top(), text.width(), top.height());
        if (line.intersects(text)) {
            QVERIFY2(text.contains(line), qPrintable(block.text()));
            ++whole;
        }
    }
    QVERIFY(whole > 1);
}

// The preview switch hides the frames under it when turned off: the switch itself stays
// under the pointer, on and off.
void TestOptionDialog::previewSwitchStaysPut()
{
    m_dialog->Option1_Click(5);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    QCheckBox *box = m_dialog->chkUseSeiriPrev();
    QList<QPoint> places;
    // The states expected after each click. The switch starts off, so the first click turns it on.
    for (const bool on : {true, false, true}) {
        // Clicked near the left edge, where the check mark is: the middle of a wide box can lie
        // beyond the caption, where a click does nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCOMPARE(box->isChecked(), on);
        QCOMPARE(m_dialog->Frame10()->isVisible(), on);
        // Showing or hiding the frames may move things only when the layout next runs, so that has
        // to happen before the position is read.
        QCoreApplication::processEvents();
        // Measured against the dialog and not the parent, so a move of a surrounding frame counts
        // too.
        places << box->mapTo(m_dialog, QPoint(0, 0));
    }
    QCOMPARE(places[1], places[0]);
    QCOMPARE(places[2], places[0]);
}

void TestOptionDialog::ticketPage()
{
    frmOption &d = *m_dialog;
    // The preview switch opens the page's two frames.
    d.chkUseSeiriPrev()->setChecked(true);
    QVERIFY(d.Frame10()->isEnabled() && d.Frame7()->isEnabled());

    // Choosing the sample plug-in describes it and fills the console's company list.
    const QString plugIn = qEnvironmentVariable("FB207_TEST_DATA")
        + QStringLiteral("/../../data/demo/plugins/seiriken-barcode.json");
    // The path hangs on the environment variable FB207_TEST_DATA, which must be set for the
    // plug-in to be found.
    m_host->files.enqueue(plugIn);
    d.Command1()->click();
    QCOMPARE(m_host->dialogTitles, QStringList{QStringLiteral("プラグインの選択")});
    QCOMPARE(d.txtSeiriPlgDir()->text(), plugIn);
    QCOMPARE(d.List1()->count(), 10);
    QVERIFY(!d.txtPlginComment()->toPlainText().isEmpty());
    // The list belongs to the console's form, so choosing a plug-in here reaches beyond the
    // dialog.
    QCOMPARE(m_forms->ctl().Combo1()->count(), 3);
    // No company is chosen until the user picks one.
    QCOMPARE(m_forms->ctl().Combo1()->currentIndex(), -1);

    // The cross forgets it.
    d.Command11()->click();
    QCOMPARE(d.txtSeiriPlgDir()->text(), QString());

    // The date button sets the fixed date.
    m_host->dates.enqueue(SystemTime{2027, 3, 0, 9});
    // The queued date has the day of the week in third place, so 2027, 3, 0, 9 is the ninth of
    // March, shown with months and days padded to two digits.
    d.Command7()->click();
    QCOMPARE(d.Label10()->text(), QStringLiteral("2027/03/09"));
}

// Starts a full QApplication, which the widgets need, unlike the tests of the store alone.
QTEST_MAIN(TestOptionDialog)
#include "test_option_dialog.moc"
