#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>

class BoardCapture;
class BoardFace;
class BoardMenu;
class ChimeiCtl_B;
class Forms;
class M_Degit;
class QLabel;
class QTimer;
struct SettingsRecord;

// The fare board: a borderless picture of the real board with 60 cells of ticket number
// and fare, the stop-name strip and a hidden clock. The program's start-up window: the
// first time it is shown it runs the program's start-up (Form_Load).
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(Forms &forms, QWidget *parent = nullptr);
    ~Form1() override;

    // Fare cells 1..60 and the hidden information cell 0.
    M_Degit *Degit(int k) const { return m_degit.at(size_t(k)); }
    // Clock fields: 0 hours, 1 minutes.
    M_Degit *TimeDegit(int i) const { return m_timeDegit.at(size_t(i)); }
    // Ticket-number labels 1..60 and the hidden label 0.
    QLabel *lblSeiriNum(int k) const { return m_lblSeiriNum.at(size_t(k)); }
    ChimeiCtl_B *ChimeiCtl() const { return m_chimeiCtl; }
    QTimer *Timer1() const { return m_timer1; }

    // Image slots: 0 holds the built-in panel picture, 1 and 2 the backlight states' pictures.
    QImage &imgRes(int s) { return m_imgRes.at(size_t(s)); }
    // The picture behind the whole board, drawn from the top-left corner at its own size.
    const QImage &Picture() const;
    void setPicture(const QImage &picture);

    // The board drawn at 1, 2 or 3 times its size, every pixel a square of that many
    // (other values are taken as 1). The board reads its scale from the side settings
    // when it loads.
    int scale() const { return m_scale; }
    void setScale(int scale);
    // The right-click menu, where features of ours add their entries.
    BoardMenu *menu() const { return m_menu; }
    // The menu's picture and recording entries.
    BoardCapture *capture() const { return m_capture; }

    // Text colour (0x00BBGGRR) of ticket-number label k.
    quint32 seiriNumColor(int k) const;
    void setSeiriNumColor(int k, quint32 colour);

    void DeleteRgn();
    // Board position (twips) into or out of the record; without an argument, the record
    // of the settings file.
    void GetFormInfo(SettingsRecord &record) const;
    void SetFormInfo(const SettingsRecord &record);
    void GetFormInfo() const;
    void SetFormInfo();

    // The program's start-up; runs once (showing the board runs it if nobody did).
    void Form_Load();
    // A mouse button went down on the board's picture: the left one drags the window.
    void Form_MouseDown(Qt::MouseButton button, const QPoint &globalPos);
    // The clock: hour and minute of the host's time into TimeDegit(0) and (1).
    void Timer1_Timer();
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
    // Scaled, a mouse event goes to the child of the face under it; false over the picture.
    bool forwardToFace(QMouseEvent *event);
    // Tool tips (drag, menu, cell format) and the cells' and strip's names for a screen reader.
    void describeBoard();

    Forms &m_forms;
    BoardFace *m_face = nullptr;
    BoardMenu *m_menu = nullptr;
    BoardCapture *m_capture = nullptr;
    int m_scale = 1;
    // Scaled: the face as last drawn, the part of it drawn anew since, and whether the face
    // is being drawn into that picture now.
    QImage m_faceImage;
    QRegion m_faceDirty;
    bool m_renderingFace = false;
    std::array<M_Degit *, 61> m_degit{};
    std::array<M_Degit *, 2> m_timeDegit{};
    std::array<QLabel *, 61> m_lblSeiriNum{};
    ChimeiCtl_B *m_chimeiCtl = nullptr;
    QTimer *m_timer1 = nullptr;
    std::array<QImage, 3> m_imgRes;
    bool m_loaded = false;
    // Manual drag where the window system cannot move the window itself.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
