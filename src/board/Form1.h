#pragma once

#include <QImage>
#include <QWidget>

#include <array>

class ChimeiCtl_B;
class Forms;
class M_Degit;
class QLabel;
class QTimer;
struct SettingsRecord;

// The fare board: a borderless picture of the real board with 60 cells of ticket number
// and fare, the stop-name strip and a hidden clock. The program's start-up window.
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
    const QImage &Picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    void DeleteRgn();
    void GetFormInfo(SettingsRecord &record) const;
    void SetFormInfo(const SettingsRecord &record);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Forms &m_forms;
    std::array<M_Degit *, 61> m_degit{};
    std::array<M_Degit *, 2> m_timeDegit{};
    std::array<QLabel *, 61> m_lblSeiriNum{};
    ChimeiCtl_B *m_chimeiCtl = nullptr;
    QTimer *m_timer1 = nullptr;
    std::array<QImage, 3> m_imgRes;
    QImage m_picture;
};
