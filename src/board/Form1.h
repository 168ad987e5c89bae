#pragma once

#include "board/BoardDisplay.h"
#include "boardmodel/BoardModel.h"
#include "controls/LedDrawing.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class BoardCapture;
class LcdDisplay;
class BoardFace;
class BoardMenu;
class ChimeiCtl_B;
class Forms;
class HostTimer;
class M_Degit;
class QLabel;
struct SettingsRecord;

// The fare board: a borderless picture of the real board with its cells of ticket number
// and fare (60 on the standard board; as many as its model has), the stop-name strip and a
// hidden clock. The program's start-up window: the first time it is shown it runs the
// program's start-up (Form_Load).
//
// A paged model holds the cells of all its pages; the cells of one page are shown at a
// time, in the same places, with the page's range of tickets while the route's tickets run
// past the first page. At each stop the board starts on the first page that holds a ticket
// in use there (a fare to show) and the pages in use take turns, each for the model's page
// time, on the host's clock; a page with no ticket in use is skipped.
//
// The console, the settings and the recorder tell it what to show through BoardDisplay; its
// cells, labels, strip and clock are its own (tests read them through Form1Probe). With an
// LCD model the window hosts an LcdDisplay over its whole face, which is then the display
// (display()); the LED cells of the last LED model stay behind it, unseen.
class Form1 : public QWidget, public BoardDisplay
{
    Q_OBJECT

public:
    explicit Form1(Forms &forms, QWidget *parent = nullptr);
    ~Form1() override;

    // The LED model in force (cellCount(): its fare cells).
    const BoardModel &model() const override { return m_model; }
    // The model chosen: the LCD one while an LCD is shown, else model().
    const BoardModel &chosenModel() const;
    // Builds the board anew for `model`, in place: the cells keep cell 1's format, the
    // settings are applied to them again, and the stop shown (if any) is written into them.
    // The route, the stop, the strip and the console stay as they are. An LCD model puts
    // an LcdDisplay of its look in the window instead, which the console then tells.
    void setModel(const BoardModel &model);
    // What the board shows through: the LCD while one is shown, else this LED board.
    BoardDisplay &display();
    LcdDisplay *lcd() const { return m_lcd; }

    // BoardDisplay.
    QWidget &boardWindow() override { return *this; }
    QMenu *modelMenu() const override;
    void showRoute(const BoardRoute &route) override;
    void showRefresh(const BoardRefresh &refresh) override;
    void showStopName(const QString &name) override;
    void showLampTest() override;
    void showZeros() override;
    void clearDisplay() override;
    void resumeDisplay() override;
    void setDigitColours(const DigitColours &colours) override;
    void setNumbersShown(bool shown) override;
    void setNumberTexts(qint16 style, qint16 zeroPad) override;
    void setNumberColour(quint32 colour) override { setSeiriNumColors(colour); }
    void setStripColours(quint32 back, quint32 fore) override;
    void setStripFace(qint16 fontMode, bool bold, bool unlitDots) override;
    void setStripPace(qint16 speed, int startWait) override;
    qint16 stripSpeed() const override;
    int stripStartWait() const override;
    // The LED board shows its backlight by the panel and the numbers' colour alone.
    void showBacklightState(int) override {}
    void showBuiltInPanel(int state) override { setPicture(imgRes(state)); }
    void showPanel(const QImage &picture) override { setPicture(picture); }
    CellFormat cellFormat(int k) const override;
    void setCellFormat(int k, const CellFormat &format) override;
    void blankCells() override;
    NameProgress nameProgress() const override;
    QColor dotColour() const override;
    // The window as it is drawn, at the scale it is shown.
    QSize pictureSize() const override { return size(); }
    void drawPicture(QPainter &painter, const QRect &target, const QRegion &parts = QRegion()) override;

    // Paging. The pages of a route whose tickets run to `lastTicket` (0 for none: no
    // paging); a change starts the turns again.
    void setLastTicket(int lastTicket);
    int routePages() const override { return m_routePages; }
    // The pages (0-based) that hold a ticket in use at the stop shown, which take turns.
    const std::vector<int> &pagesInUse() const { return m_turns; }
    bool pagesPending() const override;
    // The page shown (0-based), and showing one now (the turns go on from it).
    int page() const { return m_page; }
    void showPage(int page) override;
    // The range of tickets that page `page` shows, as the board writes it ("61〜120").
    QString pageRangeText(int page) const;

    // Image slots: 0 holds the built-in panel picture, 1 and 2 the backlight states' pictures.
    QImage &imgRes(int s);
    // Fills the slots with the built-in pictures of the model in force. Each is drawn when
    // its slot is first asked for, so that a start draws only the picture it shows.
    void useBuiltInPictures();
    // The picture behind the whole board, drawn from the top-left corner at its own size.
    const QImage &Picture() const;
    void setPicture(const QImage &picture);

    // The board drawn at 1, 2 or 3 times its size, every pixel a square of that many
    // (other values are taken as 1). The board reads its scale from the side settings
    // when it loads.
    int scale() const { return m_scale; }
    void setScale(int scale);
    // Whether the board at `scale` fits the available area of its screen (the host's
    // screenArea); every scale fits where there is no screen.
    bool scaleFits(int scale) const;
    // The largest of 1-3 no larger than `wanted` that fits; 1 when none does.
    int fittingScale(int wanted) const;
    // How the board's lights are drawn when it is scaled (LedDrawing.h); the board reads it
    // from the side settings when it loads. At scale 1 both drawings look the same.
    LedDrawing ledDrawing() const override { return m_ledDrawing; }
    void setLedDrawing(LedDrawing drawing);
    // The right-click menu, where features of ours add their entries.
    BoardMenu *menu() const { return m_menu; }
    // The menu's picture and recording entries.
    BoardCapture *capture() const { return m_capture; }

    // Text colour (0x00BBGGRR) of ticket-number label k.
    quint32 seiriNumColor(int k) const;
    void setSeiriNumColor(int k, quint32 colour);
    // The same colour for every ticket number of the board and its page range.
    void setSeiriNumColors(quint32 colour);

    void DeleteRgn() override;
    // Board position (twips) into or out of the record; without an argument, the record
    // of the settings file.
    void GetFormInfo(SettingsRecord &record) const override;
    void SetFormInfo(const SettingsRecord &record) override;
    void GetFormInfo() const;
    void SetFormInfo();

    // The program's start-up; runs once (showing the board runs it if nobody did).
    void Form_Load();
    // A mouse button went down on the board's picture: the left one drags the window.
    void Form_MouseDown(Qt::MouseButton button, const QPoint &globalPos);
    // A double-click on fare cell k: the format dialog, its result applied to all cells.
    void Degit_DblClick(int k);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The board's own children: the model's preparation (mdl207_000) writes into the cells
    // and labels, and the tests read them back through their probe.
    friend struct Form1Probe;
    friend void InitDegits(Form1 &board);
    friend void SeirikenNumSet(Form1 &board, qint16 mode, qint16 zeroPad);
    // Fare cells 1..cellCount() and the hidden information cell 0.
    M_Degit *Degit(int k) const { return m_degit.at(size_t(k)); }
    // Clock fields: 0 hours, 1 minutes.
    M_Degit *TimeDegit(int i) const { return m_timeDegit.at(size_t(i)); }
    // Ticket-number labels 1..cellCount() and the hidden label 0.
    QLabel *lblSeiriNum(int k) const { return m_lblSeiriNum.at(size_t(k)); }
    QLabel *pageRangeLabel() const { return m_pageRange; }
    ChimeiCtl_B *ChimeiCtl() const { return m_chimeiCtl; }
    // The clock's timer (a timer of the host, every second while the clock runs), and what
    // it does: the hour and minute of the host's time into TimeDegit(0) and (1).
    HostTimer *Timer1() const { return m_timer1.get(); }
    void Timer1_Timer();
    HostTimer *pageTimer() const { return m_pageTimer.get(); }

    // The cells, labels, pages and hidden cells of the model in force, and their removal.
    void buildCells();
    void dropCells();
    // The window's size and mask for the model and the scale; the size at scale 1.
    void fitWindow();
    QSize boardSize() const;
    // Puts an LcdDisplay of `model`'s look in the window, or takes it away (nullptr).
    void hostLcd(const BoardModel *model);
    // Scaled in the glow look: the face is drawn at the board's size, not enlarged from its
    // own; the picture the face is drawn into, at one or the other, made anew.
    bool glowing() const;
    void allocateFaceImage();
    // The drawing in force handed to the face, the cells, the clock and the strip.
    void applyLedDrawing();
    // Scaled, the strip is drawn off the screen into the face's picture: it is told where
    // the board shows it and how large (nowhere at scale 1, or while an LCD covers it). It
    // is hidden while an LCD is hosted.
    void showStripIn();
    // Scaled: draws what the face drew anew into the picture of it, and asks for it all anew.
    void renderFace();
    void redrawWholeFace();
    // A fare cell's tool tip and its name for a screen reader.
    void describeCell(int k, M_Degit *cell);
    // Paging: the time of one page, whether pages take turns, the pages in use read from
    // the cells (the turns started again from the first of them when they or the stop
    // changed, or always), the page due by the host's clock (the page timer's handler),
    // showing a page's cells and range, and the timer set for the next turn.
    qint64 pageMs() const;
    bool turningPages() const;
    void updateTurns(int row, bool restart = false);
    void turnPage();
    void applyPage(int page);
    void schedulePageTurn();
    // Scaled, a mouse event goes to the child of the face under it; false over the picture.
    bool forwardToFace(QMouseEvent *event);

    Forms &m_forms;
    BoardFace *m_face = nullptr;
    BoardMenu *m_menu = nullptr;
    BoardCapture *m_capture = nullptr;
    int m_scale = 1;
    LedDrawing m_ledDrawing = LedDrawing::Pixels;
    // Scaled: the face as last drawn, the part of it drawn anew since, and whether the face
    // is being drawn into that picture now.
    QImage m_faceImage;
    QRegion m_faceDirty;
    QPointer<QWidget> m_dirtyAlone; // the one widget that drew m_faceDirty, if only one did
    bool m_renderingFace = false;
    // Why the model chosen could not be used, said once the board has loaded (set while
    // the model is chosen, so it comes first).
    QString m_modelProblem;
    BoardModel m_model;
    BoardModel m_lcdModel;
    LcdDisplay *m_lcd = nullptr;
    std::vector<M_Degit *> m_degit;
    std::array<M_Degit *, 2> m_timeDegit{};
    std::vector<QLabel *> m_lblSeiriNum;
    // One transparent widget per page, holding the page's cells and labels.
    std::vector<QWidget *> m_pages;
    QLabel *m_pageRange = nullptr;
    std::unique_ptr<HostTimer> m_pageTimer;
    int m_routePages = 1;
    std::vector<int> m_turns; // the pages in use at the stop shown, in order
    int m_turnsRow = 0;       // the row of the stop they were read at
    int m_page = 0;
    // The turns count from here (the first page in use shown then); the stop's turns began
    // at m_turnsStartMs.
    qint64 m_pageOriginMs = 0;
    qint64 m_turnsStartMs = 0;
    ChimeiCtl_B *m_chimeiCtl = nullptr;
    std::unique_ptr<HostTimer> m_timer1;
    std::array<QImage, 3> m_imgRes;
    std::array<bool, 3> m_builtInDue{}; // the slot's built-in picture is still to be drawn
    bool m_loaded = false;
    // Manual drag where the window system cannot move the window itself.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
