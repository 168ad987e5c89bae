#pragma once

#include <QWidget>

#include <array>

class Forms;
class QAbstractButton;
class QComboBox;
class QLabel;

// The operator console "集中操作盤": route entry, stepping, display clear, backlight,
// scroll settings, announcements and the ticket preview.
class frmCtl : public QWidget
{
    Q_OBJECT

public:
    explicit frmCtl(Forms &forms, QWidget *parent = nullptr);
    ~frmCtl() override;

    // Brings the board in line with row `Index` of the loaded route.
    void DispData(int Index);
    // Backlight state 0 OFF, 1 ON1, 2 ON2: the board's panel picture and label colour.
    void Option4_Click(int Index);
    // The backlight buttons "OFF", "ON1", "ON2".
    QAbstractButton *Option4(int i) const { return m_option4.at(size_t(i)); }
    // The company chosen for the ticket, and the ticket preview picture.
    QComboBox *Combo1() const { return m_combo1; }
    QLabel *picSeirikenPrev() const { return m_picSeirikenPrev; }

    void GetCtrlDataInfo();
    void SetCtrlDataInfo();

private:
    Forms &m_forms;
    std::array<QAbstractButton *, 3> m_option4{};
    QComboBox *m_combo1 = nullptr;
    QLabel *m_picSeirikenPrev = nullptr;
};
