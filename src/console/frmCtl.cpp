#include "console/frmCtl.h"

#include "board/BoardDisplay.h"
#include "board/Forms.h"
#include "board/ScreenPlace.h"
#include "console/Backlight.h"
#include "console/BoardFit.h"
#include "console/BoardRefresh.h"
#include "console/ConsoleLayout.h"
#include "fare/TapeFile.h"
#include "console/RouteSet.h"
#include "console/StatusLine.h"
#include "controls/LiveName.h"
#include "fare/DataIo.h"
#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "platform/AppError.h"
#include "platform_gui/Faces.h"
#include "platform/Guide.h"
#include "platform/Host.h"
#include "platform/ResourceLibrary.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlSndAPI.h"
#include "ticket/TicketPreview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using namespace ConsoleLayout;

namespace {

const QString kKeitoSound = QStringLiteral("S1");
const QString kStepSound = QStringLiteral("S2");

// The step sound of each value of the sound-code column; other values play nothing.
struct ColumnSound
{
    qint16 value;
    Setting file;
};
constexpr ColumnSound kColumnSounds[] = {
    {1, Setting::StepSndFile1},
    {2, Setting::StepSndFile2},
    {3, Setting::StepSndFile3},
};

// Colours of the keypad.
const QColor kDigitKey(224, 224, 224);
const QColor kEntryKey(255, 255, 0);
const QColor kDisplayText(255, 128, 0);

QPushButton *makeButton(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &caption, const QRect &geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

// The digit chosen in a list, -1 when none is (the current row is only where the keyboard is).
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void setButtonColour(QPushButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

} // namespace

// The route set drives the real board, strip, sounds and announcements.
class frmCtl::RouteHooks final : public RouteSetHooks
{
public:
    explicit RouteHooks(frmCtl &ctl) : m_ctl(ctl) {}

    void playSnd(const QString &path, const QString &tag, bool wait, int pauseMs) override
    {
        m_ctl.m_playSnd(path, tag, wait, pauseMs);
    }
    void loadTapeData(const QString &folder, const QString &routeNumber) override
    {
        m_tape = m_ctl.m_forms.tape().ReadTapeData(folder, routeNumber);
    }
    void adoptTapeData() override { m_ctl.m_forms.tape().AdoptTapeData(std::exchange(m_tape, {})); }
    void loadRouteDescription(const QString &fareFolder, const QString &routeNumber) override
    {
        m_ctl.m_routeDescription = RouteStore::readDescription(fareFolder, routeNumber);
    }
    void setChimei(const QString &text) override { board().showStopName(text); }
    void lightCells() override { board().showLampTest(); }
    void zeroCells() override { board().showZeros(); }
    void lampTest(bool running) override
    {
        // What was pressed while the lamps were lit is taken before they go out, and dropped
        // with them, rather than left waiting to start the next route set.
        if (!running)
            host().doEvents();
        m_ctl.m_lampTest = running;
    }
    void enableStepping() override
    {
        m_ctl.Command2(0)->setEnabled(true);
        m_ctl.Command2(1)->setEnabled(true);
        m_ctl.Check1()->setEnabled(true);
    }
    void setKeitoSetDate(const QString &date) override { m_ctl.m_keitoSetDate = date; }
    void dispData(int row) override { m_ctl.DispData(row); }

private:
    BoardDisplay &board() { return m_ctl.m_forms.board(); }
    frmCtl &m_ctl;
    TapeFileRead m_tape; // read by the route set in progress
};

frmCtl::frmCtl(Forms &forms, QWidget *parent)
    : QWidget(parent),
      m_forms(forms),
      m_playSnd(&playSettingsSound),
      m_optionsDialog([&forms](QWidget *) { forms.option().exec(); })
{
    setWindowTitle(QStringLiteral("集中操作盤"));
    // A fixed size: the title bar offers no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(fromTwips(kClosedWidth), fromTwips(kHeight));

    // The list panel first, so that the keypad panel lies in front of it at start.
    buildListPanel();
    buildKeypadPanel();
    m_frame1[0]->hide(); // behind the keypad (see Frame1_DblClick)
    buildRightSide();
    buildPreview();
    // Under the controls: the cue of the list panel's keys, then the status line.
    m_keysCue = new QLabel(ConsoleTexts::kListKeysCue, this);
    m_keysCue->setWordWrap(true);
    m_keysCue->setTextFormat(Qt::PlainText);
    m_keysCue->setContentsMargins(4, 0, 4, 2);
    m_keysCue->hide();
    m_statusLine = new StatusLine(this);
    m_statusLine->hide();
    connect(m_statusLine, &StatusLine::closeClicked, this, [this] { hideStatusLine(); });
    connectHandlers();
    setUpKeyboard();
    describeControls();
}

void frmCtl::describeControls()
{
    // What a mouse user cannot guess.
    const QString switchToLists = QStringLiteral("パネルの余白をダブルクリックすると数字リストに切り替わります");
    const QString switchToKeypad = QStringLiteral("パネルの余白をダブルクリックするとテンキーに切り替わります");
    m_frame1[1]->setToolTip(switchToLists);
    m_frame1[0]->setToolTip(switchToKeypad);
    m_label2[0]->setToolTip(QStringLiteral("系統番号：「系統」を押してから数字を押します\n") + switchToLists);
    m_label2[2]->setToolTip(QStringLiteral("区間：「区間」を押してから数字を押します\n") + switchToLists);
    m_cmdTapeBack->setToolTip(QStringLiteral("ひとつ前の放送に戻ります"));
    m_cmdTapeNext->setToolTip(QStringLiteral("次の放送を流します"));
    m_cmdTapeStop->setToolTip(QStringLiteral("放送を止めます"));
    m_cmdTapeSet->setToolTip(QStringLiteral("音声合成の声を調整します"));
    const QString backlight[] = {QStringLiteral("バックライトを消します"),
                                 QStringLiteral("バックライトを点けます（ON1 の画像と整理券番号の色）"),
                                 QStringLiteral("バックライトを点けます（ON2 の画像と整理券番号の色）")};
    for (size_t i = 0; i < m_option4.size(); ++i)
        m_option4[i]->setToolTip(backlight[i]);

    // Names for a screen reader where the caption says nothing or there is none.
    m_frame1[1]->setAccessibleName(QStringLiteral("テンキー"));
    m_frame1[0]->setAccessibleName(QStringLiteral("数字リスト"));
    setLiveAccessibleName(m_label2[0], [this] { return QStringLiteral("系統 ") + m_label2[0]->text(); });
    setLiveAccessibleName(m_label2[2], [this] { return QStringLiteral("区間 ") + m_label2[2]->text(); });
    const QString routePlaces[] = {QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"),
                                   QStringLiteral("十"), QStringLiteral("一")};
    for (size_t i = 0; i < m_list2.size(); ++i)
        m_list2[i]->setAccessibleName(QStringLiteral("系統 %1の位").arg(routePlaces[i]));
    for (size_t i = 0; i < m_list3.size(); ++i)
        m_list3[i]->setAccessibleName(QStringLiteral("区間 %1の位").arg(routePlaces[i + 2]));
    m_frame6->setAccessibleName(QStringLiteral("停名のスクロール"));
    for (size_t i = 0; i < m_hScroll1.size(); ++i)
        m_hScroll1[i]->setAccessibleName(m_label3[i]->text());
    m_cmdTapeStop->setAccessibleName(QStringLiteral("放送停止"));
    m_picSeirikenPrev->setAccessibleName(QStringLiteral("整理券プレビュー"));
    m_combo1->setAccessibleName(QStringLiteral("社名"));
    // The preview toggle is named by what it does, as its tool tip says.
    setLiveAccessibleName(m_check4, [this] { return m_check4->toolTip(); }, QAccessible::CheckBox);
}

frmCtl::~frmCtl() = default;

void frmCtl::buildKeypadPanel()
{
    auto *panel = new QGroupBox(this);
    panel->setGeometry(twips(kPanel));
    // Opaque, so the panel in front hides the one behind.
    panel->setAutoFillBackground(true);
    m_frame1[1] = panel;

    for (size_t i = 0; i < m_label2.size(); ++i) {
        auto *display = makeLabel(panel, i == 1 ? QStringLiteral("-") : QString(),
                                  twips(kDisplays[i]), Qt::AlignCenter);
        Faces::apply(display, QStringLiteral("ＭＳ ゴシック"), 12);
        QPalette palette = display->palette();
        palette.setColor(QPalette::WindowText, kDisplayText);
        display->setPalette(palette);
        m_label2[i] = display;
    }
    for (int row : {0, 2}) {
        m_label2[size_t(row)]->setAutoFillBackground(true);
        QPalette palette = m_label2[size_t(row)]->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_label2[size_t(row)]->setPalette(palette);
    }

    for (int i = 0; i < 12; ++i) {
        const QString caption = i <= 9 ? QString::number(i)
            : i == 10              ? QStringLiteral("系統")
                                   : QStringLiteral("区間");
        auto *key = makeButton(panel, caption, twips(keyGeometry(i)));
        setButtonColour(key, i <= 9 ? kDigitKey : kEntryKey);
        m_commandButton1[size_t(i)] = key;
    }
    m_command1[1] = makeButton(panel, QStringLiteral("リセット"), twips(kPanelReset));
    panel->installEventFilter(this);
}

void frmCtl::buildListPanel()
{
    auto *panel = new QGroupBox(this);
    panel->setGeometry(twips(kPanel));
    // Opaque, so the panel in front hides the one behind.
    panel->setAutoFillBackground(true);
    m_frame1[0] = panel;

    makeLabel(panel, QStringLiteral("系　統"), twips(kKeitoCaption), Qt::AlignCenter);
    makeLabel(panel, QStringLiteral("区間"), twips(kKukanCaption), Qt::AlignCenter);

    QFont listFont = font();
    listFont.setPixelSize(kListItemPixels - 1);
    auto makeList = [&](const QRect &geometry) {
        auto *list = new QListWidget(panel);
        list->setGeometry(twips(geometry));
        list->setFont(listFont);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
        for (int digit = 0; digit <= 9; ++digit) {
            auto *item = new QListWidgetItem(QString::number(digit), list);
            item->setSizeHint(QSize(1, kListItemPixels));
            item->setTextAlignment(Qt::AlignCenter);
        }
        // No row current either, so that gaining focus does not make row 0 current.
        list->setCurrentIndex(QModelIndex());
        return list;
    };
    for (size_t i = 0; i < m_list2.size(); ++i)
        m_list2[i] = makeList(keitoListGeometry(int(i)));
    for (size_t i = 0; i < m_list3.size(); ++i)
        m_list3[i] = makeList(kukanListGeometry(int(i)));
    m_command1[0] = makeButton(panel, QStringLiteral("リセット"), twips(kPanelReset));
    panel->installEventFilter(this);
}

void frmCtl::buildRightSide()
{
    m_command2[0] = makeButton(this, QStringLiteral("データ戻し"), twips(kStepBack));
    m_command2[1] = makeButton(this, QStringLiteral("データ送り"), twips(kStepForward));
    m_check1 = new QCheckBox(QStringLiteral("表示消去"), this);
    m_check1->setGeometry(twips(kDisplayClear));
    // Stepping and display clear wait for the first route set.
    for (QWidget *w : {static_cast<QWidget *>(m_command2[0]), static_cast<QWidget *>(m_command2[1]),
                       static_cast<QWidget *>(m_check1)})
        w->setEnabled(false);
    m_command4 = makeButton(this, QStringLiteral("設定..."), twips(kOptions));
    m_command8 = makeButton(this, QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), twips(kVersion));

    m_frame6 = new QGroupBox(this);
    m_frame6->setGeometry(twips(kScrollFrame));
    const QString captions[] = {QStringLiteral("ｽｸﾛｰﾙ速度"), QStringLiteral("ｽｸﾛｰﾙ間隔")};
    const int minimum[] = {1, 0};
    const int maximum[] = {2000, 3000};
    for (size_t i = 0; i < 2; ++i) {
        m_label3[i] = makeLabel(m_frame6, captions[i], twips(kScrollCaptions[i]));
        m_label1[i] = makeLabel(m_frame6, QString::number(minimum[i]), twips(kScrollValues[i]),
                                Qt::AlignRight | Qt::AlignVCenter);
        auto *bar = new QScrollBar(Qt::Horizontal, m_frame6);
        bar->setGeometry(twips(kScrollBars[i]));
        bar->setRange(minimum[i], maximum[i]);
        bar->setValue(minimum[i]);
        m_hScroll1[i] = bar;
    }
    m_check2 = new QCheckBox(QStringLiteral("深夜料金"), m_frame6);
    m_check2->setGeometry(twips(kLateNight));

    m_fraBacklight = new QGroupBox(QStringLiteral("バックライト"), this);
    m_fraBacklight->setGeometry(twips(kBacklightFrame));
    m_option4Group = new QButtonGroup(this);
    const QString states[] = {QStringLiteral("OFF"), QStringLiteral("ON1"), QStringLiteral("ON2")};
    for (int i = 0; i < 3; ++i) {
        auto *button = makeButton(m_fraBacklight, states[i], twips(backlightButtonGeometry(i)));
        button->setCheckable(true);
        m_option4Group->addButton(button, i);
        m_option4[size_t(i)] = button;
    }
    // OFF is the state the console starts in; set before the handlers are connected, so
    // the board is first drawn by the settings that are applied at start-up.
    m_option4[0]->setChecked(true);

    m_grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), this);
    m_grpM_Tape->setGeometry(twips(kTapeFrame));
    m_cmdTapeBack = makeButton(m_grpM_Tape, QStringLiteral("戻し"), twips(kTapeBack));
    m_cmdTapeNext = makeButton(m_grpM_Tape, QStringLiteral("送り"), twips(kTapeNext));
    m_cmdTapeStop = makeButton(m_grpM_Tape, QStringLiteral("■"), twips(kTapeStop));
    m_cmdTapeSet = makeButton(m_grpM_Tape, QStringLiteral("調整"), twips(kTapeSet));
    setTapeButtonsEnabled(false);
}

void frmCtl::buildPreview()
{
    m_check4 = makeButton(this, QString(), twips(kPreviewToggle));
    m_check4->setCheckable(true);
    applyPreviewFold(this, m_check4);
    m_label4 = makeLabel(this, QStringLiteral("整理券プレビュー"), twips(kPreviewCaption));
    // Its design place begins a pixel left of the folded edge: folded in, it would show a
    // sliver of its first character right of ">>". It shows with the preview.
    m_label4->hide();
    m_picSeirikenPrev = new TicketPreview(this);
    m_picSeirikenPrev->setGeometry(twips(kPreviewPicture));
    m_picSeirikenPrev->clear();
    m_combo1 = new QComboBox(this);
    m_combo1->setGeometry(twips(kCompanyList));
    m_combo1->setFocusPolicy(Qt::NoFocus); // folded in at start (see Check4_Click)
}

void frmCtl::connectHandlers()
{
    for (int i = 0; i < 12; ++i)
        connect(m_commandButton1[size_t(i)], &QPushButton::clicked, this,
                [this, i] { CommandButton1_Click(i); });
    // A digit is chosen by a click or by a new selection (the arrow keys); the row Qt makes
    // current when a list gains focus chooses nothing.
    auto connectList = [this](QListWidget *list, auto handler) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, handler] {
            ++m_listSelections;
            if (!list->selectedItems().isEmpty())
                handler();
        });
        // A click on the digit already chosen changes no selection but is a click all the same.
        connect(list, &QListWidget::itemClicked, this, [this, handler] {
            if (m_listSelections == m_listSelectionsAtPress)
                handler();
        });
        list->viewport()->installEventFilter(this);
    };
    for (int i = 0; i < 5; ++i)
        connectList(m_list2[size_t(i)], [this, i] { List2_Click(i); });
    for (int i = 0; i < 3; ++i)
        connectList(m_list3[size_t(i)], [this, i] { List3_Click(i); });
    for (int i = 0; i < 2; ++i) {
        connect(m_command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(m_command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(m_hScroll1[size_t(i)], &QScrollBar::valueChanged, this,
                [this, i] { HScroll1_Change(i); });
    }
    connect(m_check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(m_check4, &QPushButton::toggled, this, [this] { Check4_Click(); });
    connect(m_command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(m_command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(m_option4Group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Option4_Click(id);
    });
    connect(m_cmdTapeNext, &QPushButton::clicked, this, [this] { cmdTapeNext_Click(); });
    connect(m_cmdTapeBack, &QPushButton::clicked, this, [this] { cmdTapeBack_Click(); });
    connect(m_cmdTapeStop, &QPushButton::clicked, this, [this] { cmdTapeStop_Click(); });
    connect(m_cmdTapeSet, &QPushButton::clicked, this, [this] { cmdTapeSet_Click(); });
}

void frmCtl::setUpKeyboard()
{
    // The strip's pace can be set from the keyboard too.
    for (QScrollBar *bar : m_hScroll1)
        bar->setFocusPolicy(Qt::TabFocus);
    // The console's keys reach it from whichever of its controls has the focus.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // F1 opens the user's guide, as on the board.
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { Guide::show(this); });
    // F2 switches the route-entry panels, as a double-click on the front one's background
    // does; the lists come to the front with the route's first list ready for a digit.
    auto *switchPanels = new QShortcut(Qt::Key_F2, this);
    connect(switchPanels, &QShortcut::activated, this, [this] {
        Frame1_DblClick(m_panelIndex == 0 ? 1 : 0);
        if (m_panelIndex == 1)
            m_list2[0]->setFocus(Qt::ShortcutFocusReason);
    });

    // One ring around the control that has the focus, drawn outside it: the keys show only
    // their rounded inside, which leaves no room for a focus mark of their own.
    m_focusFrame = new QFocusFrame(this);
    QPalette ring = m_focusFrame->palette();
    ring.setColor(QPalette::WindowText, ring.color(QPalette::Highlight));
    m_focusFrame->setPalette(ring);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        m_focusFrame->setWidget(now && isAncestorOf(now) ? now : nullptr);
        showKeysCue();
    });
}

QAbstractButton *frmCtl::buttonForKey(const QKeyEvent &event) const
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return nullptr;
    const int key = event.key();
    // The keypad's keys only while the keypad is in front: a covered key cannot be pressed.
    const bool keypadInFront = m_panelIndex == 0;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypadInFront ? m_commandButton1[size_t(key - Qt::Key_0)] : nullptr;
    if (key == Qt::Key_Slash)
        return keypadInFront ? m_commandButton1[10] : nullptr;
    if (key == Qt::Key_Asterisk)
        return keypadInFront ? m_commandButton1[11] : nullptr;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return m_command1[keypadInFront ? 1 : 0];
    // A scroll bar and the company list keep their own arrow and page keys.
    const QWidget *focus = focusWidget();
    if (qobject_cast<const QScrollBar *>(focus) || qobject_cast<const QComboBox *>(focus))
        return nullptr;
    if (key == Qt::Key_Right || key == Qt::Key_PageDown)
        return m_command2[1];
    if (key == Qt::Key_Left || key == Qt::Key_PageUp)
        return m_command2[0];
    return nullptr;
}

std::array<QListWidget *, 8> frmCtl::digitLists() const
{
    return {m_list2[0], m_list2[1], m_list2[2], m_list2[3], m_list2[4], m_list3[0], m_list3[1], m_list3[2]};
}

bool frmCtl::listPanelKey(const QKeyEvent &event)
{
    if (m_panelIndex != 1 || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const auto lists = digitLists();
    const auto focused = std::find(lists.begin(), lists.end(), focusWidget());
    const int at = focused == lists.end() ? -1 : int(focused - lists.begin());
    const int key = event.key();
    if (key == Qt::Key_Slash || key == Qt::Key_Asterisk) {
        lists[key == Qt::Key_Slash ? 0 : 5]->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && at >= 0) {
        lists[size_t(qBound(0, at + (key == Qt::Key_Right ? 1 : -1), 7))]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key < Qt::Key_0 || key > Qt::Key_9)
        return false;
    const int index = qMax(at, 0);
    // A new digit is chosen by its selection; the digit already chosen is chosen again, as
    // a click on it is.
    const int before = m_listSelections;
    lists[size_t(index)]->setCurrentRow(key - Qt::Key_0);
    if (m_listSelections == before) {
        if (index < 5)
            List2_Click(index);
        else
            List3_Click(index - 5);
    }
    lists[size_t(qMin(index + 1, 7))]->setFocus(Qt::TabFocusReason);
    return true;
}

void frmCtl::Form_Load()
{
    m_forms.board().boardWindow().setWindowTitle(QStringLiteral("ファレボード - 型番:") + appTitle());
    // Only the rounded inside of each key is drawn and takes the mouse.
    for (QPushButton *key : m_commandButton1)
        key->setMask(keyRegion());
    m_forms.tape().InitTape(*this);
    showStripPace();
}

void frmCtl::showStripPace()
{
    const BoardDisplay &board = m_forms.board();
    const int values[] = {board.stripSpeed(), board.stripStartWait()};
    for (size_t i = 0; i < 2; ++i) {
        // The strip already runs at these values: only the bars and their numbers follow.
        const QSignalBlocker quiet(m_hScroll1[i]);
        m_hScroll1[i]->setValue(values[i]);
        m_label1[i]->setText(QString::number(m_hScroll1[i]->value()));
    }
}

QAbstractButton *frmCtl::Option4(int i) const
{
    return m_option4.at(size_t(i));
}

void frmCtl::playSnd(const QString &path, const QString &tag, bool wait)
{
    m_playSnd(path, tag, wait, 0);
}

// ---- Keypad, lists, route set and stepping ----

void frmCtl::CommandButton1_Click(int Index)
{
    playSnd(m_forms.settings().text(Setting::SndResetFile), kKeitoSound, false);
    if (Index >= 0 && Index <= 9) {
        QLabel *display = m_inputKeito ? m_label2[0] : m_label2[2];
        const int limit = m_inputKeito ? kRouteDigits : kSectionDigits;
        if (display->text().size() < limit)
            display->setText(display->text() + QString::number(Index));
    } else if (Index == 10) {
        m_inputKeito = true;
        m_label2[0]->clear();
    } else if (Index == 11) {
        m_inputKeito = false;
        m_label2[2]->clear();
    }
}

void frmCtl::List2_Click(int)
{
    playSnd(m_forms.settings().text(Setting::SndResetFile), kKeitoSound, false);
}

void frmCtl::List3_Click(int)
{
    playSnd(m_forms.settings().text(Setting::SndKeitoFile), kKeitoSound, false);
}

void frmCtl::Command1_Click(int Index)
{
    // While the lamps are lit the board takes no route, as it takes no step.
    if (m_lampTest)
        return;
    RouteEntry entry;
    if (Index == 1) {
        entry = entryFromKeypad(m_label2[0]->text(), m_label2[2]->text());
    } else {
        std::array<int, 5> route{};
        std::array<int, 3> section{};
        for (size_t i = 0; i < route.size(); ++i)
            route[i] = selectedRow(m_list2[i]);
        for (size_t i = 0; i < section.size(); ++i)
            section[i] = selectedRow(m_list3[i]);
        entry = entryFromLists(route, section);
    }
    // A route set asked for while one lets events run (the refresh after the lamp test, a
    // burst of Enter keys) is not nested inside it: it waits, and the running one sets the
    // latest route asked for once it has ended. The stack stays flat however many keys wait.
    m_routeAsked = entry;
    if (m_settingRoute)
        return;
    m_settingRoute = true;
    const auto done = qScopeGuard([this] {
        m_settingRoute = false;
        m_lampTest = false;
        m_routeAsked.reset();
    });
    while (m_routeAsked) {
        const RouteEntry next = *std::exchange(m_routeAsked, std::nullopt);
        RouteHooks hooks(*this);
        if (setRoute(next, m_forms.data(), m_forms.settings(), hooks))
            noticeBoardFit();
    }
}

void frmCtl::Command2_Click(int Index)
{
    if (m_lampTest)
        return;
    DataIo &data = m_forms.data();
    // Steps stay inside the loaded stops; before any route is loaded there is none.
    if (Index == 0) {
        if (data.CurIndex <= 0)
            return;
        --data.CurIndex;
    } else {
        if (data.CurIndex >= data.DataCount - 1)
            return;
        ++data.CurIndex;
    }

    // The sound belongs to the stop just reached.
    const SettingsStore &settings = m_forms.settings();
    std::optional<QString> sound;
    if (settings.isSelected(Setting::StepSndAlways)) {
        sound = settings.text(Setting::StepSndFile);
    } else {
        const int column = settings.number(Setting::StepSndColumn) + 1;
        if (column >= 1 && column <= kFareColumns) {
            const qint16 code = data.row(data.CurIndex + 1).col(column);
            for (const ColumnSound &entry : kColumnSounds)
                if (entry.value == code)
                    sound = settings.text(entry.file);
        }
    }
    if (sound)
        playSnd(*sound, kStepSound, settings.isSelected(Setting::StepSndSync));

    DispData(data.CurIndex + 1);
}

BoardRefresh frmCtl::refreshOf(int Index) const
{
    const ConsoleRefreshState console{m_keitoSetDate, m_check2->isChecked(),
                                      m_combo1->currentIndex()};
    return computeBoardRefresh(Index, m_forms.board().cellCount(), m_forms.data(),
                               m_forms.settings(), console, host().now(), m_routeDescription);
}

BoardRefresh frmCtl::writeCells(int Index)
{
    BoardDisplay &board = m_forms.board();
    const BoardRefresh refresh = refreshOf(Index);
    board.showRefresh(refresh);
    board.showRoute(boardRoute(m_forms.data(), m_routeDescription));
    return refresh;
}

void frmCtl::boardModelChanged()
{
    // A notice on the line is judged again for the new model; a closed one stays closed.
    if (!m_statusLine->isHidden())
        noticeBoardFit();
    // The new cells show the stop shown, as they would after the route set: 0 where no
    // fare is written.
    const DataIo &data = m_forms.data();
    if (data.DataCount <= 0 || m_check1->isChecked())
        return;
    m_forms.board().showZeros();
    writeCells(data.CurIndex + 1);
}

void frmCtl::DispData(int Index)
{
    // A refresh asked for while one lets events run (a quick second step, a burst of step
    // keys, a step sound played in waiting mode) is not nested inside it: the running
    // refresh takes the latest stop asked for once its events have run, and the strip gets
    // only the name of the stop the board ends on. The stack stays flat however many keys
    // wait.
    m_refreshIndex = Index;
    if (m_refreshing)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] {
        m_refreshing = false;
        m_refreshIndex.reset();
    });
    QString stopName;
    while (m_refreshIndex) {
        const int index = *std::exchange(m_refreshIndex, std::nullopt);
        const BoardRefresh refresh = writeCells(index);
        m_picSeirikenPrev->showTicket(refresh.ticket);
        stopName = refresh.stopName;
        host().doEvents();
    }
    m_forms.board().showStopName(stopName);
}

// ---- Display clear, scroll settings, panels ----

void frmCtl::Check1_Click()
{
    BoardDisplay &board = m_forms.board();
    const bool cleared = m_check1->isChecked();
    if (cleared)
        board.clearDisplay();
    for (QWidget *w : {static_cast<QWidget *>(m_frame1[0]), static_cast<QWidget *>(m_frame1[1]),
                       static_cast<QWidget *>(m_command2[0]), static_cast<QWidget *>(m_command2[1]),
                       static_cast<QWidget *>(m_frame6)})
        w->setEnabled(!cleared);
    if (cleared) {
        m_grpM_Tape->setEnabled(false);
        return;
    }
    board.resumeDisplay();
    m_grpM_Tape->setEnabled(m_forms.tape().speechAvailable());
    DispData(m_forms.data().CurIndex + 1);
}

void frmCtl::HScroll1_Change(int Index)
{
    m_label1.at(size_t(Index))->setText(QString::number(m_hScroll1[size_t(Index)]->value()));
    m_forms.board().setStripPace(qint16(m_hScroll1[0]->value()), m_hScroll1[1]->value());
}

void frmCtl::Frame1_DblClick(int Index)
{
    if (Index != 0 && Index != 1)
        throw AppError(AppError::SubscriptOutOfRange,
                       QStringLiteral("パネルの番号 %1 は 0 か 1 です。").arg(Index));
    m_panelIndex = qint16(Index);
    m_frame1[size_t(Index)]->lower();
    // The panel behind is also hidden, so that the keyboard's focus cannot go behind the
    // front panel.
    m_frame1[size_t(Index)]->hide();
    m_frame1[size_t(1 - Index)]->show();
    showKeysCue();
}

void frmCtl::showKeysCue()
{
    // The console's own focus, kept while another window is active: the cue stays put when
    // the user clicks the board and comes back.
    const auto lists = digitLists();
    const bool listsHaveKeys =
        m_panelIndex == 1 && std::find(lists.begin(), lists.end(), focusWidget()) != lists.end();
    if (listsHaveKeys == !m_keysCue->isHidden())
        return;
    m_keysCue->setVisible(listsHaveKeys);
    placeStatusLine();
}

bool frmCtl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            QGroupBox *panel = m_frame1[size_t(i)];
            // Only the panel's own background switches: a double-click on a display or a
            // caption reaches the panel too, passed on by the label.
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (watched == panel && !panel->childAt(at)) {
                Frame1_DblClick(i);
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonPress)
        m_listSelectionsAtPress = m_listSelections; // a list's viewport: see connectHandlers
    if (event->type() == QEvent::KeyPress) {
        // A bar's arrows move its slider the way they point (Qt's scroll bars invert them).
        const auto *key = static_cast<QKeyEvent *>(event);
        for (QScrollBar *bar : m_hScroll1) {
            if (watched == bar && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
                bar->triggerAction(key->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                               : QAbstractSlider::SliderSingleStepSub);
                return true;
            }
        }
        if (listPanelKey(*key))
            return true;
        // Each key does exactly what a click on its button does, and nothing while the
        // button is disabled.
        if (QAbstractButton *button = buttonForKey(*static_cast<QKeyEvent *>(event))) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Options, version, backlight, preview toggle ----

void frmCtl::Command4_Click()
{
    BoardDisplay &board = m_forms.board();
    board.boardWindow().setEnabled(false);
    setEnabled(false);
    const bool previewBefore = m_forms.settings().isChecked(Setting::UseSeiriPrev);
    m_optionsDialog(this);
    board.boardWindow().setEnabled(true);
    setEnabled(true);

    // A preview just turned on shows the ticket of the stop on the board at once, rather
    // than an empty picture until the next step; one turned off blanks at the next refresh.
    const DataIo &data = m_forms.data();
    if (!previewBefore && m_forms.settings().isChecked(Setting::UseSeiriPrev) && data.DataCount > 0
        && !m_check1->isChecked())
        m_picSeirikenPrev->showTicket(refreshOf(data.CurIndex + 1).ticket);

    // Restart the strip so that it takes the settings just made; a cleared board's strip
    // stays dark until 表示消去 is turned off.
    board.showStopName(QString());
    if (!m_check1->isChecked())
        board.showStopName(m_forms.data().row(m_forms.data().CurIndex + 1).Chimei);
}

QString frmCtl::versionText()
{
    // major.minor.revision of the build's version.
    const QStringList parts = QStringLiteral(FB207_VERSION).split(u'.');
    QStringList version;
    for (int i = 0; i < 3; ++i)
        version << (i < parts.size() ? parts.at(i) : QStringLiteral("0"));

    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("型番：") + appTitle() + crlf
        + QStringLiteral("バージョン：") + version.join(u'.') + crlf + crlf;
    for (const QString &credit : kCredits)
        text += credit + crlf;
    return text;
}

void frmCtl::Command8_Click()
{
    QWidget &board = m_forms.board().boardWindow();
    board.setEnabled(false);
    Call_dlg110(this, 1, versionText());
    board.setEnabled(true);
}

void frmCtl::Option4_Click(int Index)
{
    showBacklight(Index, m_forms.settings(), m_forms.board(), this);
}

void frmCtl::Check4_Click()
{
    const bool open = m_check4->isChecked();
    // Unfolding widens the window to the right; where that would cross the screen's edge,
    // the window moves left as well, and folding back returns it.
    int overflow = 0;
    if (open && isVisible()) {
        const QRect frame = frameGeometry();
        const QRect area = ScreenPlace::areaOf(frame);
        const int wider = fromTwips(previewFold(true).consoleWidthTwips) - width();
        overflow = qMin(frame.right() + wider - area.right(), frame.left() - area.left());
    }
    applyPreviewFold(this, m_check4);
    m_label4->setVisible(open);
    // Folded in, the company list lies outside the window: the keyboard's focus skips it.
    m_combo1->setFocusPolicy(open ? Qt::WheelFocus : Qt::NoFocus);
    // The inside's position, set after the new size: X11 applies requests in order, and a
    // move asked for first would be undone by the resize that still carries the old place.
    if (overflow > 0) {
        m_foldedPlace = geometry().topLeft();
        m_unfoldedPlace = *m_foldedPlace - QPoint(overflow, 0);
        setGeometry(QRect(m_unfoldedPlace, size()));
    } else if (!open && m_foldedPlace) {
        // Only when the user has not moved the window since it was moved aside.
        if (geometry().topLeft() == m_unfoldedPlace)
            setGeometry(QRect(*m_foldedPlace, size()));
        m_foldedPlace.reset();
    }
    // The lines' texts wrap at the new width.
    if (!m_statusLine->isHidden() || !m_keysCue->isHidden())
        placeStatusLine();
}

// ---- Status line ----

void frmCtl::noticeBoardFit()
{
    const DataIo &data = m_forms.data();
    const BoardModel &model = m_forms.board().model();
    const int last = highestTicket(data);
    // Only a route past the board's cells reads the user's model files.
    const QString text = last > model.cells()
        ? boardFitNotice(routeNumberText(data.KeitoNo), last, model, offeredBoardModels())
        : QString();
    if (text.isEmpty()) {
        hideStatusLine();
        return;
    }
    m_statusLine->setNotice(text, m_forms.board().modelMenu());
    m_statusLine->show();
    placeStatusLine();
}

void frmCtl::hideStatusLine()
{
    if (m_statusLine->isHidden())
        return;
    m_statusLine->hide();
    placeStatusLine();
}

void frmCtl::placeStatusLine()
{
    const int cue = m_keysCue->isHidden() ? 0 : m_keysCue->heightForWidth(width());
    m_keysCue->setGeometry(0, fromTwips(kHeight), width(), cue);
    const int top = fromTwips(kHeight) + cue;
    const int line = m_statusLine->isHidden() ? 0 : m_statusLine->heightForWidth(width());
    m_statusLine->setGeometry(0, top, width(), line);
    const int taller = top + line - height();
    if (taller == 0)
        return;
    const QRect frame = frameGeometry();
    setFixedHeight(top + line);
    // As for unfolding: the new size first, then the place.
    if (taller > 0 && isVisible()) {
        const QRect area = ScreenPlace::areaOf(frame);
        const int overflow = qMin(frame.bottom() + taller - area.bottom(), frame.top() - area.top());
        if (overflow > 0) {
            if (!m_placeWithoutStatus)
                m_placeWithoutStatus = geometry().topLeft();
            m_placeWithStatus = geometry().topLeft() - QPoint(0, overflow);
            setGeometry(QRect(m_placeWithStatus, size()));
        }
    } else if (top + line == fromTwips(kHeight) && m_placeWithoutStatus) {
        // Only when the user has not moved the window since it was moved up.
        if (geometry().topLeft() == m_placeWithStatus)
            setGeometry(QRect(*m_placeWithoutStatus, size()));
        m_placeWithoutStatus.reset();
    }
}

// ---- Announcements ----

void frmCtl::cmdTapeNext_Click()
{
    // No announcement while the lamps are lit, as no step it may make.
    if (m_lampTest)
        return;
    mdlM_Tape &tape = m_forms.tape();
    tape.TapeNext();
    if (tape.GetTapeFareFlag(tape.GetTapePos()) == 1)
        Command2_Click(1);
}

void frmCtl::cmdTapeBack_Click()
{
    if (m_lampTest)
        return;
    mdlM_Tape &tape = m_forms.tape();
    tape.TapeBack();
    if (tape.GetTapeFareFlag(tape.GetTapePos()) == 1)
        Command2_Click(0);
}

void frmCtl::cmdTapeStop_Click()
{
    m_forms.tape().StopTape();
}

void frmCtl::cmdTapeSet_Click()
{
    m_forms.tape().ShowTapeDlg(this);
}

void frmCtl::setTapeFrameEnabled(bool enabled)
{
    m_grpM_Tape->setEnabled(enabled);
}

void frmCtl::setTapeFrameCaption(const QString &caption)
{
    m_grpM_Tape->setTitle(caption);
}

void frmCtl::setTapeButtonsEnabled(bool enabled)
{
    for (QPushButton *button : {m_cmdTapeBack, m_cmdTapeNext, m_cmdTapeStop, m_cmdTapeSet})
        button->setEnabled(enabled);
}

// ---- Settings record ----

void frmCtl::GetCtrlDataInfo()
{
    CtlInfoSection &info = m_forms.record().CtlInfo;
    info.PanelIndex = m_panelIndex;
    info.ScrollSpeed = m_hScroll1[0]->value();
    info.ScrollInterval = m_hScroll1[1]->value();
    info.LateNight = m_check2->isChecked() ? 1 : 0;
    info.PreviewOpen = m_check4->isChecked() ? 1 : 0;
    // The inside's corner, as SetCtrlDataInfo restores it: the frame around it is the
    // window manager's and may not be known yet when the position is restored.
    // Where the window goes without the status line, which is not shown at the next start.
    const QPoint place = m_placeWithoutStatus && geometry().topLeft() == m_placeWithStatus
        ? *m_placeWithoutStatus
        : geometry().topLeft();
    info.CtlLeft = place.x() * kTwipsPerPixel;
    info.CtlTop = place.y() * kTwipsPerPixel;
}

void frmCtl::SetCtrlDataInfo()
{
    const CtlInfoSection &info = m_forms.record().CtlInfo;
    m_cornerArea = QRect(); // a saved place wins over the start-up corner
    m_fitFrame = true;
    ScreenPlace::placeInside(this, QPoint(qRound(info.CtlLeft / double(kTwipsPerPixel)),
                                          qRound(info.CtlTop / double(kTwipsPerPixel))));
    // A scroll value outside its bar is refused like any invalid property value.
    const qint32 values[] = {info.ScrollSpeed, info.ScrollInterval};
    for (size_t i = 0; i < 2; ++i) {
        QScrollBar *bar = m_hScroll1[i];
        if (values[i] < bar->minimum() || values[i] > bar->maximum())
            throw AppError(AppError::InvalidPropertyValue,
                           QStringLiteral("%1 の値 %2 は %3 から %4 の範囲にありません。")
                               .arg(m_label3[i]->text())
                               .arg(values[i])
                               .arg(bar->minimum())
                               .arg(bar->maximum()));
        bar->setValue(values[i]);
    }
    m_panelIndex = info.PanelIndex;
    m_check4->setChecked(info.PreviewOpen == 1);
    m_check2->setChecked(info.LateNight == 1);
    Frame1_DblClick(m_panelIndex);
}

// ---- Start-up place ----

void frmCtl::placeInCorner(const QRect &area)
{
    m_cornerArea = area;
    const QRect frame = frameGeometry();
    const QPoint margin = geometry().topLeft() - frame.topLeft();
    const QPoint corner(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
    setGeometry(QRect(corner + margin, size()));
}

void frmCtl::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The first drawing comes once the window manager has framed the window: the place is
    // judged again by the whole frame, which is known only now.
    if ((!m_cornerArea.isNull() || m_fitFrame) && frameGeometry() != geometry())
        QMetaObject::invokeMethod(this, [this] {
            if (!m_cornerArea.isNull())
                placeInCorner(m_cornerArea);
            else if (m_fitFrame)
                fitFrame();
            m_cornerArea = QRect();
            m_fitFrame = false;
        }, Qt::QueuedConnection);
}

void frmCtl::fitFrame()
{
    // A restored inside that lies on the screen keeps its whole frame there too (a place
    // saved without knowing the frame, as the demo's corner is, may leave the border off).
    const QRect frame = frameGeometry();
    const QRect area = ScreenPlace::areaOf(frame);
    if (area.isNull() || area.contains(frame) || !area.contains(geometry()))
        return;
    const QPoint in(qMax(0, area.left() - frame.left()) + qMin(0, area.right() - frame.right()),
                    qMax(0, area.top() - frame.top()) + qMin(0, area.bottom() - frame.bottom()));
    setGeometry(QRect(geometry().topLeft() + in, size()));
}

// ---- Closing ----

void frmCtl::closeEvent(QCloseEvent *event)
{
    if (m_closing || Form_QueryUnload())
        event->accept();
    else
        event->ignore();
}

bool frmCtl::Form_QueryUnload()
{
    const Host::Answer answer =
        host().messageBox(this, QStringLiteral("ファレボードを終了しますか？"),
                          Host::Buttons::YesNo, Host::Icon::Question,
                          QStringLiteral("ファレボードの終了確認"));
    if (answer != Host::Answer::Yes)
        return false;
    shutDown();
    return true;
}

void frmCtl::shutDown()
{
    m_closing = true;
    // The windows go at once: what follows (the strip stopped, the sound channels closed, the
    // speech engine released, the settings written and synced to disk) runs with nothing of
    // the program left on the screen. Hidden windows keep their places for the settings.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    QGuiApplication::sync();
    BoardDisplay &board = m_forms.board();
    board.showStopName(QString());
    board.DeleteRgn();
    for (QPushButton *key : m_commandButton1)
        key->clearMask();
    CloseAllSnd();
    m_forms.tape().ReleaseTape();
    saveSettings();

    // End at once, without further events.
    QCoreApplication::exit(0);
}

void frmCtl::saveSettings()
{
    SaveIni(m_forms);
}
