#pragma once

#include "announce/SpeechSettings.h"

#include <QString>

#include <memory>

class PcmVoice;
class QWidget;

// What the announcements ask of a speech engine.
class SpeechEngine
{
public:
    // The state value: -1 only when the last synthesis failed.
    enum State { Failed = -1, Idle = 0, Speaking = 1 };

    virtual ~SpeechEngine() = default;

    // Loads what the engine needs; false when it cannot speak here.
    virtual bool start() = 0;
    // Stops speaking at once, also a text that is still being prepared.
    virtual void stop() = 0;
    // Starts speaking `text` and returns before the words are spoken; a new text cuts off
    // the one before it.
    virtual void speak(const QString &text) = 0;
    virtual int state() const = 0;
    // Blocks until the text in hand has been turned into sound; its sound then reaches the
    // voice through the creating thread's event loop. A recording, whose clock stands still
    // while it waits, needs the words before it lets time run on.
    virtual void waitUntilIdle() {}
    // The engine's own settings dialog, modal over `owner`.
    virtual void showSettings(QWidget *owner, const QString &title) = 0;
};

// The Japanese engine: MeCab reads the text into kana, eSpeak NG speaks it, and the PCM
// plays on `voice`. Synthesis runs on a worker thread; the PCM reaches the voice on the
// thread that created the engine, through its event loop. Its voice settings live in
// `settingsPath`.
std::unique_ptr<SpeechEngine> makeJapaneseSpeech(PcmVoice &voice, const QString &settingsPath);

// The Japanese engine on the mixer's speech voice, with its settings beside the program.
std::unique_ptr<SpeechEngine> makeSpeechEngine();
