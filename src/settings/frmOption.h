#pragma once

#include "settings/SettingsRecord.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ColourButton;
class LiveSettings;
class M_Degit;
class PlugInPage;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SettingsDisplay;
class SettingsStore;

// The options dialog "オプション": six pages of settings chosen by the page buttons on the
// left, and OK. It is the editor of the settings store (LiveSettings): its controls hold a
// copy of sections 1 to 6, follow every change of the store, and hand the copy back to the
// store at OK or when the window is closed any other way, which then does what OK does.
// Showing the copy in a control behaves as the user's change of that control would (its
// click handling runs), and showing the value a control already holds runs nothing. The
// dialog is created once, hidden, and lives as long as the program; closing it only hides it.
// Its controls are built at their first use (the dialog shown, a control or a handler asked
// for), not at the program's start: until then the copy is a record that follows the store,
// and what the dialog is told on the way (the board's kind and cells, the plug-in) and the
// states its rules would have left are shown once the controls are built, as a dialog
// built before would show them.
class frmOption : public QDialog
{
    Q_OBJECT

public:
    // What the dialog reaches beyond the settings, given by the windows that make it.
    struct Ties
    {
        std::function<QWidget *()> ticketPreview; // the console's preview picture
        std::function<QComboBox *()> companies;   // the console's company list
        // The import window on the fare data and announcement folders of `folders`.
        std::function<void(QWidget *owner, const SettingsStore &folders)> openImportWindow;
        // Moves a window so that its inside's top-left is at `inside`, kept on the screen.
        std::function<void(QWidget *window, const QPoint &inside)> placeInside;
    };

    // Indices of the control arrays, one enum per array.
    enum PageIndex { PagePath, PagePanel, PageDegit, PageChimei, PageSound, PageSeiriken }; // Option1, Frame1
    enum FolderIndex { FareFolder, TapeFolder };                         // Text2, Command3, Command10
    enum BacklightIndex { BacklightOff, BacklightOn1, BacklightOn2 };     // Command5, txtSelectPanel, Command6, Frame6
    enum Option3Index {
        PanelAuto = 0, PanelEach = 1, PanelOn1User = 2, PanelOn1Builtin = 3,
        PanelOn2Builtin = 4, PanelOn2User = 5, PanelOffUser = 6, PanelOffBuiltin = 7,
    };
    enum DigitColourIndex { DigitBack, DigitBase, DigitLit };            // Command8
    enum Check3Index { StopOrderOn, SeiriNumOn, KeitoOn, ColumnOn, StopOrderFromZero };
    enum Combo4Index { StopOrderCell, SeiriNumCell, KeitoCell, ColumnCell, ColumnNo };
    enum StripColourIndex { StripBack, StripFore };                      // Command9
    enum SoundIndex {                                                    // txtSelectSound, cmdSelectSound
        KeitoSound = 0, ResetSound = 1, PreSound = 3, PreSound1 = 4, PreSound2 = 5, PreSound3 = 6,
        StepSound = 7, StepSound1 = 8, StepSound2 = 9, StepSound3 = 10,
    };
    enum Option2Index { StepAlways, StepByColumn, PreAlways, PreByFlag };
    enum PlayIndex { PlaySync, PlayAsync };                              // Option6, Option7
    enum SoundFrameIndex { PreSoundFrame, StepSoundFrame };              // Option5, Frame2
    enum DateIndex { DatePrint, DateKeito, DateFixed };                  // Option4

    frmOption(LiveSettings &settings, SettingsDisplay &display, Ties ties, QWidget *parent = nullptr);
    ~frmOption() override;

    // The copy of sections 1 to 6: every control shows the store's value, in transfer
    // order, the preview digit its colours, and the ticket page the plug-in chosen
    // (SetPlgin). Run when the settings file has been read. Before the controls are built
    // only the console takes the plug-in (its preview's size, its companies); the page
    // describes it when built.
    void SetOptionInfo();
    // The copy handed back: the store takes every control's value (before the controls are
    // built, the copy's record), in transfer order.
    void GetOptionInfo();
    // Fills the ticket-numbering list and selects its first entry.
    void AddComboItem();
    // The board's model changed: the lists that name cells follow its cell count (a cell it
    // no longer has becomes no choice, in the store too), and the display settings are
    // applied to its new cells and picture.
    void boardModelChanged();
    // What an LCD board does not use is greyed, its tool tip saying why: the panel and
    // ticket-number page, the digit colours and the strip's page. On an LED board they are
    // enabled again, each control as its own rule left it.
    void showBoardKind(bool lcd);
    // Applies the settings in force to the display (SettingsDisplay::SetProp).
    void SetProp();
    // The folder the user chose, or empty when cancelled. The argument is not used.
    QString GetPathString(const QString &strDefPath);
    // Builds the controls first when they are not yet.
    void setVisible(bool visible) override;
    // Lets the user choose a new face colour for a colour button.
    void GetBtnColor(ColourButton *objBtn);
    // Shows what the ticket plug-in at `path` offers on the ticket page.
    int SetPlgin(const QString &path);

    // Handlers, also run when code changes the control.
    void Option1_Click(int Index);
    void Check1_Click();
    void Check3_Click(int Index);
    void Option3_Click(int Index);
    void Option5_Click(int Index);
    void Command3_Click(int Index);
    void Command10_Click(int Index);
    void Command6_Click(int Index);
    void Command5_Click(int Index);
    void Command8_Click(int Index);
    void Command9_Click(int Index);
    // OK: the copy handed back, the display settings applied, the dialog hidden.
    void Command4_Click();
    void cmdSelectSound_Click(int Index);
    // Closing the window any other way than OK does what OK does.
    void reject() override;

    // The page buttons, the pages and OK.
    QPushButton *Option1(int i) const { return built().m_option1.at(size_t(i)); }
    QGroupBox *Frame1(int i) const { return built().m_frame1.at(size_t(i)); }
    QPushButton *Command4() const { return built().m_command4; }

    // Page 0: data folders.
    QLabel *Label3(int i) const { return built().m_label3.at(size_t(i)); }
    QLineEdit *Text2(int i) const { return built().m_text2.at(size_t(i)); }
    QPushButton *Command3(int i) const { return built().m_command3.at(size_t(i)); }
    QPushButton *Command10(int i) const { return built().m_command10.at(size_t(i)); }
    // 「GTFS-JP から系統を作る...」 beside the fare data folder: the import window on the
    // folders the page shows.
    QPushButton *importRoutesButton() const { return built().m_importRoutes; }

    // Page 1: panel and ticket numbers.
    QCheckBox *Check1() const { return built().m_check1; }
    QGroupBox *Frame3() const { return built().m_frame3; }
    QLabel *Label4(int i) const { return built().m_label4.at(size_t(i)); }
    QComboBox *Combo2() const { return built().m_combo2; }
    QCheckBox *Check2() const { return built().m_check2; }
    ColourButton *Command5(int i) const { return built().m_command5.at(size_t(i)); }
    QLabel *Label15() const { return built().m_label15; }
    QGroupBox *Frame4() const { return built().m_frame4; }
    QRadioButton *Option3(int i) const { return built().m_option3.at(size_t(i)); }
    QGroupBox *Frame6(int i) const { return built().m_frame6.at(size_t(i)); }
    QLineEdit *txtSelectPanel(int i) const { return built().m_txtSelectPanel.at(size_t(i)); }
    QPushButton *Command6(int i) const { return built().m_command6.at(size_t(i)); }
    QLabel *Label5(int i) const { return built().m_label5.at(size_t(i)); }

    // Page 2: digit colours and information digits.
    QGroupBox *Frame5(int i) const { return built().m_frame5.at(size_t(i)); }
    QLabel *Label6(int i) const { return built().m_label6.at(size_t(i)); }
    ColourButton *Command8(int i) const { return built().m_command8.at(size_t(i)); }
    M_Degit *M_Degit1() const { return built().m_mDegit1; }
    QCheckBox *Check3(int i) const { return built().m_check3.at(size_t(i)); }
    QComboBox *Combo4(int i) const { return built().m_combo4.at(size_t(i)); }
    QLabel *Label7() const { return built().m_label7; }

    // Page 3: stop-name strip.
    QLabel *Label8(int i) const { return built().m_label8.at(size_t(i)); }
    ColourButton *Command9(int i) const { return built().m_command9.at(size_t(i)); }
    QLabel *Label9() const { return built().m_label9; }
    QComboBox *Combo3() const { return built().m_combo3; }
    QCheckBox *Check4() const { return built().m_check4; }
    // Ours: the unlit dots of the strip, kept in the side settings file.
    QCheckBox *chkUnlitDots() const { return built().m_chkUnlitDots; }

    // Page 4: sounds. Slots 0, 1 and 3 to 10 exist (there is no slot 2).
    QLabel *Label1(int i) const { return built().m_label1.at(size_t(i)); }
    QLineEdit *txtSelectSound(int i) const { return built().m_txtSelectSound.at(size_t(i)); }
    QPushButton *cmdSelectSound(int i) const { return built().m_cmdSelectSound.at(size_t(i)); }
    QPushButton *Option5(int i) const { return built().m_option5.at(size_t(i)); }
    QGroupBox *Frame2(int i) const { return built().m_frame2.at(size_t(i)); }
    QRadioButton *Option2(int i) const { return built().m_option2.at(size_t(i)); }
    QGroupBox *Frame8() const { return built().m_frame8; }
    QRadioButton *Option6(int i) const { return built().m_option6.at(size_t(i)); }
    QGroupBox *Frame9() const { return built().m_frame9; }
    QRadioButton *Option7(int i) const { return built().m_option7.at(size_t(i)); }
    QComboBox *Combo1() const { return built().m_combo1; }

    // Page 5: ticket preview (its handlers belong to the ticket preview).
    QCheckBox *chkUseSeiriPrev() const { return built().m_chkUseSeiriPrev; }
    QGroupBox *Frame10() const { return built().m_frame10; }
    QLabel *Label2() const { return built().m_label2; }
    QLineEdit *txtSeiriPlgDir() const { return built().m_txtSeiriPlgDir; }
    QPushButton *Command1() const { return built().m_command1; }
    QPushButton *Command11() const { return built().m_command11; }
    QLabel *Label11() const { return built().m_label11; }
    QListWidget *List1() const { return built().m_list1; }
    QLabel *Label13() const { return built().m_label13; }
    QPlainTextEdit *txtPlginComment() const { return built().m_txtPlginComment; }
    QGroupBox *Frame7() const { return built().m_frame7; }
    QRadioButton *Option4(int i) const { return built().m_option4.at(size_t(i)); }
    QLabel *Label10() const { return built().m_label10; }
    QPushButton *Command7() const { return built().m_command7; }
    QLabel *Label14() const { return built().m_label14; }

protected:
    // Shown again, the dialog opens where it was when it was last hidden: Qt would put it
    // back by a position that the window manager's frame has shifted.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<QPoint> m_lastPlace; // the inside's top-left when the dialog was last hidden
    bool m_boxesFitted = false;        // fitBoxes() ran, at the first show
    bool m_built = false;              // build() ran
    bool m_lcd = false;                // the board's kind as last told (showBoardKind)
    // Until build(): the copy of sections 1 to 6, what the panel rule saw when a panel option
    // was last selected (the automatic choice's state), whether the preview switch changed,
    // and the plug-in the console took.
    SettingsRecord m_copy;
    std::optional<bool> m_panelRuleSaw;
    bool m_previewRuleDue = false;
    std::optional<QString> m_plugInShown;

    // Makes the pages and their controls, once: they show the copy's values and the rules'
    // states, the board's kind and the plug-in told before.
    void build();
    // The dialog with its controls built, for the accessors (building is not a change of
    // what the dialog holds, so const ones may do it).
    const frmOption &built() const;

    void buildPage0(QGroupBox *page);
    void buildPage1(QGroupBox *page);
    void buildPage2(QGroupBox *page);
    void buildPage3(QGroupBox *page);
    void buildPage4(QGroupBox *page);
    void buildPage5(QGroupBox *page);
    void bindHomes();
    void connectHandlers();
    // False, with a message naming the character, for a path the settings file cannot hold.
    bool acceptSavable(const QString &text);
    void guardTyping(QLineEdit *edit);
    void Form_Load();
    // The information cells' lists hold one item per cell of the board.
    void fitCellLists();
    // The panel rule: the pictures' frames shown and enabled unless the choice is automatic.
    void showPanelFrames(bool automatic);
    // Lists and boxes sized to what the screen and their lines allow; at the first show.
    void fitBoxes();

    // The control that holds the copy of a setting of sections 1 to 6.
    QWidget *home(Setting id) const;
    // The store's value of `id` shown in its control (or kept in the copy before build()),
    // a record's value shown in the control, and the value the copy holds.
    void showSetting(Setting id);
    void showValue(Setting id, const SettingsRecord &from);
    qint32 shownNumber(Setting id) const;
    QString shownText(Setting id) const;
    // The fare and announcement folders as the page shows them.
    SettingsRecord shownFolders() const;
    void showPreviewColours();

    LiveSettings &m_settings;
    SettingsDisplay &m_display;
    Ties m_ties;
    std::vector<QWidget *> m_homes;

    std::array<QPushButton *, 6> m_option1{};
    std::array<QGroupBox *, 6> m_frame1{};
    QPushButton *m_command4 = nullptr;

    std::array<QLabel *, 2> m_label3{};
    std::array<QLineEdit *, 2> m_text2{};
    std::array<QPushButton *, 2> m_command3{};
    std::array<QPushButton *, 2> m_command10{};
    QPushButton *m_importRoutes = nullptr;

    QCheckBox *m_check1 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    std::array<QLabel *, 6> m_label4{};
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check2 = nullptr;
    std::array<ColourButton *, 3> m_command5{};
    QLabel *m_label15 = nullptr;
    QGroupBox *m_frame4 = nullptr;
    std::array<QRadioButton *, 8> m_option3{};
    std::array<QGroupBox *, 3> m_frame6{};
    std::array<QLineEdit *, 3> m_txtSelectPanel{};
    std::array<QPushButton *, 3> m_command6{};
    std::array<QLabel *, 2> m_label5{};

    std::array<QGroupBox *, 2> m_frame5{};
    std::array<QLabel *, 4> m_label6{};
    std::array<ColourButton *, 3> m_command8{};
    M_Degit *m_mDegit1 = nullptr;
    std::array<QCheckBox *, 5> m_check3{};
    std::array<QComboBox *, 5> m_combo4{};
    QLabel *m_label7 = nullptr;

    std::array<QLabel *, 2> m_label8{};
    std::array<ColourButton *, 2> m_command9{};
    QLabel *m_label9 = nullptr;
    QComboBox *m_combo3 = nullptr;
    QCheckBox *m_check4 = nullptr;
    QCheckBox *m_chkUnlitDots = nullptr;

    std::array<QLabel *, 12> m_label1{};
    std::array<QLineEdit *, 11> m_txtSelectSound{};
    std::array<QPushButton *, 11> m_cmdSelectSound{};
    std::array<QPushButton *, 2> m_option5{};
    std::array<QGroupBox *, 2> m_frame2{};
    std::array<QRadioButton *, 4> m_option2{};
    QGroupBox *m_frame8 = nullptr;
    std::array<QRadioButton *, 2> m_option6{};
    QGroupBox *m_frame9 = nullptr;
    std::array<QRadioButton *, 2> m_option7{};
    QComboBox *m_combo1 = nullptr;

    QCheckBox *m_chkUseSeiriPrev = nullptr;
    QGroupBox *m_frame10 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_txtSeiriPlgDir = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command11 = nullptr;
    QLabel *m_label11 = nullptr;
    QListWidget *m_list1 = nullptr;
    QLabel *m_label13 = nullptr;
    QPlainTextEdit *m_txtPlginComment = nullptr;
    std::unique_ptr<PlugInPage> m_plugInPage; // the ticket page's behaviour
    QGroupBox *m_frame7 = nullptr;
    std::array<QRadioButton *, 3> m_option4{};
    QLabel *m_label10 = nullptr;
    QPushButton *m_command7 = nullptr;
    QLabel *m_label14 = nullptr;
};
