#include "board/Form1.h"

#include "board/Forms.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "platform/Host.h"
#include "settings/SettingsRecord.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

// Minimal stand-in until the board layout lands: the controls exist, in a simple grid.

Form1::Form1(Forms &forms, QWidget *parent) : QWidget(parent), m_forms(forms)
{
    setWindowTitle(appTitle());
    resize(690, 317);
    for (int k = 0; k <= 60; ++k) {
        m_degit[size_t(k)] = new M_Degit(this);
        m_lblSeiriNum[size_t(k)] = new QLabel(this);
        if (k == 0) {
            m_degit[0]->hide();
            m_lblSeiriNum[0]->hide();
            continue;
        }
        const int row = (k - 1) / 10, col = (k - 1) % 10;
        m_degit[size_t(k)]->move(102 + col * 58, 44 + row * 38);
        m_lblSeiriNum[size_t(k)]->setGeometry(102 + col * 58, 30 + row * 38, 52, 16);
        m_lblSeiriNum[size_t(k)]->setText(QString::number(k));
    }
    for (auto &d : m_timeDegit) {
        d = new M_Degit(this);
        d->setKeta(2);
        d->hide();
    }
    m_chimeiCtl = new ChimeiCtl_B(this);
    m_chimeiCtl->move(29, 62);
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(1000);
}

Form1::~Form1() = default;

void Form1::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void Form1::DeleteRgn() {}

void Form1::GetFormInfo(SettingsRecord &record) const
{
    record.BoardPos.BoardLeft = x() * 15;
    record.BoardPos.BoardTop = y() * 15;
}

void Form1::SetFormInfo(const SettingsRecord &record)
{
    move(record.BoardPos.BoardLeft / 15, record.BoardPos.BoardTop / 15);
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, m_picture);
}
