/*
 * Lets the user set the voice's rate, pitch and volume with three sliders. The sliders are the
 * only store of the values: setSettings() moves them and settings() reads them back, so the test,
 * the defaults button and the caller all work with the same numbers. A test passes them to the
 * callback given at construction; saving is left to the caller.
 */
#include "announce/VoiceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QSlider *makeSlider(int minimum, int maximum, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    slider->setMinimumWidth(200);
    return slider;
}

// A slider with its value shown beside it.
QWidget *withValue(QSlider *slider, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *value = new QLabel(row);
    // Room for four digits, more than the largest value (450) needs, keeps the slider's width
    // steady when the number goes from 99 to 100.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // valueChanged comes only with a change, so without this the label would stay blank until the
    // slider moved.
    value->setNum(slider->value());
    QObject::connect(slider, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
    // The layout makes `row` the slider's parent, in place of the dialog it was created with.
    layout->addWidget(slider);
    layout->addWidget(value);
    return row;
}

} // namespace

VoiceDialog::VoiceDialog(QWidget *owner, const VoiceSettings &settings, TrialFn trial)
    : QDialog(owner), m_trial(std::move(trial))
{
    using namespace VoiceLimits;
    m_rate = makeSlider(kRateMin, kRateMax, this);
    m_pitch = makeSlider(kPitchMin, kPitchMax, this);
    m_volume = makeSlider(kVolumeMin, kVolumeMax, this);
    // Comes after the ranges are set, since a slider cuts its value to its range: with Qt's
    // default maximum of 99, a rate of 175 would be lost.
    setSettings(settings);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("速さ："), withValue(m_rate, this));
    form->addRow(QStringLiteral("高さ："), withValue(m_pitch, this));
    form->addRow(QStringLiteral("音量："), withValue(m_volume, this));

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    // A button with the action role does not close the dialog, so the voice can be tried
    // repeatedly.
    QPushButton *test = buttons->addButton(QStringLiteral("テスト"), QDialogButtonBox::ActionRole);
    connect(test, &QPushButton::clicked, this, &VoiceDialog::testVoice);
    // Only moves the sliders; the defaults still need OK to be accepted.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { setSettings(VoiceSettings{}); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

VoiceSettings VoiceDialog::settings() const
{
    // The values are matched by position, so they must follow the field order of VoiceSettings:
    // rate, pitch, volume.
    return VoiceSettings{m_rate->value(), m_pitch->value(), m_volume->value()};
}

void VoiceDialog::setSettings(const VoiceSettings &settings)
{
    const VoiceSettings s = clampVoiceSettings(settings);
    m_rate->setValue(s.rate);
    m_pitch->setValue(s.pitch);
    m_volume->setValue(s.volume);
}

void VoiceDialog::testVoice()
{
    // With an empty callback the test button does nothing.
    if (m_trial)
        m_trial(settings());
}

QString VoiceDialog::sampleText()
{
    return QStringLiteral("次は、市役所前です。");
}
