#include "settings/frmOption.h"

#include "controls/M_Degit.h"
#include "fare/DataIo.h"
#include "platform/AppError.h"
#include "platform_gui/Faces.h"
#include "platform/Host.h"
#include "platform/ResourceLibrary.h"
#include "settings/LiveSettings.h"
#include "settings/OptionWidgets.h"
#include "settings/SettingsDisplay.h"
#include "settings/mdlIniIo.h"
#include "ticket/PlugInPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLayout>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

namespace {

// Window, page buttons, pages and OK, in pixels (the design's twips / 15).
constexpr QSize kWindowSize(638, 374);
constexpr int kPageButtonX = 6;
// The step is 57 pixels once and 56 after that, which leaves a gap of one or two pixels between
// the 55-pixel buttons.
constexpr int kPageButtonY[6] = {3, 60, 116, 172, 228, 284};
constexpr QSize kPageButtonSize(83, 55);
constexpr QRect kPageRect(97, 5, 533, 333);
constexpr QRect kOkRect(533, 343, 92, 25);
constexpr int kPopupRows = 15;

const char16_t *const kPageButtonCaptions[6] = {
    u"運賃データと　放送用データ", u"パネルと整理券番号表示", u"デジタル部品と情報用数字",
    u"停名の設定",                 u"サウンド",               u"　　整理券　　　プレビュー",
};

// Index i of both caption arrays belongs to the same page, m_frame1[i].
const char16_t *const kPageCaptions[6] = {
    u"運賃データと放送用データ",
    u"パネルと整理券番号表示",
    u"デジタル部品と情報用数字",
    u"停名の設定",
    u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
    u"整理券プレビュー",
};

// The ticket-numbering schemes: lead text, how far the last number falls short of the
// board's cell count (the schemes that start from 0 or 1 on a label of text end one
// lower), trailing note.
struct NumberingEntry
{
    const char16_t *lead;
    int shortOfCells;
    const char16_t *note;
};

const NumberingEntry kNumbering[kNumberingSchemes] = {
    {u"1,2,3...", 0, u" （既定の表示）"}, {u"0,1,2...", 1, u""},
    {u"「なし」、1,2...", 1, u""},        {u"「なし」、2,3...", 0, u""},
    {u"「無券」、1,2...", 1, u""},        {u"「無券」、2,3...", 0, u""},
    {u"「券なし」、1,2...", 1, u""},      {u"「券なし」、2,3...", 0, u""},
    {u"「券無し」、1,2...", 1, u""},      {u"「券無し」、2,3...", 0, u""},
    {u"(無地)、1,2...", 1, u""},          {u"(無地)、2,3...", 0, u""},
};

// For 60 cells, entry 1 ends in 59 (60 - 1) and entry 3 in 60.
QString numberingText(const NumberingEntry &entry, int cells)
{
    return QString::fromUtf16(entry.lead) + QString::number(cells - entry.shortOfCells)
        + QString::fromUtf16(entry.note);
}

QString fileFilter(std::initializer_list<std::pair<const char16_t *, const char16_t *>> pairs)
{
    // Each item ends with a NUL and the whole list with one more.
    QString filter;
    // The NULs are appended one by one because fromUtf16 without a length stops at the first NUL
    // of its input.
    for (const auto &[description, pattern] : pairs)
        filter += QString::fromUtf16(description) + QChar(0) + QString::fromUtf16(pattern) + QChar(0);
    return filter + QChar(0);
}

// The settings of the panel pictures' option buttons: selecting any of them runs the rule
// that shows the pictures' frames.
constexpr Setting kPanelOptions[] = {
    Setting::PanelAuto, Setting::PanelEach, Setting::PanelOffBuiltin, Setting::PanelOffUser,
    Setting::PanelOn1Builtin, Setting::PanelOn1User, Setting::PanelOn2Builtin, Setting::PanelOn2User,
};

// Writes an option button's state. Qt refuses to clear the selected button of an exclusive
// group, so the group's exclusivity is lifted for that write.
void setSelected(QAbstractButton *button, bool selected)
{
    // In an exclusive group Qt clears the previously selected button itself.
    if (selected) {
        button->setChecked(true);
        return;
    }
    if (!button->isChecked())
        return;
    // With exclusivity lifted, the group may be left with no button selected until its partner is
    // written. Turning exclusivity back on selects nothing by itself.
    QButtonGroup *group = button->group();
    if (group)
        group->setExclusive(false);
    button->setChecked(false);
    if (group)
        group->setExclusive(true);
}

// Toggles the widget's own enabled flag, so it is right only if it runs once per change of the
// controlling box and both started in agreement. isEnabledTo(parent) reads that flag alone;
// isEnabled() would also be false under a disabled parent, and an enabled widget there would then
// be enabled again instead of disabled.
void flipEnabled(QWidget *w)
{
    w->setEnabled(!w->isEnabledTo(w->parentWidget()));
}

// Connects each button's click to handler(index). Null slots are passed over, so an array may keep
// gaps in its numbering; the index is captured by value for each button.
template<class Button, size_t N, class Handler>
void connectClicks(frmOption *dialog, const std::array<Button *, N> &buttons, Handler handler)
{
    for (size_t i = 0; i < N; ++i) {
        if (buttons[i])
            QObject::connect(buttons[i], &QAbstractButton::clicked, dialog,
                             [dialog, handler, i] { (dialog->*handler)(int(i)); });
    }
}

} // namespace

frmOption::frmOption(LiveSettings &settings, SettingsDisplay &display, Ties ties, QWidget *parent)
    : QDialog(parent), m_copy(settings.record()), m_settings(settings), m_display(display),
      m_ties(std::move(ties))
{
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(kWindowSize);
    // The copy follows the store, in its controls once they are built.
    connect(&m_settings, &LiveSettings::changed, this, [this](Setting id) {
        showSetting(id);
        const bool digitColour =
            id == Setting::DegitBackColor || id == Setting::DegitBaseColor || id == Setting::DegitLitColor;
        if (m_built && digitColour)
            showPreviewColours();
    });
}

const frmOption &frmOption::built() const
{
    const_cast<frmOption *>(this)->build();
    return *this;
}

void frmOption::setVisible(bool visible)
{
    if (visible)
        build();
    QDialog::setVisible(visible);
}

void frmOption::build()
{
    // Made when first used rather than at the program's start: some 5 ms of widgets and
    // their texts' first shaping on the way to the windows, for a dialog that may never open.
    if (m_built)
        return;
    m_built = true;
    setFont(Faces::pixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

    for (int i = 0; i < 6; ++i) {
        auto *button = new PageButton(QString::fromUtf16(kPageButtonCaptions[i]), this);
        button->setGeometry(QRect(QPoint(kPageButtonX, kPageButtonY[i]), kPageButtonSize));
        m_option1[size_t(i)] = button;
        auto *page = new QGroupBox(QString::fromUtf16(kPageCaptions[i]), this);
        page->setGeometry(kPageRect);
        m_frame1[size_t(i)] = page;
    }
    auto *pages = new QButtonGroup(this);
    for (QPushButton *b : m_option1)
        pages->addButton(b);
    m_option1[PagePath]->setChecked(true);

    buildPage0(m_frame1[PagePath]);
    buildPage1(m_frame1[PagePanel]);
    buildPage2(m_frame1[PageDegit]);
    buildPage3(m_frame1[PageChimei]);
    buildPage4(m_frame1[PageSound]);
    buildPage5(m_frame1[PageSeiriken]);
    // The console is fetched when the ticket page needs it: it may be created after this dialog.
    m_plugInPage = std::make_unique<PlugInPage>(PlugInPage::Controls{
        this, m_txtSeiriPlgDir, m_list1, m_txtPlginComment, m_chkUseSeiriPrev, m_frame10, m_frame7,
        m_label10, m_ties.ticketPreview, m_ties.companies,
        [this](const QString &path) { return acceptSavable(path); }});

    m_command4 = new QPushButton(QStringLiteral("OK"), this);
    m_command4->setGeometry(kOkRect);
    // No default button: Enter in a path box or a number box stays in the box rather than
    // closing the dialog, and no button takes Enter for itself on gaining the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    bindHomes();
    m_chkUnlitDots->setChecked(m_settings.unlitDots());
    connectHandlers();
    Form_Load();
    // The controls take the copy, the rules following each control. A rule that leaves what
    // it last saw runs again as it last ran before the controls were built; the others
    // (which flip a control at each change, or follow the control's state) are where the
    // copy's values alone leave them.
    for (Setting id : transferOrder())
        showValue(id, m_copy);
    showPreviewColours();
    if (m_panelRuleSaw)
        showPanelFrames(*m_panelRuleSaw);
    if (m_previewRuleDue)
        m_plugInPage->chkUseSeiriPrev_Click();
    // What the dialog was told before: the board's kind, the plug-in on the ticket page (the
    // console took it then).
    showBoardKind(m_lcd);
    if (m_plugInShown)
        m_plugInPage->describe(*m_plugInShown);
    // The first page is in front when the dialog is first shown.
    Option1_Click(PagePath);
}

void frmOption::fitBoxes()
{
    // The long lists open about 15 entries tall, well within any screen.
    for (QComboBox *list : findChildren<QComboBox *>())
        if (list->count() > kPopupRows)
            limitPopup(list, kPopupRows);
    // The plug-in's two boxes, laid out on their page, keep only whole lines.
    m_frame1[PageSeiriken]->layout()->activate();
    m_frame10->layout()->activate();
    showWholeLines(m_list1);
    showWholeLines(m_txtPlginComment);
}

// PlugInPage is a complete type here, so the owning pointer can delete it.
frmOption::~frmOption() = default;

void frmOption::bindHomes()
{
    const std::pair<Setting, QWidget *> homes[] = {
        {Setting::FareDataDir, m_text2[FareFolder]},
        {Setting::TapeDataDir, m_text2[TapeFolder]},
        {Setting::UseAutoSeiriNum, m_check1},
        {Setting::SeiriNumColorOff, m_command5[BacklightOff]},
        {Setting::SeiriNumColorOn1, m_command5[BacklightOn1]},
        {Setting::SeiriNumColorOn2, m_command5[BacklightOn2]},
        {Setting::SeiriNumStyle, m_combo2},
        {Setting::SeiriNumZeroPad, m_check2},
        {Setting::PanelAuto, m_option3[PanelAuto]},
        {Setting::PanelEach, m_option3[PanelEach]},
        {Setting::PanelOffBuiltin, m_option3[PanelOffBuiltin]},
        {Setting::PanelOffUser, m_option3[PanelOffUser]},
        {Setting::PanelOn1Builtin, m_option3[PanelOn1Builtin]},
        {Setting::PanelOn1User, m_option3[PanelOn1User]},
        {Setting::PanelOn2Builtin, m_option3[PanelOn2Builtin]},
        {Setting::PanelOn2User, m_option3[PanelOn2User]},
        {Setting::PanelFileOff, m_txtSelectPanel[BacklightOff]},
        {Setting::PanelFileOn1, m_txtSelectPanel[BacklightOn1]},
        {Setting::PanelFileOn2, m_txtSelectPanel[BacklightOn2]},
        {Setting::DegitBackColor, m_command8[DigitBack]},
        {Setting::DegitBaseColor, m_command8[DigitBase]},
        {Setting::DegitLitColor, m_command8[DigitLit]},
        {Setting::InfoStopOrderOn, m_check3[StopOrderOn]},
        {Setting::InfoStopOrderCell, m_combo4[StopOrderCell]},
        {Setting::InfoStopOrderFromZero, m_check3[StopOrderFromZero]},
        {Setting::InfoSeiriNumOn, m_check3[SeiriNumOn]},
        {Setting::InfoSeiriNumCell, m_combo4[SeiriNumCell]},
        {Setting::InfoKeitoOn, m_check3[KeitoOn]},
        {Setting::InfoKeitoCell, m_combo4[KeitoCell]},
        {Setting::InfoColumnOn, m_check3[ColumnOn]},
        {Setting::InfoColumnNo, m_combo4[ColumnNo]},
        {Setting::InfoColumnCell, m_combo4[ColumnCell]},
        {Setting::ChimeiBackColor, m_command9[StripBack]},
        {Setting::ChimeiForeColor, m_command9[StripFore]},
        {Setting::ChimeiFontMode, m_combo3},
        {Setting::ChimeiBold, m_check4},
        {Setting::SndKeitoFile, m_txtSelectSound[KeitoSound]},
        {Setting::SndResetFile, m_txtSelectSound[ResetSound]},
        {Setting::StepSndAlways, m_option2[StepAlways]},
        {Setting::StepSndByColumn, m_option2[StepByColumn]},
        {Setting::StepSndSync, m_option6[PlaySync]},
        {Setting::StepSndAsync, m_option6[PlayAsync]},
        {Setting::StepSndFile, m_txtSelectSound[StepSound]},
        {Setting::StepSndColumn, m_combo1},
        {Setting::StepSndFile1, m_txtSelectSound[StepSound1]},
        {Setting::StepSndFile2, m_txtSelectSound[StepSound2]},
        {Setting::StepSndFile3, m_txtSelectSound[StepSound3]},
        {Setting::PreSndAlways, m_option2[PreAlways]},
        {Setting::PreSndByFlag, m_option2[PreByFlag]},
        {Setting::PreSndSync, m_option7[PlaySync]},
        {Setting::PreSndAsync, m_option7[PlayAsync]},
        {Setting::PreSndFile, m_txtSelectSound[PreSound]},
        {Setting::PreSndFile1, m_txtSelectSound[PreSound1]},
        {Setting::PreSndFile2, m_txtSelectSound[PreSound2]},
        {Setting::PreSndFile3, m_txtSelectSound[PreSound3]},
        {Setting::UseSeiriPrev, m_chkUseSeiriPrev},
        {Setting::SeiriPlgPath, m_txtSeiriPlgDir},
        {Setting::DateModePrint, m_option4[DatePrint]},
        {Setting::DateModeKeito, m_option4[DateKeito]},
        {Setting::DateModeFixed, m_option4[DateFixed]},
        {Setting::FixedDate, m_label10},
    };
    m_homes.assign(recordFields().size(), nullptr);
    for (const auto &[id, control] : homes)
        m_homes[size_t(id)] = control;
}

// unsavableText gives an empty string for text that can be stored and otherwise the message to
// show. The choosers ask this before they fill a box, and guardTyping asks it after each edit.
bool frmOption::acceptSavable(const QString &text)
{
    const QString message = SettingsFile::unsavableText(text);
    if (message.isEmpty())
        return true;
    host().messageBox(this, message, Host::Buttons::Ok, Host::Icon::Warning);
    return false;
}

void frmOption::guardTyping(QLineEdit *edit)
{
    // A typed or pasted character that the settings file cannot hold is taken back.
    auto accepted = std::make_shared<QString>(edit->text());
    // textChanged also comes from setText, so loaded and chosen texts become the fallback too.
    // Text that cannot be saved is never remembered, so the order in which the two signals arrive
    // does not matter. Both lambdas share `accepted`, which lives as long as their connections.
    connect(edit, &QLineEdit::textChanged, this, [accepted](const QString &text) {
        if (SettingsFile::unsavableText(text).isEmpty())
            *accepted = text;
    });
    // textEdited comes only from the user's own editing, so the setText that restores the old text
    // does not run this handler again.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, accepted](const QString &text) {
        if (!acceptSavable(text))
            edit->setText(*accepted);
    });
}

void frmOption::connectHandlers()
{
    for (QLineEdit *edit : m_text2)
        guardTyping(edit);
    for (QLineEdit *edit : m_txtSelectPanel)
        guardTyping(edit);
    for (QLineEdit *edit : m_txtSelectSound)
        if (edit) // slot 2 has no sound
            guardTyping(edit);
    guardTyping(m_txtSeiriPlgDir);
    for (int i = 0; i < 6; ++i)
        connect(m_option1[size_t(i)], &QAbstractButton::toggled, this,
                [this, i](bool on) { if (on) Option1_Click(i); });
    connect(m_check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(m_check3[size_t(i)], &QCheckBox::stateChanged, this, [this, i] { Check3_Click(i); });
    for (int i = 0; i < 8; ++i)
        connect(m_option3[size_t(i)], &QAbstractButton::toggled, this,
                [this, i](bool on) { if (on) Option3_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(m_option5[size_t(i)], &QAbstractButton::toggled, this,
                [this, i](bool on) { if (on) Option5_Click(i); });

    connectClicks(this, m_command3, &frmOption::Command3_Click);
    connectClicks(this, m_command10, &frmOption::Command10_Click);
    connectClicks(this, m_command6, &frmOption::Command6_Click);
    connectClicks(this, m_command5, &frmOption::Command5_Click);
    connectClicks(this, m_command8, &frmOption::Command8_Click);
    connectClicks(this, m_command9, &frmOption::Command9_Click);
    connectClicks(this, m_cmdSelectSound, &frmOption::cmdSelectSound_Click);
    connect(m_command4, &QAbstractButton::clicked, this, [this] { Command4_Click(); });
    connect(m_command1, &QAbstractButton::clicked, this, [this] { m_plugInPage->Command1_Click(); });
    connect(m_command11, &QAbstractButton::clicked, this, [this] { m_plugInPage->Command11_Click(); });
    connect(m_command7, &QAbstractButton::clicked, this, [this] { m_plugInPage->Command7_Click(); });
    connect(m_chkUseSeiriPrev, &QCheckBox::stateChanged, this,
            [this] { m_plugInPage->chkUseSeiriPrev_Click(); });
    // Kept at once, as the user sets it; the strip takes it with the rest at OK.
    connect(m_chkUnlitDots, &QCheckBox::toggled, this, [this](bool on) { m_settings.setUnlitDots(on); });
}

void frmOption::Form_Load()
{
    m_mDegit1->setDegitSize(0);
    m_mDegit1->setFixedSize(m_mDegit1->size());
    fitCellLists();
    for (int n = 1; n <= kFareColumns; ++n) {
        m_combo1->addItem(QString::number(n));
        m_combo4[ColumnNo]->addItem(QString::number(n));
    }
    for (QComboBox *list : m_combo4)
        list->setCurrentIndex(0);
    m_combo1->setCurrentIndex(0);
    AddComboItem();
}

void frmOption::AddComboItem()
{
    build();
    const int cells = m_display.cellCount();
    for (const NumberingEntry &entry : kNumbering)
        m_combo2->addItem(numberingText(entry, cells));
    m_combo2->setCurrentIndex(0);
}

void frmOption::fitCellLists()
{
    // One item per cell of the board; a choice of a cell the board no longer has becomes
    // no choice.
    const int cells = m_display.cellCount();
    for (Combo4Index i : {StopOrderCell, SeiriNumCell, KeitoCell, ColumnCell}) {
        QComboBox *list = m_combo4[i];
        const int chosen = list->currentIndex();
        while (list->count() > cells)
            list->removeItem(list->count() - 1);
        while (list->count() < cells)
            list->addItem(QString::number(list->count() + 1));
        list->setCurrentIndex(chosen < cells ? chosen : -1);
    }
}

void frmOption::boardModelChanged()
{
    // Not built yet, the lists are made for the board in use when they are.
    if (m_built)
        fitCellLists();
    m_settings.fitToCells();
    if (m_built) {
        const int cells = m_display.cellCount();
        for (int i = 0; i < m_combo2->count() && i < int(std::size(kNumbering)); ++i)
            m_combo2->setItemText(i, numberingText(kNumbering[i], cells));
    }
    // The strip keeps what it shows: only the cells and the picture are new.
    m_display.applyToCells();
    m_display.showBacklight();
    showBoardKind(m_display.isLcd());
}

// ---- the copy of the settings --------------------------------------------------------------

QWidget *frmOption::home(Setting id) const
{
    // The checked at() throws if a setting is asked for before bindHomes has filled the map.
    return m_homes.at(size_t(id));
}

QString frmOption::shownText(Setting id) const
{
    if (!m_built)
        return m_copy.text(id);
    QWidget *control = home(id);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *caption = qobject_cast<QLabel *>(control))
        return caption->text();
    return {};
}

qint32 frmOption::shownNumber(Setting id) const
{
    if (!m_built)
        return m_copy.number(id);
    QWidget *control = home(id);
    switch (fieldInfo(id).type) {
    case FieldType::Check16: return static_cast<QCheckBox *>(control)->isChecked() ? 1 : 0;
    case FieldType::Bool16: return static_cast<QAbstractButton *>(control)->isChecked() ? -1 : 0;
    case FieldType::Index16: return static_cast<QComboBox *>(control)->currentIndex();
    case FieldType::Colour: return qint32(static_cast<ColourButton *>(control)->BackColor());
    default: return 0;
    }
}

void frmOption::showSetting(Setting id)
{
    if (m_built) {
        showValue(id, m_settings.record());
        return;
    }
    // The copy is a record until the controls are built. What a control would have done on
    // taking the value is noted for build(): showing the value it holds runs nothing.
    if (fieldInfo(id).type == FieldType::Text) {
        m_copy.setText(id, m_settings.text(id));
        return;
    }
    const qint32 value = m_settings.number(id);
    if (m_copy.number(id) == value)
        return;
    m_copy.setNumber(id, value);
    if (id == Setting::UseSeiriPrev)
        m_previewRuleDue = true;
    else if (value != 0 && std::ranges::find(kPanelOptions, id) != std::end(kPanelOptions))
        m_panelRuleSaw = m_copy.number(Setting::PanelAuto) != 0;
}

void frmOption::showValue(Setting id, const SettingsRecord &from)
{
    QWidget *control = home(id);
    if (!control)
        return;
    if (fieldInfo(id).type == FieldType::Text) {
        const QString value = from.text(id);
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            if (edit->text() != value)
                edit->setText(value);
        } else if (auto *caption = qobject_cast<QLabel *>(control)) {
            caption->setText(value);
        }
        return;
    }
    const qint32 value = from.number(id);
    switch (fieldInfo(id).type) {
    case FieldType::Check16:
        static_cast<QCheckBox *>(control)->setChecked(value == 1);
        break;
    case FieldType::Bool16:
        setSelected(static_cast<QAbstractButton *>(control), value != 0);
        break;
    case FieldType::Index16:
        static_cast<QComboBox *>(control)->setCurrentIndex(value);
        break;
    case FieldType::Colour:
        static_cast<ColourButton *>(control)->setBackColor(quint32(value));
        break;
    default:
        break;
    }
}

SettingsRecord frmOption::shownFolders() const
{
    SettingsRecord folders;
    folders.OptionPath.FareDataDir = shownText(Setting::FareDataDir);
    folders.OptionPath.TapeDataDir = shownText(Setting::TapeDataDir);
    return folders;
}

// ---- transfers -----------------------------------------------------------------------------

void frmOption::GetOptionInfo()
{
    for (Setting id : transferOrder()) {
        if (fieldInfo(id).type == FieldType::Text)
            m_settings.setText(id, shownText(id));
        else
            m_settings.setNumber(id, shownNumber(id));
    }
}

void frmOption::SetOptionInfo()
{
    for (Setting id : transferOrder())
        showSetting(id);
    if (m_built) {
        showPreviewColours();
        SetPlgin(m_txtSeiriPlgDir->text());
        return;
    }
    // The console takes the plug-in now, as SetPlgin gives it; the page describes it when
    // it is built.
    const QString path = SettingsFile::resolve(shownText(Setting::SeiriPlgPath));
    if (PlugInPage::showOnConsole(path, m_ties.ticketPreview ? m_ties.ticketPreview() : nullptr,
                                  m_ties.companies ? m_ties.companies() : nullptr) != 0)
        m_plugInShown = path;
}

void frmOption::showPreviewColours()
{
    m_mDegit1->setBackColor(m_command8[DigitBack]->BackColor());
    m_mDegit1->setBaseForeColor(m_command8[DigitBase]->BackColor());
    m_mDegit1->setDegitForeColor(m_command8[DigitLit]->BackColor());
}

int frmOption::SetPlgin(const QString &path)
{
    build();
    return m_plugInPage->SetPlgin(SettingsFile::resolve(path));
}

// ---- enabling rules and page switches ---------------------------------------------------

void frmOption::Option1_Click(int Index)
{
    build();
    for (int i = 0; i < 6; ++i)
        m_frame1[size_t(i)]->setVisible(i == Index);
    m_frame1[size_t(Index)]->raise();
}

void frmOption::Check1_Click()
{
    build();
    flipEnabled(m_frame3);
}

void frmOption::Check3_Click(int Index)
{
    build();
    // The controls that each information check box switches; index 4 switches nothing.
    const std::array<std::vector<QWidget *>, 5> dependants = {{
        {m_combo4[StopOrderCell], m_check3[StopOrderFromZero]},
        {m_combo4[SeiriNumCell]},
        {m_combo4[KeitoCell]},
        {m_combo4[ColumnCell], m_combo4[ColumnNo]},
        {},
    }};
    for (QWidget *w : dependants.at(size_t(Index)))
        flipEnabled(w);
}

void frmOption::Option3_Click(int)
{
    build();
    showPanelFrames(m_option3[PanelAuto]->isChecked());
}

void frmOption::showPanelFrames(bool automatic)
{
    const bool each = !automatic;
    for (QGroupBox *frame : m_frame6) {
        frame->setEnabled(each);
        frame->setVisible(each);
    }
}

void frmOption::Option5_Click(int Index)
{
    build();
    for (int i = 0; i < 2; ++i)
        m_frame2[size_t(i)]->setVisible(i == Index);
    m_frame2[size_t(Index)]->raise();
}

// ---- choosers and OK -----------------------------------------------------------------------

QString frmOption::GetPathString(const QString &)
{
    return Kd3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

void frmOption::Command3_Click(int Index)
{
    build();
    const QString folder = GetPathString(QString());
    if (!folder.isEmpty() && acceptSavable(folder))
        m_text2.at(size_t(Index))->setText(folder);
}

void frmOption::Command10_Click(int Index)
{
    build();
    // The folder as the program reads from it: a relative name counts from the settings
    // file's folder.
    const QString folder = SettingsFile::resolve(m_text2.at(size_t(Index))->text());
    if (host().openFolder(folder))
        return;
    host().messageBox(this,
                      folder.isEmpty()
                          ? QStringLiteral("フォルダーが指定されていません。")
                          : QStringLiteral("フォルダー「%1」を開けません。\r\n"
                                           "フォルダーがないか、ファイルマネージャーを起動できません。")
                                .arg(QDir::toNativeSeparators(folder)),
                      Host::Buttons::Ok, Host::Icon::Warning);
}

void frmOption::Command6_Click(int Index)
{
    build();
    const QString filter = fileFilter({{u"ビットマップ(*.bmp)", u"*.bmp"},
                                       {u"GIF画像(*.gif)", u"*.gif"},
                                       {u"JPEG画像(*.jpg)", u"*.jpg"}});
    const QString path = Kd3FileDlg(this, 0, filter, QString(), QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty() && acceptSavable(path))
        m_txtSelectPanel.at(size_t(Index))->setText(path);
}

void frmOption::cmdSelectSound_Click(int Index)
{
    build();
    const QString filter = fileFilter({{u"Waveサウンド(*.wav)", u"*.wav"},
                                       {u"MP3サウンド(*.mp3)", u"*.mp3"},
                                       {u"MIDIシーケンス(*.mid)", u"*.mid"}});
    const QString path = Kd3FileDlg(this, 0, filter, QString(), QStringLiteral("サウンドの選択"));
    if (!path.isEmpty() && acceptSavable(path))
        m_txtSelectSound.at(size_t(Index))->setText(path);
}

void frmOption::GetBtnColor(ColourButton *objBtn)
{
    quint32 colour = objBtn->BackColor();
    if (Kd3ChooseColor(this, colour, m_settings.record().CustColors) != 0)
        objBtn->setBackColor(colour);
}

void frmOption::Command5_Click(int Index)
{
    build();
    GetBtnColor(m_command5.at(size_t(Index)));
}

void frmOption::Command8_Click(int Index)
{
    build();
    GetBtnColor(m_command8.at(size_t(Index)));
    showPreviewColours();
}

void frmOption::Command9_Click(int Index)
{
    build();
    GetBtnColor(m_command9.at(size_t(Index)));
}

void frmOption::reject()
{
    // The window manager's close and Escape: there is no Cancel, so the only way out that
    // keeps the board in step with the dialog is OK's.
    Command4_Click();
}

void frmOption::SetProp()
{
    m_display.SetProp();
}

void frmOption::Command4_Click()
{
    GetOptionInfo();
    try {
        SetProp();
    } catch (const AppError &error) {
        // OK has no error handling of its own; say what failed in the settings file's words.
        host().messageBox(this, QStringLiteral("エラー Code:%1\r\n内容:%2")
                                    .arg(error.number())
                                    .arg(error.description()));
    }
    hide();
}

void frmOption::showEvent(QShowEvent *event)
{
    // Fitted when first shown rather than built: a control asked for builds the dialog
    // without showing it, and fitting costs some 6 ms of style sheets and layouts.
    if (!m_boxesFitted) {
        m_boxesFitted = true;
        fitBoxes();
    }
    if (m_lastPlace && m_ties.placeInside)
        m_ties.placeInside(this, *m_lastPlace);
    QDialog::showEvent(event);
}

void frmOption::hideEvent(QHideEvent *event)
{
    // Taken at each hide and held in this member alone, so it lasts as long as the dialog object.
    // geometry() leaves out the window frame, so this is the position of the client area.
    m_lastPlace = geometry().topLeft();
    QDialog::hideEvent(event);
}
