#pragma once

#include "announce/SpeechEngine.h"
#include "announce/SpeechReading.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PcmVoice;

// The MeCab + eSpeak NG engine. One worker thread turns each text into PCM; only the
// newest request counts: stop() and speak() raise a generation number, and a synthesis
// whose generation is no longer current is cut short and never reaches the voice.
class JapaneseSpeech final : public SpeechEngine
{
public:
    JapaneseSpeech(PcmVoice &voice, QString settingsPath);
    ~JapaneseSpeech() override;

    bool start() override;
    void stop() override;
    void speak(const QString &text) override;
    int state() const override;
    void showSettings(QWidget *owner, const QString &title) override;

    VoiceSettings voiceSettings() const { return m_settings; }
    void setVoiceSettings(const VoiceSettings &settings);

    // Blocks until the worker has nothing left to do (the PCM of the last request is then
    // on its way to the voice, delivered by the event loop).
    void waitUntilIdle() override;

private:
    struct Job
    {
        quint64 generation = 0;
        QString text;
        VoiceSettings voice;
    };

    void speakWith(const QString &text, const VoiceSettings &voice);
    void run();
    void synthesise(const Job &job);
    void deliver(quint64 generation, std::vector<qint16> pcm, int sampleRate);

    PcmVoice &m_voice;
    const QString m_settingsPath;
    VoiceSettings m_settings;
    SpeechReading m_reading;
    // Lives on the creating thread; the worker posts finished PCM to it.
    std::unique_ptr<QObject> m_receiver;

    std::atomic<quint64> m_generation{0};
    std::atomic<int> m_state{Idle};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_job;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_worker;
};
