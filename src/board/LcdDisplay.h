#pragma once

#include "board/BoardDisplay.h"
#include "board/LcdScreens.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class HostTimer;

// An LCD fare display, told what to show as any board is: the fare table of the tickets in
// use in pages on the left screen, the next stop and the two after it on the right (or both
// on one screen). The fare table is laid out on the screens' own resolution (16:9, 1920 ×
// 1080); every picture of them, the widget's too, is drawn anew at its own size. At each
// stop the fare table starts on the first page that holds a ticket in use there (a fare to
// show) and the pages in use take turns, skipping the others; the stop's languages take
// turns too, and the clock shows the minute. All of it runs on one timer of the host, set
// for the next change only. The look settings of the LED board (digit and strip colours,
// panels) mean nothing here and are kept only as far as the settings file asks (the cell
// formats).
class LcdDisplay : public QWidget, public BoardDisplay
{
public:
    struct Options
    {
        LcdStyle style = LcdStyle::white();
        QSize screen{1920, 1080};
        QString message;
        int pageSeconds = 5;
        int languageSeconds = 3;
        int screens = 2; // 1: the fare table and the next stop share one screen
    };
    explicit LcdDisplay(const Options &options, QWidget *parent = nullptr);
    ~LcdDisplay() override;

    // What the screens show now, the fare table's layout, where the fare table and the
    // next stop lie, and the picture of the screens at their own resolution.
    const LcdState &state() const { return m_state; }
    const LcdFareTable &fareTable() const { return m_table; }
    const LcdPanes &panes() const { return m_panes; }
    QImage screens() const { return picture(m_panes.picture); }
    // The screens drawn at `size` pixels (the fare table's places scaled to it).
    QImage picture(const QSize &size) const;
    // The fare table's pages (0-based) that hold a ticket in use at the stop shown, which
    // take turns.
    const std::vector<int> &pagesInUse() const { return m_turns; }

    // BoardDisplay.
    const BoardModel &model() const override { return m_model; }
    QWidget &boardWindow() override { return *this; }
    QMenu *modelMenu() const override { return nullptr; }
    void showRoute(const BoardRoute &route) override;
    void showRefresh(const BoardRefresh &refresh) override;
    void showStopName(const QString &name) override;
    void showLampTest() override;
    void showZeros() override;
    void clearDisplay() override;
    void resumeDisplay() override;
    void setDigitColours(const DigitColours &) override {}
    void setNumbersShown(bool) override {}
    void setNumberTexts(qint16, qint16) override {}
    void setNumberColour(quint32) override {}
    void setStripColours(quint32, quint32) override {}
    void setStripFace(qint16, bool, bool) override {}
    void setStripPace(qint16 speed, int startWait) override;
    qint16 stripSpeed() const override { return m_speed; }
    int stripStartWait() const override { return m_startWait; }
    void showBacklightState(int state) override;
    void showBuiltInPanel(int) override {}
    void showPanel(const QImage &) override {}
    CellFormat cellFormat(int k) const override;
    void setCellFormat(int k, const CellFormat &format) override;
    void blankCells() override {}
    void GetFormInfo(SettingsRecord &record) const override;
    void SetFormInfo(const SettingsRecord &record) override;
    void DeleteRgn() override {}
    int routePages() const override { return std::max(1, m_table.pages); }
    void showPage(int page) override;
    bool pagesPending() const override;
    NameProgress nameProgress() const override;
    // The board window's drawing, and for the dots of a recording's title and band the
    // light text of the ticket numbers (an LCD has no strip).
    LedDrawing ledDrawing() const override { return m_ledDrawing; }
    void setLedDrawing(LedDrawing drawing) { m_ledDrawing = drawing; }
    QColor dotColour() const override { return m_options.style.numberText; }
    QSize pictureSize() const override { return m_model.boardPixels(); }
    bool drawsAtAnySize() const override { return true; }
    void drawPicture(QPainter &painter, const QRect &target, const QRegion &parts = QRegion()) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 pageMs() const { return qint64(m_options.pageSeconds) * 1000; }
    qint64 languageMs() const { return qint64(m_options.languageSeconds) * 1000; }
    bool turningPages() const;
    // The pages in use read from the stop's fares; the turns start again from the first of
    // them when they or the stop changed, or always.
    void updateTurns(bool restart);
    // The page, the language and the minute due by the host's clock (the turn timer's
    // handler), and the timer set for the next of them.
    void turn();
    void scheduleTurn();
    // What is shown changed: the widget's picture is drawn anew when it next paints.
    void changed();
    // The picture at the widget's size, drawn when it is first asked for after a change.
    const QImage &shown() const;

    Options m_options;
    LcdPanes m_panes;
    LedDrawing m_ledDrawing = LedDrawing::Pixels;
    mutable QImage m_shown;
    mutable bool m_shownDue = true;
    BoardModel m_model;
    LcdState m_state;
    LcdFareTable m_table;
    QString m_notice; // a name for the strip that is not the stop's (系統選別中)
    bool m_cleared = false;
    bool m_lampTest = false;
    int m_backlight = 0;
    qint16 m_speed = 1;
    int m_startWait = 0;
    std::vector<int> m_turns; // the pages in use at the stop shown, in order
    int m_turnsRow = 0;       // the row of the stop they were read at
    int m_languages = 0;      // the names the stop goes round
    // The page turns count from m_pageOriginMs (the first page in use shown then); the
    // stop's turns began at m_turnsStartMs.
    qint64 m_pageOriginMs = 0;
    qint64 m_turnsStartMs = 0;
    qint64 m_languageOriginMs = 0;
    std::array<CellFormat, kMaxBoardTickets> m_formats{};
    std::unique_ptr<HostTimer> m_turnTimer;
};
