#pragma once

#include <QWidget>

class Forms;

// The operator console "集中操作盤": route entry, stepping, display clear, backlight,
// scroll settings, announcements and the ticket preview.
class frmCtl : public QWidget
{
    Q_OBJECT

public:
    explicit frmCtl(Forms &forms, QWidget *parent = nullptr);
    ~frmCtl() override;

private:
    Forms &m_forms;
};
