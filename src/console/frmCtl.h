#pragma once

#include "announce/mdlM_Tape.h"
#include "console/BoardRefresh.h"
#include "console/RouteSet.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class Forms;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFocusFrame;
class QKeyEvent;
class QGroupBox;
class QLabel;
class TicketPreview;
class QListWidget;
class QPushButton;
class QScrollBar;
class StatusLine;

// The operator console "集中操作盤": route entry on the keypad or the digit lists, route
// set, stepping, display clear, backlight, the strip's scroll settings, announcements and
// the ticket preview. Closing it (after its question) ends the program.
class frmCtl : public QWidget, public TapeFrame
{
    Q_OBJECT

public:
    explicit frmCtl(Forms &forms, QWidget *parent = nullptr);
    ~frmCtl() override;

    // One-time set-up, run by Forms right after the console is created: the board's
    // caption, the keys' shapes and the speech engine.
    void Form_Load();

    // Control arrays and controls, by their names on the console.
    QGroupBox *Frame1(int i) const { return m_frame1.at(size_t(i)); }
    QPushButton *CommandButton1(int i) const { return m_commandButton1.at(size_t(i)); }
    QLabel *Label2(int i) const { return m_label2.at(size_t(i)); }
    QPushButton *Command1(int i) const { return m_command1.at(size_t(i)); }
    QListWidget *List2(int i) const { return m_list2.at(size_t(i)); }
    QListWidget *List3(int i) const { return m_list3.at(size_t(i)); }
    QPushButton *Command2(int i) const { return m_command2.at(size_t(i)); }
    QCheckBox *Check1() const { return m_check1; }
    QGroupBox *Frame6() const { return m_frame6; }
    QScrollBar *HScroll1(int i) const { return m_hScroll1.at(size_t(i)); }
    QLabel *Label1(int i) const { return m_label1.at(size_t(i)); }
    QLabel *Label3(int i) const { return m_label3.at(size_t(i)); }
    QCheckBox *Check2() const { return m_check2; }
    QPushButton *Command4() const { return m_command4; }
    QPushButton *Command8() const { return m_command8; }
    QGroupBox *fraBacklight() const { return m_fraBacklight; }
    QAbstractButton *Option4(int i) const;
    QGroupBox *grpM_Tape() const { return m_grpM_Tape; }
    QPushButton *cmdTapeBack() const { return m_cmdTapeBack; }
    QPushButton *cmdTapeNext() const { return m_cmdTapeNext; }
    QPushButton *cmdTapeStop() const { return m_cmdTapeStop; }
    QPushButton *cmdTapeSet() const { return m_cmdTapeSet; }
    QPushButton *Check4() const { return m_check4; }
    QLabel *Label4() const { return m_label4; }
    // The ticket preview picture.
    TicketPreview *picSeirikenPrev() const { return m_picSeirikenPrev; }
    QComboBox *Combo1() const { return m_combo1; }
    // The status line under the controls (StatusLine.h): hidden but for a notice, such as a
    // route whose tickets run past the board's cells, said once at its route set.
    StatusLine *statusLine() const { return m_statusLine; }
    // The cue under the controls while the list panel's digit lists have the arrow keys.
    QLabel *keysCue() const { return m_keysCue; }

    // Entry state of the keypad: true while digits extend the route display.
    bool InputKeito() const { return m_inputKeito; }
    // The panel last double-clicked: 0 the lists went behind, 1 the keypad did.
    qint16 PanelIndex() const { return m_panelIndex; }
    // The date captured at the last successful route set.
    const QString &KeitoSetDate() const { return m_keitoSetDate; }

    // Handlers, also called by other windows and by code that changes the controls.
    void CommandButton1_Click(int Index);
    void List2_Click(int Index);
    void List3_Click(int Index);
    void Command1_Click(int Index);
    void Command2_Click(int Index);
    // Brings the board, the preview and the strip in line with row `Index` of the route.
    void DispData(int Index);
    // The board's model changed: its new cells show the stop shown, if any.
    void boardModelChanged();
    void Check1_Click();
    void HScroll1_Change(int Index);
    void Frame1_DblClick(int Index);
    void Command4_Click();
    void Command8_Click();
    // Backlight state 0 OFF, 1 ON1, 2 ON2: the board's panel picture and label colour.
    void Option4_Click(int Index);
    void Check4_Click();
    void cmdTapeNext_Click();
    void cmdTapeBack_Click();
    void cmdTapeStop_Click();
    void cmdTapeSet_Click();

    // Puts the window's frame in the bottom-right corner of `area` (the start-up place);
    // it is put there again once the window manager has framed it.
    void placeInCorner(const QRect &area);

    // Console state <-> the settings record (its console section).
    void GetCtrlDataInfo();
    void SetCtrlDataInfo();

    // The version box text: model, version and our credits, each line ended by CR LF.
    static QString versionText();

    // Every sound of the console goes through this player (PlaySnd by default), so tests
    // can see what would be played and when.
    using SoundPlayer =
        std::function<void(const QString &path, const QString &tag, bool wait, int pauseMs)>;
    void setSoundPlayer(SoundPlayer player) { m_playSnd = std::move(player); }

    // Shows the options dialog modally (tests put a stand-in here).
    using OptionsDialog = std::function<void(QWidget *owner)>;
    void setOptionsDialog(OptionsDialog dialog) { m_optionsDialog = std::move(dialog); }

    // TapeFrame: how the announcement module drives the announcement group.
    void setTapeFrameEnabled(bool enabled) override;
    void setTapeFrameCaption(const QString &caption) override;
    void setTapeButtonsEnabled(bool enabled) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class RouteHooks;

    // The fares and information digits of row `Index` written into the board's cells,
    // and the board's pages set for the route; the rest of the refresh is returned.
    BoardRefresh writeCells(int Index);
    // The refresh of row `Index` from the console's state now.
    BoardRefresh refreshOf(int Index) const;

    void buildKeypadPanel();
    void buildListPanel();
    void buildRightSide();
    void buildPreview();
    void connectHandlers();
    void setUpKeyboard();
    // Tool tips where a control's use is hidden, and names for a screen reader.
    void describeControls();
    // The button a key of the keyboard presses: 0-9 the digit keys, "/" 系統, "*" 区間, Enter
    // the front panel's リセット, Right or Page Down データ送り, Left or Page Up データ戻し.
    QAbstractButton *buttonForKey(const QKeyEvent &event) const;
    // While the list panel is in front, the keys that choose in its lists: a digit picks
    // itself in the list with the focus (the route's first list when none has it) and moves
    // on to the next list, "/" goes to the route's lists and "*" to the section's, Left and
    // Right go from list to list (Up and Down move in a list, as in any list). False for
    // any other key.
    bool listPanelKey(const QKeyEvent &event);
    // The eight digit lists from left to right: the route's, then the section's.
    std::array<QListWidget *, 8> digitLists() const;
    // The scroll bars and their numbers show the pace the strip runs at.
    void showStripPace();
    // After a route set or a change of board model: the status line says which models show
    // every ticket of a route the board cannot show whole, and goes when the board can.
    void noticeBoardFit();
    void hideStatusLine();
    // While a digit list of the list panel has the keyboard, a line under the controls says
    // that the arrow keys go from list to list, and which keys step and bring the keypad.
    void showKeysCue();
    // The console's height follows the status line; where the taller window would cross
    // the screen's bottom, it moves up as well, and back when the line goes.
    void placeStatusLine();

    // Asks before closing; on Yes shuts everything down in order. False when cancelled.
    bool Form_QueryUnload();
    void shutDown();
    void saveSettings();
    void playSnd(const QString &path, const QString &tag, bool wait);

    Forms &m_forms;

    std::array<QGroupBox *, 2> m_frame1{};
    std::array<QPushButton *, 12> m_commandButton1{};
    std::array<QLabel *, 3> m_label2{};
    std::array<QPushButton *, 2> m_command1{};
    std::array<QListWidget *, 5> m_list2{};
    std::array<QListWidget *, 3> m_list3{};
    std::array<QPushButton *, 2> m_command2{};
    QCheckBox *m_check1 = nullptr;
    QGroupBox *m_frame6 = nullptr;
    std::array<QScrollBar *, 2> m_hScroll1{};
    std::array<QLabel *, 2> m_label1{};
    std::array<QLabel *, 2> m_label3{};
    QCheckBox *m_check2 = nullptr;
    QPushButton *m_command4 = nullptr;
    QPushButton *m_command8 = nullptr;
    QGroupBox *m_fraBacklight = nullptr;
    std::array<QPushButton *, 3> m_option4{};
    QButtonGroup *m_option4Group = nullptr;
    QGroupBox *m_grpM_Tape = nullptr;
    QPushButton *m_cmdTapeBack = nullptr;
    QPushButton *m_cmdTapeNext = nullptr;
    QPushButton *m_cmdTapeStop = nullptr;
    QPushButton *m_cmdTapeSet = nullptr;
    QPushButton *m_check4 = nullptr;
    QLabel *m_label4 = nullptr;
    TicketPreview *m_picSeirikenPrev = nullptr;
    QComboBox *m_combo1 = nullptr;
    QFocusFrame *m_focusFrame = nullptr;
    StatusLine *m_statusLine = nullptr;
    QLabel *m_keysCue = nullptr;

    bool m_inputKeito = false;
    qint16 m_panelIndex = 0;
    QString m_keitoSetDate;
    // The description of the route in force, read at its route set (nothing known without one).
    RouteDescription m_routeDescription;
    // A refresh is letting events run; a refresh asked for meanwhile waits in m_refreshIndex.
    bool m_refreshing = false;
    std::optional<int> m_refreshIndex;
    // A route set is running; one asked for meanwhile waits in m_routeAsked (the latest
    // wins), unless it came while the lamps were lit (m_lampTest), which drops it.
    bool m_settingRoute = false;
    bool m_lampTest = false;
    std::optional<RouteEntry> m_routeAsked;
    bool m_closing = false;
    // Counts the lists' selection changes, to tell a click that chose nothing new.
    int m_listSelections = 0;
    int m_listSelectionsAtPress = 0;
    QRect m_cornerArea; // the start-up corner's area until the window is framed
    bool m_fitFrame = false; // a restored place, its frame to be kept on the screen
    void fitFrame();
    // Where the window was before unfolding moved it aside, and where it went.
    std::optional<QPoint> m_foldedPlace;
    QPoint m_unfoldedPlace;
    // Where the window was before the status line moved it up, and where it went.
    std::optional<QPoint> m_placeWithoutStatus;
    QPoint m_placeWithStatus;
    SoundPlayer m_playSnd;
    OptionsDialog m_optionsDialog;
};

namespace ConsoleTexts {
// What the cue under the controls says while the digit lists have the arrow keys.
inline const QString kListKeysCue = QStringLiteral(
    "←→ は数字リストの桁を移ります。データ送り・戻しは PageDown・PageUp、テンキーに戻すのは F2 です。");
} // namespace ConsoleTexts
