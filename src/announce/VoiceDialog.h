#pragma once

#include "announce/SpeechSettings.h"

#include <QDialog>

#include <functional>

class QSlider;

// The speech engine's own settings: speed, pitch and volume of the voice, with a button
// that speaks a sample line with the values as they stand.
class VoiceDialog : public QDialog
{
    Q_OBJECT

public:
    using TrialFn = std::function<void(const VoiceSettings &)>;

    VoiceDialog(QWidget *owner, const VoiceSettings &settings, TrialFn trial);

    VoiceSettings settings() const;
    void setSettings(const VoiceSettings &settings);

    // Runs the test button.
    void testVoice();

    // The line the test button speaks.
    static QString sampleText();

private:
    QSlider *m_rate = nullptr;
    QSlider *m_pitch = nullptr;
    QSlider *m_volume = nullptr;
    TrialFn m_trial;
};
