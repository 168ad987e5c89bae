#include "console/frmCtl.h"

#include "board/Forms.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Minimal stand-in until the console lands.

frmCtl::frmCtl(Forms &forms, QWidget *parent) : QWidget(parent), m_forms(forms)
{
    setWindowTitle(QStringLiteral("集中操作盤"));
    const char *captions[] = {"OFF", "ON1", "ON2"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QLatin1String(captions[i]), this);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setChecked(i == 0);
        m_option4[size_t(i)] = button;
    }
    m_combo1 = new QComboBox(this);
    m_picSeirikenPrev = new QLabel(this);
}

void frmCtl::DispData(int) {}
void frmCtl::Option4_Click(int) {}
void frmCtl::GetCtrlDataInfo() {}
void frmCtl::SetCtrlDataInfo() {}

frmCtl::~frmCtl() = default;
