#pragma once

#include <QDialog>

#include <array>

class M_Degit;
class QButtonGroup;
class QSpinBox;

// The cell-format dialog behind Call_dlg100: digit count in; zero mode, shift and
// fill-zero in and out. Returns 1 for OK, 0 for cancel (the values come back as given).
int runCellFormatDialog(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                        qint16 &fillZero);

// The dialog itself: the zero rule as four choices, the fill and shift as counts limited
// by the digit count, and a row of sample cells that show the chosen rules as they change.
class CellFormatDialog : public QDialog
{
    Q_OBJECT

public:
    // The sample values of the preview, left to right.
    static constexpr std::array<int, 4> kSamples{0, -1, 5, 120};

    CellFormatDialog(QWidget *owner, qint16 digits, qint16 zeroMode, qint16 shift,
                     qint16 fillZero);

    qint16 zeroMode() const { return m_zeroMode; }
    qint16 shift() const;
    qint16 fillZero() const;

    QButtonGroup *zeroModeButtons() const { return m_zeroButtons; }
    QSpinBox *shiftBox() const { return m_shiftBox; }
    QSpinBox *fillZeroBox() const { return m_fillBox; }
    M_Degit *preview(int i) const { return m_preview.at(size_t(i)); }

private:
    void updatePreview();

    qint16 m_zeroMode;
    QButtonGroup *m_zeroButtons = nullptr;
    QSpinBox *m_shiftBox = nullptr;
    QSpinBox *m_fillBox = nullptr;
    std::array<M_Degit *, kSamples.size()> m_preview{};
};
