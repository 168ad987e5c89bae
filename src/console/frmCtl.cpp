#include "console/frmCtl.h"

#include "board/Forms.h"

// Minimal stand-in until the console lands.

frmCtl::frmCtl(Forms &forms, QWidget *parent) : QWidget(parent), m_forms(forms)
{
    setWindowTitle(QStringLiteral("集中操作盤"));
}

frmCtl::~frmCtl() = default;
