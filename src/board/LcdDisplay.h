#pragma once

#include "board/BoardDisplay.h"
#include "board/LcdScreens.h"

#include <QWidget>

#include <array>

class QTimer;

// A two-screen LCD fare display, told what to show as any board is: the fare table of the
// tickets in use in pages on the left screen, the next stop and the two after it on the
// right. Each screen is drawn at its own resolution (16:9) and scaled to the widget. Pages
// and the stop's languages take turns on the host's clock (advanceTurns()). The look
// settings of the LED board (digit and strip colours, panels) mean nothing here and are
// kept only as far as the settings file asks (the cell formats).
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
    };
    explicit LcdDisplay(const Options &options, QWidget *parent = nullptr);

    // What the screens show now, the fare table's layout and the pictures of both screens
    // side by side (screen pixels).
    const LcdState &state() const { return m_state; }
    const LcdFareTable &fareTable() const { return m_table; }
    QImage screens() const;
    // The page and the stop's language due by the host's clock; the turn timer calls it,
    // and so does whatever moves a virtual clock.
    void advanceTurns();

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restartTurns();

    Options m_options;
    BoardModel m_model;
    LcdState m_state;
    LcdFareTable m_table;
    QString m_notice; // a name for the strip that is not the stop's (系統選別中)
    bool m_cleared = false;
    bool m_lampTest = false;
    int m_backlight = 0;
    qint16 m_speed = 1;
    int m_startWait = 0;
    qint64 m_pageOriginMs = 0;
    qint64 m_languageOriginMs = 0;
    std::array<CellFormat, kMaxBoardTickets> m_formats{};
    QTimer *m_turnTimer = nullptr;
};
