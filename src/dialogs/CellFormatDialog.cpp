/*
 * Lets the user edit a digit display's zero rule, zero fill and right shift, with sample displays
 * that follow each change. The zero rule lives in m_zeroMode, while the other two are read
 * straight from their spin boxes. Every change runs updatePreview, which pushes all three into the
 * samples. The caller's variables are written only once the dialog has been accepted.
 */
#include "dialogs/CellFormatDialog.h"

#include "controls/M_Degit.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The four zero rules, in the order of their numbers.
constexpr std::array<const char16_t *, 4> kZeroModeTexts{
    u"０のときは何も表示しない",
    u"０のときは ０ を表示する",
    u"−１のときは ０ を表示し、０のときは何も表示しない",
    u"−１ と ０ のときは ０ を表示する",
};

// The dimmer colour comes from the label's own palette, so the note suits a light or a dark theme.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText));
    label->setPalette(pal);
    return label;
}

} // namespace

// Blocks until the dialog closes. OK stores all three values and returns 1; anything else returns
// 0 and leaves the references untouched.
int runCellFormatDialog(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                        qint16 &fillZero)
{
    CellFormatDialog dialog(owner, digits, zeroMode, shift, fillZero);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    zeroMode = dialog.zeroMode();
    shift = dialog.shift();
    fillZero = dialog.fillZero();
    return 1;
}

CellFormatDialog::CellFormatDialog(QWidget *owner, qint16 digits, qint16 zeroMode, qint16 shift,
                                   qint16 fillZero)
    : QDialog(owner), m_zeroMode(zeroMode)
{
    setWindowTitle(QStringLiteral("表示形式の設定"));
    // The same fallback as M_Degit::setKeta, so the box ranges agree with the preview cells: 20
    // digits become 4, giving a fill of 0-4 and a shift of 0-3.
    const int keta = (digits < 1 || digits > 15) ? 4 : digits;

    auto *zeroGroup = new QGroupBox(QStringLiteral("ゼロの表示"), this);
    auto *zeroLayout = new QVBoxLayout(zeroGroup);
    m_zeroButtons = new QButtonGroup(this);
    for (int mode = 0; mode < int(kZeroModeTexts.size()); ++mode) {
        auto *button = new QRadioButton(QString::fromUtf16(kZeroModeTexts[size_t(mode)]), zeroGroup);
        // The button's id is the mode number itself, so idToggled hands back the new mode
        // directly.
        m_zeroButtons->addButton(button, mode);
        zeroLayout->addWidget(button);
    }
    // A mode outside the four (from an old settings file) selects nothing until one is chosen.
    if (QAbstractButton *current = m_zeroButtons->button(zeroMode))
        current->setChecked(true);
    // Connected after the initial check, because updatePreview needs boxes and cells that do not
    // exist yet. A change toggles two buttons, and only the one switched on counts.
    connect(m_zeroButtons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) {
            m_zeroMode = qint16(id);
            updatePreview();
        }
    });

    auto *digitGroup = new QGroupBox(QStringLiteral("桁の扱い（全 %1 桁）").arg(keta), this);
    auto *form = new QFormLayout(digitGroup);
    m_fillBox = new QSpinBox(digitGroup);
    m_fillBox->setRange(0, keta);
    // Shown in place of the number when the box is at its minimum, 0.
    m_fillBox->setSpecialValueText(QStringLiteral("しない"));
    m_fillBox->setSuffix(QStringLiteral(" 桁"));
    m_fillBox->setValue(qBound(0, int(fillZero), keta));
    form->addRow(QStringLiteral("ゼロ詰め："), m_fillBox);
    form->addRow(note(QStringLiteral("数値の左側を ０ で埋めて、この桁数以上にします（例：２桁で ５ → ０５）。"),
                      digitGroup));
    m_shiftBox = new QSpinBox(digitGroup);
    m_shiftBox->setRange(0, keta - 1);
    m_shiftBox->setSpecialValueText(QStringLiteral("しない"));
    m_shiftBox->setSuffix(QStringLiteral(" 桁"));
    // A shift outside the range is pulled in, and OK then returns the adjusted number: 7 with four
    // digits comes back as 3.
    m_shiftBox->setValue(qBound(0, int(shift), keta - 1));
    form->addRow(QStringLiteral("右空け："), m_shiftBox);
    form->addRow(note(QStringLiteral("数字を左へずらし、右端からこの桁数を消灯のまま空けます。"),
                      digitGroup));
    // Also connected only after the starting values are set, since setValue would otherwise call
    // updatePreview while m_preview is still unfilled.
    connect(m_fillBox, &QSpinBox::valueChanged, this, &CellFormatDialog::updatePreview);
    connect(m_shiftBox, &QSpinBox::valueChanged, this, &CellFormatDialog::updatePreview);

    auto *previewGroup = new QGroupBox(QStringLiteral("表示例"), this);
    auto *grid = new QGridLayout(previewGroup);
    for (size_t i = 0; i < kSamples.size(); ++i) {
        auto *caption = new QLabel(QStringLiteral("値 %1").arg(kSamples[i]), previewGroup);
        caption->setAlignment(Qt::AlignCenter);
        m_preview[i] = new M_Degit(previewGroup);
        m_preview[i]->setKeta(qint16(keta));
        // setKeta has just resized the cell to fit its digits; pinning that size keeps the grid
        // from stretching or squeezing it.
        m_preview[i]->setFixedSize(m_preview[i]->size());
        grid->addWidget(caption, 0, int(i), Qt::AlignCenter);
        grid->addWidget(m_preview[i], 1, int(i), Qt::AlignCenter);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(zeroGroup);
    layout->addWidget(digitGroup);
    layout->addWidget(previewGroup);
    layout->addWidget(buttons);
    // The first fill of the samples, possible only now that every box and cell exists.
    updatePreview();
}

qint16 CellFormatDialog::shift() const
{
    return qint16(m_shiftBox->value());
}

qint16 CellFormatDialog::fillZero() const
{
    return qint16(m_fillBox->value());
}

// The order matters: the three format setters only store, and setValue, coming last, redraws the
// cell with all of them applied. Each cell already has its Keta, which setShift and setFillZero
// use as their limit.
void CellFormatDialog::updatePreview()
{
    for (size_t i = 0; i < kSamples.size(); ++i) {
        M_Degit *cell = m_preview[i];
        cell->setShift(shift());
        cell->setFillZero(fillZero());
        cell->setZeroMode(m_zeroMode);
        cell->setValue(kSamples[i]);
    }
}
