// The six pages of the options dialog: their controls, captions, groups and the enabled
// state each control has before any rule has run, and what a kind of board leaves unused.

#include "settings/frmOption.h"

#include "controls/M_Degit.h"
#include "routeimport/ImportWindow.h"
#include "settings/LiveSettings.h"
#include "settings/OptionWidgets.h"
#include "settings/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kDotsWidth = 26;   // the "..." buttons
constexpr int kColourWidth = 44; // the colour buttons

// Wrapping is off unless asked for: a short caption stays on one line, while the long notes need
// it, or their full length would set the least width of the page.
QLabel *label(const QString &caption, QWidget *parent, bool wrap = false)
{
    auto *l = new QLabel(caption, parent);
    l->setWordWrap(wrap);
    return l;
}

QPushButton *dotsButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(kDotsWidth);
    return b;
}

// A colour button; its colour is the setting's, shown with the rest of the copy.
ColourButton *colourButton(QWidget *parent)
{
    auto *b = new ColourButton(parent);
    b->setFixedWidth(kColourWidth);
    return b;
}

// Entries are not filled in here, since several lists depend on the board or the data. A list of
// 60 cells asks to show 15 at a time and scrolls through the rest.
QComboBox *dropDown(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setMaxVisibleItems(15);
    return c;
}

// An exclusive group of option buttons that sit in one container.
void group(QObject *owner, std::initializer_list<QAbstractButton *> buttons)
{
    // A QButtonGroup is exclusive by default, so checking one button unchecks the others. It draws
    // nothing and does not own the buttons; the owner passed in deletes it.
    auto *g = new QButtonGroup(owner);
    for (QAbstractButton *b : buttons)
        g->addButton(b);
}

QVBoxLayout *column(QWidget *parent, int margin = 6, int spacing = 3)
{
    // Giving the parent to the constructor installs the layout on it at once. A widget takes one
    // layout, so this may be called only once for each parent.
    auto *l = new QVBoxLayout(parent);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(spacing);
    return l;
}

// A row: a caption, a text box and its "..." button.
QHBoxLayout *pathRow(QLabel *caption, QLineEdit *edit, QPushButton *dots)
{
    // The row is made without a parent, so the caller has to add it to another layout, which then
    // takes it over.
    auto *row = new QHBoxLayout;
    row->setSpacing(3);
    if (caption)
        row->addWidget(caption);
    // The stretch of 1 gives the text box all the spare width; the button keeps its fixed size.
    row->addWidget(edit, 1);
    row->addWidget(dots);
    return row;
}

} // namespace

void frmOption::buildPage0(QGroupBox *page)
{
    auto *layout = column(page, 10, 4);
    const char16_t *folderCaptions[] = {u"運賃データ(*.hy3)のあるフォルダー：",
                                        u"放送用データ(*****Tp.csv)のあるフォルダー："};
    const char16_t *openCaptions[] = {u"上記運賃データの場所をエクスプローラで開く",
                                      u"上記放送用データの場所をエクスプローラで開く"};
    // Index 0 is the fare data folder and index 1 the announcement folder, in all four member
    // arrays and both caption tables.
    for (int i = 0; i < 2; ++i) {
        m_label3[size_t(i)] = label(QString::fromUtf16(folderCaptions[i]), page);
        m_text2[size_t(i)] = new QLineEdit(page);
        m_command3[size_t(i)] = dotsButton(page);
        m_command10[size_t(i)] = new QPushButton(QString::fromUtf16(openCaptions[i]), page);
        if (i == 1)
            layout->addSpacing(14);
        layout->addWidget(m_label3[size_t(i)]);
        layout->addLayout(pathRow(nullptr, m_text2[size_t(i)], m_command3[size_t(i)]));
        auto *openRow = new QHBoxLayout;
        openRow->addWidget(m_command10[size_t(i)]);
        if (i == 0) {
            // Beside the fare data folder, in the room the row leaves on its right.
            m_importRoutes = new QPushButton(ImportWindowTexts::kMenuEntry, page);
            openRow->addWidget(m_importRoutes);
            // The callback and the shown folders are looked up at the click, not while the page is
            // built, so the import window gets what the dialog shows at that moment. Without a
            // callback the button does nothing.
            connect(m_importRoutes, &QPushButton::clicked, this, [this] {
                if (m_ties.openImportWindow)
                    m_ties.openImportWindow(this, PlainSettingsStore(shownFolders()));
            });
        }
        // Takes up the rest of the row, so the buttons keep their natural width at the left.
        openRow->addStretch();
        layout->addLayout(openRow);
    }
    layout->addStretch();
}

void frmOption::buildPage1(QGroupBox *page)
{
    auto *layout = column(page, 6, 4);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    layout->addLayout(top, 1);

    // Ticket numbers: the check box sits on the frame's top edge in place of a caption,
    // outside the frame so that disabling the frame leaves it usable.
    auto *numbers = new QWidget(page);
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    m_frame3 = new QGroupBox(numbers);
    // Matches the check box, which starts unchecked. The rules that run later enable the frame.
    m_frame3->setEnabled(false);
    m_check1 = new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), numbers);
    // The box lies across the frame's border line; without a filled background the line would show
    // through its caption.
    m_check1->setAutoFillBackground(true);
    auto *frame3Layout = column(m_frame3, 8, 4);
    // Room for the lower half of the check box, which overlaps the frame from above.
    frame3Layout->addSpacing(12);
    m_label4[5] = label(QStringLiteral("整理券番号表示設定"), m_frame3);
    m_combo2 = dropDown(m_frame3);
    m_check2 = new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), m_frame3);
    m_label4[1] = label(QStringLiteral("整理券番号のバックライトカラー(文字色)"), m_frame3);
    frame3Layout->addWidget(m_label4[5]);
    frame3Layout->addWidget(m_combo2);
    frame3Layout->addWidget(m_check2);
    frame3Layout->addSpacing(6);
    frame3Layout->addWidget(m_label4[1]);
    auto *colours = new QHBoxLayout;
    const char *stateCaptions[] = {"OFF：", "ON1：", "ON2："};
    // The captions sit two places further on than the buttons: i = 0 fills m_label4[2] and
    // m_command5[0], and i = 2 fills m_label4[4] and m_command5[2]. Places 1 and 5 of m_label4 are
    // the two headings above.
    for (int i = 0; i < 3; ++i) {
        m_label4[size_t(i + 2)] = label(QString::fromUtf8(stateCaptions[i]), m_frame3);
        m_command5[size_t(i)] = colourButton(m_frame3);
        colours->addWidget(m_label4[size_t(i + 2)]);
        colours->addWidget(m_command5[size_t(i)]);
        colours->addSpacing(4);
    }
    colours->addStretch();
    frame3Layout->addLayout(colours);
    frame3Layout->addStretch();
    // Pushes the frame down by half the height of the check box, so that its top edge runs through
    // the middle of the box: a box 20 pixels high gives 10 pixels.
    numbersLayout->addSpacing(m_check1->sizeHint().height() / 2);
    numbersLayout->addWidget(m_frame3, 1);
    m_label15 = label(QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                      numbers, true);
    numbersLayout->addWidget(m_label15);
    // The check box is in no layout, so it has to be sized and placed by hand. raise() keeps it
    // above the frame it overlaps.
    m_check1->adjustSize();
    m_check1->move(8, 0);
    m_check1->raise();
    top->addWidget(numbers, 1);

    // Panel pictures: built-in or one picture per backlight state.
    m_frame4 = new QGroupBox(QStringLiteral("本体パネル"), page);
    auto *frame4Layout = column(m_frame4, 6, 2);
    m_option3[PanelAuto] = new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), m_frame4);
    m_option3[PanelEach] = new QRadioButton(QStringLiteral("個別に設定する"), m_frame4);
    m_option3[PanelAuto]->setChecked(true);
    group(this, {m_option3[PanelAuto], m_option3[PanelEach]});
    frame4Layout->addWidget(m_option3[PanelAuto]);
    frame4Layout->addWidget(m_option3[PanelEach]);
    const char16_t *stateFrames[] = {u"バックライトOFF時の画像：", u"ON1の画像：", u"ON2の画像："};
    // Per frame: the built-in option, the user-panel option.
    const Option3Index pairs[3][2] = {
        {PanelOffBuiltin, PanelOffUser}, {PanelOn1Builtin, PanelOn1User}, {PanelOn2Builtin, PanelOn2User}};
    // k counts the backlight states OFF, ON1 and ON2, and the same k picks the frame, its text
    // box, its button and its row of pairs.
    for (int k = 0; k < 3; ++k) {
        auto *frame = new QGroupBox(QString::fromUtf16(stateFrames[k]), m_frame4);
        // The automatic choice is the one checked above, so the frames for single pictures start
        // disabled.
        frame->setEnabled(false);
        m_frame6[size_t(k)] = frame;
        auto *builtin = new QRadioButton(QStringLiteral("内蔵"), frame);
        auto *user = new QRadioButton(QStringLiteral("ユーザーパネル"), frame);
        builtin->setChecked(true);
        // Each state gets a group of its own: choosing a user picture for ON1 must not change the
        // choice made for OFF or ON2.
        group(this, {builtin, user});
        m_option3[pairs[k][0]] = builtin;
        m_option3[pairs[k][1]] = user;
        m_txtSelectPanel[size_t(k)] = new QLineEdit(frame);
        m_command6[size_t(k)] = dotsButton(frame);
        auto *rows = new QGridLayout(frame);
        rows->setContentsMargins(6, 2, 6, 4);
        rows->setSpacing(2);
        rows->addWidget(builtin, 0, 0);
        rows->addWidget(user, 0, 1);
        rows->setColumnStretch(2, 1);
        // The row spans all three columns. The third is empty in the row above and takes the
        // stretch, which keeps the two option buttons together at the left.
        rows->addLayout(pathRow(nullptr, m_txtSelectPanel[size_t(k)], m_command6[size_t(k)]), 1, 0,
                        1, 3);
        frame4Layout->addWidget(frame);
    }
    frame4Layout->addStretch();
    top->addWidget(m_frame4, 1);

    m_label5[1] = label(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                       "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                       "逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"),
                        page, true);
    layout->addWidget(m_label5[1]);
}

void frmOption::buildPage2(QGroupBox *page)
{
    auto *layout = column(page, 6, 6);

    // A frame apart from the information digits below, because showBoardKind greys this one alone
    // on an LCD board.
    m_frame5[0] = new QGroupBox(
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page);
    auto *colours = new QGridLayout(m_frame5[0]);
    colours->setContentsMargins(8, 6, 8, 6);
    colours->setHorizontalSpacing(4);
    const char16_t *captions[] = {u"背景色：", u"未発光時の文字色：", u"発光時の文字色："};
    for (int i = 0; i < 3; ++i) {
        m_label6[size_t(i)] = label(QString::fromUtf16(captions[i]), m_frame5[0]);
        m_command8[size_t(i)] = colourButton(m_frame5[0]);
        colours->addWidget(m_label6[size_t(i)], i, 0, Qt::AlignRight);
        colours->addWidget(m_command8[size_t(i)], i, 1);
    }
    m_label6[3] = label(QStringLiteral("プレビュー"), m_frame5[0]);
    m_mDegit1 = new M_Degit(m_frame5[0]);
    // A sample number, so that the preview has both lit and unlit segments to show the chosen
    // colours on.
    m_mDegit1->setValue(123);
    colours->setColumnMinimumWidth(2, 40);
    colours->addWidget(m_label6[3], 0, 3, Qt::AlignRight);
    colours->addWidget(m_mDegit1, 0, 4, Qt::AlignLeft);
    // Column 5 holds nothing and takes the spare width, so the preview stays beside the colour
    // buttons, 40 pixels of empty column 2 between them.
    colours->setColumnStretch(5, 1);
    layout->addWidget(m_frame5[0]);

    m_frame5[1] = new QGroupBox(QStringLiteral("情報用数字の設定"), page);
    auto *info = column(m_frame5[1], 8, 6);
    // The runs of wide spaces are the gaps that the lists are laid into further down. Changing a
    // caption or its spaces moves the gap, and the order of the entries has to match the indexes
    // of m_check3.
    const char16_t *checkCaptions[] = {
        u"停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。",
        u"整理券番号を、  　　　　　　コマ目に表示する。",
        u"系統番号を、  　　　　　　コマ目に表示する。",
        u"データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。",
        u"0から数える",
    };
    for (int i = 0; i < 5; ++i)
        m_check3[size_t(i)] = new QCheckBox(QString::fromUtf16(checkCaptions[i]), m_frame5[1]);
    // Counting from zero means something only when the stop order is shown, and that box starts
    // unchecked.
    m_check3[StopOrderFromZero]->setEnabled(false);
    auto *first = new QHBoxLayout;
    first->addWidget(m_check3[StopOrderOn]);
    first->addSpacing(12);
    first->addWidget(m_check3[StopOrderFromZero]);
    first->addStretch();
    info->addLayout(first);
    // Adds boxes 1 to 3 only: the stop order box and its "from zero" box already share the first
    // row.
    for (int i = 1; i < 4; ++i)
        info->addWidget(m_check3[size_t(i)]);
    // The lists sit in the gaps of the captions: cells in Combo4(0..3), the column in Combo4(4).
    for (int i = 0; i < 5; ++i) {
        m_combo4[size_t(i)] = dropDown(m_frame5[1]);
        m_combo4[size_t(i)]->setEnabled(false);
    }
    // The last argument picks the gap within the caption, counted from 0. The fare column's
    // caption has two gaps: the first takes the list of columns and the second the list of cells,
    // so that box appears twice here.
    placeInCaptionGap(m_check3[StopOrderOn], m_combo4[StopOrderCell], 0);
    placeInCaptionGap(m_check3[SeiriNumOn], m_combo4[SeiriNumCell], 0);
    placeInCaptionGap(m_check3[KeitoOn], m_combo4[KeitoCell], 0);
    placeInCaptionGap(m_check3[ColumnOn], m_combo4[ColumnNo], 0);
    placeInCaptionGap(m_check3[ColumnOn], m_combo4[ColumnCell], 1);
    info->addStretch();
    layout->addWidget(m_frame5[1], 1);

    m_label7 = label(QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
                                    "また、これら情報用数字は運賃の表示よりも優先されます。"),
                     page, true);
    layout->addWidget(m_label7);
}

void frmOption::buildPage3(QGroupBox *page)
{
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setVerticalSpacing(10);
    m_label8[0] = label(QStringLiteral("背景色："), page);
    m_label8[1] = label(QStringLiteral("文字色："), page);
    m_command9[StripBack] = colourButton(page);
    m_command9[StripFore] = colourButton(page);
    m_label9 = label(QStringLiteral("フォントオプション："), page);
    m_combo3 = dropDown(page);
    // The position in this table is the value of ChimeiFontMode, 0 to 4. Reordering the entries
    // would change the meaning of saved settings. The array has kFontModes places, the same count
    // that choiceCount allows.
    const char16_t *fonts[kFontModes] = {u"ゴシック体", u"明朝体", u"漢字はゴシック、それ以外は明朝",
                                         u"漢字は明朝、それ以外はゴシック", u"英数字はゴシック、それ以外は明朝"};
    for (const char16_t *font : fonts)
        m_combo3->addItem(QString::fromUtf16(font));
    // Adding the first item to an empty combo box selects it, so the selection is taken back: no
    // font is chosen until the settings are shown.
    m_combo3->setCurrentIndex(-1);
    m_check4 = new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), page);
    layout->addWidget(m_label8[0], 0, 0, Qt::AlignRight);
    layout->addWidget(m_command9[StripBack], 0, 1, Qt::AlignLeft);
    layout->addWidget(m_label8[1], 1, 0, Qt::AlignRight);
    layout->addWidget(m_command9[StripFore], 1, 1, Qt::AlignLeft);
    layout->addWidget(m_label9, 2, 0, Qt::AlignRight);
    layout->addWidget(m_combo3, 2, 1, Qt::AlignLeft);
    layout->addWidget(m_check4, 3, 1);
    // Ours, below the controls of the page, so none of them moves.
    m_chkUnlitDots = new QCheckBox(QStringLiteral("消灯ドットを表示する"), page);
    layout->addWidget(m_chkUnlitDots, 4, 1);
    // Column 2 and row 5 are empty and take the spare room, which keeps the controls in the upper
    // left corner.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(5, 1);
}

void frmOption::buildPage4(QGroupBox *page)
{
    auto *layout = column(page, 6, 3);
    // Makes the text box and button of sound slot k. It has to run before slotRow for the same k,
    // which only reads the two pointers. The parent must be the frame that shows the slot, so that
    // they are hidden and greyed with it.
    auto soundSlot = [this](int k, QWidget *parent) {
        m_txtSelectSound[size_t(k)] = new QLineEdit(parent);
        m_cmdSelectSound[size_t(k)] = dotsButton(parent);
    };
    auto slotRow = [this](QLabel *caption, int k) {
        return pathRow(caption, m_txtSelectSound[size_t(k)], m_cmdSelectSound[size_t(k)]);
    };

    auto *top = new QGridLayout;
    top->setSpacing(3);
    const char16_t *captions[] = {u"系統設定時のサウンド：", u"リセット時のサウンド："};
    // These two rows go straight into the grid instead of through slotRow, so that the text boxes
    // line up although the captions differ in length.
    for (int k = 0; k < 2; ++k) {
        m_label1[size_t(k)] = label(QString::fromUtf16(captions[k]), page);
        soundSlot(k, page);
        top->addWidget(m_label1[size_t(k)], k, 0);
        top->addWidget(m_txtSelectSound[size_t(k)], k, 1);
        top->addWidget(m_cmdSelectSound[size_t(k)], k, 2);
    }
    layout->addLayout(top);

    // Two switches bring one of two overlapping frames to the front.
    m_option5[StepSoundFrame] = new PageButton(QStringLiteral("送り・戻し時のサウンド..."), page);
    m_option5[PreSoundFrame] = new PageButton(QStringLiteral("放送前のサウンド..."), page);
    // Must agree with the frame left visible at the end of this method, where the other one is
    // hidden.
    m_option5[StepSoundFrame]->setChecked(true);
    group(this, {m_option5[StepSoundFrame], m_option5[PreSoundFrame]});
    auto *switches = new QHBoxLayout;
    for (QPushButton *b : {m_option5[StepSoundFrame], m_option5[PreSoundFrame]}) {
        b->setFixedSize(170, 22);
        switches->addWidget(b);
    }
    switches->addStretch();
    layout->addLayout(switches);

    auto *stack = new QGridLayout;
    layout->addLayout(stack, 1);

    // Forward and back: one sound always, or one of three by a fare-data column.
    m_frame2[StepSoundFrame] = new QGroupBox(QStringLiteral("送り・戻し時のサウンド"), page);
    {
        auto *frame = m_frame2[StepSoundFrame];
        auto *v = column(frame, 6, 3);
        m_option2[StepAlways] = new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), frame);
        m_option2[StepByColumn] = new WrapRadioButton(
            QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                           "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"),
            frame);
        m_option2[StepAlways]->setChecked(true);
        group(this, {m_option2[StepAlways], m_option2[StepByColumn]});
        soundSlot(StepSound, frame);
        auto *always = slotRow(nullptr, StepSound);
        // The row was made without a caption, and the option button takes that place at the left
        // of the text box.
        always->insertWidget(0, m_option2[StepAlways]);
        v->addLayout(always);
        v->addWidget(m_option2[StepByColumn]);

        auto *lower = new QHBoxLayout;
        auto *rows = new QVBoxLayout;
        rows->setSpacing(3);
        m_label1[2] = label(QStringLiteral("判断に使う列：　　　　　　列目"), frame);
        m_combo1 = dropDown(frame);
        placeInCaptionGap(m_label1[2], m_combo1, 0);
        rows->addWidget(m_label1[2]);
        const char16_t *values[] = {u"「1」の場合", u"「2」の場合", u"「3」の場合"};
        // n = 0 uses m_label1[3] and slot StepSound1, n = 2 uses m_label1[5] and slot StepSound1 +
        // 2. The three slot indexes therefore have to follow one another.
        for (int n = 0; n < 3; ++n) {
            m_label1[size_t(3 + n)] = label(QString::fromUtf16(values[n]), frame);
            soundSlot(StepSound1 + n, frame);
            rows->addLayout(slotRow(m_label1[size_t(3 + n)], StepSound1 + n));
        }
        lower->addLayout(rows, 1);
        m_frame8 = new QGroupBox(QStringLiteral("再生方法"), frame);
        auto *how = column(m_frame8, 4, 1);
        m_option6[PlaySync] = new WrapRadioButton(
            QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"), m_frame8);
        m_option6[PlayAsync] = new WrapRadioButton(
            QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"), m_frame8);
        // A sound on a step starts out played alongside the fare change, while the frame for
        // announcements below starts out with the other mode.
        m_option6[PlayAsync]->setChecked(true);
        group(this, {m_option6[PlaySync], m_option6[PlayAsync]});
        how->addWidget(m_option6[PlaySync]);
        how->addWidget(m_option6[PlayAsync]);
        how->addStretch();
        // A fixed width leaves the rest of the row to the file names and makes the long option
        // captions wrap.
        m_frame8->setFixedWidth(210);
        lower->addWidget(m_frame8);
        v->addLayout(lower);
        v->addStretch();
    }

    // Before an announcement: one sound always, or one of three by the announcement's flag.
    m_frame2[PreSoundFrame] = new QGroupBox(
        QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        page);
    {
        auto *frame = m_frame2[PreSoundFrame];
        auto *v = column(frame, 6, 3);
        m_option2[PreAlways] = new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), frame);
        m_option2[PreByFlag] = new WrapRadioButton(
            QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                           "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
            frame);
        m_option2[PreAlways]->setChecked(true);
        group(this, {m_option2[PreAlways], m_option2[PreByFlag]});
        // The slot comes first here as well, since slotRow on the next line needs its widgets.
        soundSlot(PreSound, frame);
        auto *always = slotRow(nullptr, PreSound);
        always->insertWidget(0, m_option2[PreAlways]);
        v->addLayout(always);
        v->addWidget(m_option2[PreByFlag]);

        auto *lower = new QHBoxLayout;
        auto *rows = new QVBoxLayout;
        rows->setSpacing(3);
        const char16_t *values[] = {u"「1」の場合", u"「2」の場合", u"「3」の場合"};
        for (int n = 0; n < 3; ++n) {
            // The labels for announcement sounds take places 9 to 11 of m_label1; places 3 to 5
            // belong to the step sounds and 7 to the note at the foot of the page.
            m_label1[size_t(9 + n)] = label(QString::fromUtf16(values[n]), frame);
            soundSlot(PreSound1 + n, frame);
            rows->addLayout(slotRow(m_label1[size_t(9 + n)], PreSound1 + n));
        }
        rows->addStretch();
        lower->addLayout(rows, 1);
        m_frame9 = new QGroupBox(QStringLiteral("再生方法"), frame);
        auto *how = column(m_frame9, 4, 1);
        m_option7[PlaySync] = new WrapRadioButton(
            QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"), m_frame9);
        m_option7[PlayAsync] = new WrapRadioButton(
            QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"), m_frame9);
        m_option7[PlaySync]->setChecked(true);
        // The modes of the two frames are separate groups, so each kind of sound keeps its own.
        group(this, {m_option7[PlaySync], m_option7[PlayAsync]});
        how->addWidget(m_option7[PlaySync]);
        how->addWidget(m_option7[PlayAsync]);
        how->addStretch();
        m_frame9->setFixedWidth(210);
        lower->addWidget(m_frame9);
        v->addLayout(lower);
        v->addStretch();
    }
    // Both frames go into the same cell and so lie at the same place. Only one may be visible at a
    // time, or they would be drawn over each other.
    stack->addWidget(m_frame2[PreSoundFrame], 0, 0);
    stack->addWidget(m_frame2[StepSoundFrame], 0, 0);
    m_frame2[PreSoundFrame]->hide();

    m_label1[7] = label(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
                                       "あらかじめご了承ください。"),
                        page, true);
    layout->addWidget(m_label1[7]);
}

void frmOption::buildPage5(QGroupBox *page)
{
    auto *layout = column(page, 6, 4);
    m_chkUseSeiriPrev = new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page);
    layout->addWidget(m_chkUseSeiriPrev);

    m_frame10 = new QGroupBox(QStringLiteral("整理券プラグイン設定"), page);
    // The preview check box starts unchecked, so this frame and the date frame below start
    // disabled.
    m_frame10->setEnabled(false);
    {
        auto *v = column(m_frame10, 6, 3);
        m_label2 = label(QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
                         m_frame10, true);
        m_txtSeiriPlgDir = new QLineEdit(m_frame10);
        m_command1 = dotsButton(m_frame10);
        m_command11 = new QPushButton(QStringLiteral("×"), m_frame10);
        m_command11->setFixedWidth(kDotsWidth);
        v->addWidget(m_label2);
        auto *row = pathRow(nullptr, m_txtSeiriPlgDir, m_command1);
        // The row gets a second small button after the "..." one, which no other path row has.
        row->addWidget(m_command11);
        v->addLayout(row);
        auto *lists = new QGridLayout;
        lists->setSpacing(3);
        m_label11 = label(QStringLiteral("上記プラグインのプロパティ："), m_frame10);
        m_list1 = new QListWidget(m_frame10);
        m_label13 = label(QStringLiteral("上記プラグインの特記事項："), m_frame10);
        m_txtPlginComment = new QPlainTextEdit(m_frame10);
        // Read only rather than disabled: a long comment can still be scrolled, selected and
        // copied.
        m_txtPlginComment->setReadOnly(true);
        lists->addWidget(m_label11, 0, 0);
        lists->addWidget(m_list1, 1, 0);
        lists->addWidget(m_label13, 0, 1);
        lists->addWidget(m_txtPlginComment, 1, 1);
        v->addLayout(lists, 1);
    }
    layout->addWidget(m_frame10, 1);

    m_frame7 = new QGroupBox(
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page);
    m_frame7->setEnabled(false);
    {
        auto *v = column(m_frame7, 6, 2);
        m_option4[DatePrint] = new QRadioButton(
            QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), m_frame7);
        m_option4[DateKeito] = new QRadioButton(
            QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), m_frame7);
        m_option4[DateFixed] = new QRadioButton(QStringLiteral("右記の日付に固定"), m_frame7);
        m_option4[DatePrint]->setChecked(true);
        // All three date options form one group, as in the settings, where selecting one clears
        // the other two.
        group(this, {m_option4[DatePrint], m_option4[DateKeito], m_option4[DateFixed]});
        // The fixed date is a label framed to look like a field, so it cannot be typed into; the
        // button beside it is for choosing the date.
        m_label10 = new QLabel(m_frame7);
        m_label10->setFrameShape(QFrame::Panel);
        m_label10->setFrameShadow(QFrame::Sunken);
        m_label10->setAlignment(Qt::AlignCenter);
        m_label10->setMinimumWidth(90);
        m_command7 = new QPushButton(QStringLiteral("日付選択..."), m_frame7);
        m_label14 = label(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても"
                                         "次回系統設定するまで整理券の日付変更を行いません。"),
                          m_frame7, true);
        v->addWidget(m_option4[DatePrint]);
        v->addWidget(m_option4[DateKeito]);
        // This note explains the option just above it, keeping the date of the last route setting,
        // and so stands between that option and the fixed date.
        v->addWidget(m_label14);
        auto *fixed = new QHBoxLayout;
        fixed->addWidget(m_option4[DateFixed]);
        fixed->addWidget(m_label10);
        fixed->addWidget(m_command7);
        fixed->addStretch();
        v->addLayout(fixed);
    }
    layout->addWidget(m_frame7);
    // With the preview off the frames are hidden: the space they leave goes below, so that
    // the check box stays where it was clicked.
    layout->addStretch();
}

void frmOption::showBoardKind(bool lcd)
{
    // The kind is kept even when the pages are not built yet. The return below then skips the
    // widgets, whose pointers are not ready for use.
    m_lcd = lcd;
    if (!m_built)
        return;
    // The LCD draws its own ticket numbers, fares and clock in its style's colours, has no
    // panel picture and no strip. The page or frame is greyed, not its controls: their own
    // enabled states, which the rules keep running on, come back as they are.
    const std::pair<QWidget *, QString> unused[] = {
        {m_frame1[PagePanel], QStringLiteral("LCD の盤は整理券番号を画面に描き、パネルの画像もないので、このページの設定は使われません")},
        {m_frame5[0], QStringLiteral("LCD の盤は運賃と時計を画面の配色で描くので、数字の色は使われません")},
        {m_frame1[PageChimei], QStringLiteral("LCD の盤には停留所名の帯がないので、帯の設定は使われません")},
    };
    for (const auto &[control, why] : unused) {
        // Disabling a parent greys its children without clearing their own state. If m_frame3 was
        // disabled by its check box before an LCD board came, it is still disabled when an LED
        // board returns, and the controls that were usable become usable again.
        control->setEnabled(!lcd);
        // An empty text removes the tool tip, so the reason does not linger after a change back to
        // an LED board.
        control->setToolTip(lcd ? why : QString());
    }
}
