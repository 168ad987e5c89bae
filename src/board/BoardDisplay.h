#pragma once

#include "boardmodel/BoardModel.h"
#include "console/BoardRefresh.h"
#include "controls/LedDrawing.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QString>

class QMenu;
class QPainter;
class QWidget;
struct SettingsRecord;

// How a fare board is told what to show. The console, the settings and the settings file
// reach the board through here alone: the board keeps its cells, ticket numbers, strip and
// clock to itself and shows what it is told in its own way (the LED board in cells of
// seven-segment digits and a dot strip, the LCD in two screens). Snapshots and recordings
// take its picture, pages and name through here too.
class BoardDisplay
{
public:
    virtual ~BoardDisplay() = default;

    // The model in force and its fare cells.
    virtual const BoardModel &model() const = 0;
    int cellCount() const { return model().cells(); }
    // The board's window, for its caption and for keeping it disabled while a dialog runs.
    virtual QWidget &boardWindow() = 0;
    // The menu of board models (「盤の型」), which the console's status line offers.
    virtual QMenu *modelMenu() const = 0;

    // ---- What the board shows of the route
    // The route in force, set again with every refresh (a route of tickets past one page
    // turns the pages; none stops them).
    virtual void showRoute(const BoardRoute &route) = 0;
    // One stop's refresh: the cells that get a value show it, the others keep theirs.
    virtual void showRefresh(const BoardRefresh &refresh) = 0;
    // The stop name on the strip; empty for a dark strip.
    virtual void showStopName(const QString &name) = 0;
    // The lamp test: every light of every cell lit.
    virtual void showLampTest() = 0;
    // Every cell at 0, as after the lamp test.
    virtual void showZeros() = 0;
    // 表示消去: the strip, the cells and the clock go dark and the pages stop; resumeDisplay()
    // lets the clock run again (the next refresh brings the rest).
    virtual void clearDisplay() = 0;
    virtual void resumeDisplay() = 0;

    // ---- The look the settings give it
    struct DigitColours
    {
        quint32 back = 0; // ground of a cell
        quint32 base = 0; // unlit segments
        quint32 lit = 0;
    };
    // The fare cells and the clock.
    virtual void setDigitColours(const DigitColours &colours) = 0;
    // Ticket numbers: shown or not, their texts by style (SeirikenNumSet) and their colour.
    virtual void setNumbersShown(bool shown) = 0;
    virtual void setNumberTexts(qint16 style, qint16 zeroPad) = 0;
    virtual void setNumberColour(quint32 colour) = 0;
    // The strip's colours, its face (font mode, bold) and whether its unlit dots show.
    virtual void setStripColours(quint32 back, quint32 fore) = 0;
    virtual void setStripFace(qint16 fontMode, bool bold, bool unlitDots) = 0;
    // The strip's scroll: its speed and the wait before each pass (ms).
    virtual void setStripPace(qint16 speed, int startWait) = 0;
    virtual qint16 stripSpeed() const = 0;
    virtual int stripStartWait() const = 0;
    // The backlight: its state 0..2 (0 off), then the picture behind the board, the
    // built-in one of the state or a user's, and the ticket numbers' colour.
    virtual void showBacklightState(int state) = 0;
    virtual void showBuiltInPanel(int state) = 0;
    virtual void showPanel(const QImage &picture) = 0;

    // ---- What the settings file keeps of it
    // The format of fare cell k (1..cellCount()), as the format dialog sets it.
    struct CellFormat
    {
        qint16 zeroMode = 0;
        qint16 shift = 0;
        qint16 fillZero = 0;
    };
    virtual CellFormat cellFormat(int k) const = 0;
    virtual void setCellFormat(int k, const CellFormat &format) = 0;
    // Every fare cell blank, before any fare is shown.
    virtual void blankCells() = 0;
    // The board's place (twips) into or out of the record.
    virtual void GetFormInfo(SettingsRecord &record) const = 0;
    virtual void SetFormInfo(const SettingsRecord &record) = 0;
    virtual void DeleteRgn() = 0;

    // ---- What a snapshot or a recording takes of it
    // What moves on the board (the strip's scroll, the pages, the stop's languages) runs on
    // the host's timers, so a picture taken after the timers due by then shows it as live.
    // The pages of the route in force (1: it fits on one), and page `page` (0-based) shown
    // now, the turns going on from it.
    virtual int routePages() const { return 1; }
    virtual void showPage(int /*page*/) {}
    // True until each page in use at the stop shown (a page that holds a ticket with a fare
    // there) has been shown for the page time since the board came to the stop; false
    // while one page shows it all.
    virtual bool pagesPending() const { return false; }
    // The stop's name on its way: still coming into view (a scrolling name's first cells
    // not yet in the window), being read the first time (a long name not yet passed whole,
    // the names of the stop's languages not yet all shown), or partway through a pass.
    struct NameProgress
    {
        bool comingIntoView = false;
        bool firstReading = false;
        bool midPass = false;
    };
    virtual NameProgress nameProgress() const { return {}; }
    // How its lights are drawn enlarged, and the colour of its strip's lit dots, which a
    // recording's title and band take.
    virtual LedDrawing ledDrawing() const { return LedDrawing::Pixels; }
    virtual QColor dotColour() const { return QColor(255, 160, 0); }
    // Its picture: the size at the board's own scale (pixels); whether it is drawn anew at
    // any size (the LCD's screens) rather than from its own pixels at whole scales (the LED
    // board); and `parts` of it (its own pixels, none for all of it) drawn into `target` of
    // `painter`'s device, at that device's resolution. A stand-in draws nothing.
    virtual QSize pictureSize() const { return model().boardPixels(); }
    virtual bool drawsAtAnySize() const { return false; }
    virtual void drawPicture(QPainter & /*painter*/, const QRect & /*target*/, const QRegion & /*parts*/ = QRegion()) {}
};
