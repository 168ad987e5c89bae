#pragma once

#include "announce/SpeechSettings.h"

#include <QString>

#include <memory>
#include <vector>

class PcmVoice;
class QWidget;
struct RouteWords;

// One line of the announcements as the speech takes it.
struct SpeechLine
{
    QString text;
    bool opening = false; // the first line, which says where the vehicle goes

    friend bool operator==(const SpeechLine &, const SpeechLine &) = default;
};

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
    // Speaks an announcement line as speak() does, in the words of the route set (its
    // stops' own readings; its English names when English follows the Japanese).
    virtual void speakLine(const SpeechLine &line) { speak(line.text); }
    // The route whose announcements are in use (none before a route set).
    virtual void setRoute(const RouteWords &) {}
    // Makes the sound of `lines` in the background, in this order, so that speaking one of
    // them later starts at once; replaces the lines asked for before.
    virtual void prepare(const std::vector<SpeechLine> &) {}
    virtual int state() const = 0;
    // Blocks until the text in hand has been turned into sound; its sound then reaches the
    // voice through the creating thread's event loop. A recording, whose clock stands still
    // while it waits, needs the words before it lets time run on.
    virtual void waitUntilIdle() {}
    // The engine's own settings dialog, modal over `owner`.
    virtual void showSettings(QWidget *owner, const QString &title) = 0;
};

// The Japanese engine: the route's and the user's readings and MeCab read the text into
// kana, Open JTalk (where installed with a voice) or eSpeak NG speaks it, eSpeak NG's
// English voice the English sentences after it, and the PCM plays on `voice`. Synthesis
// runs on a worker thread; the PCM reaches the voice on the thread that created the
// engine, through its event loop. Its voice settings live in `settingsPath`, the reading
// dictionary in `dictionaryPath`.
std::unique_ptr<SpeechEngine> makeJapaneseSpeech(PcmVoice &voice, const QString &settingsPath,
                                                 const QString &dictionaryPath);

// The Japanese engine on the mixer's speech voice, with its settings and dictionary beside
// the program's settings.
std::unique_ptr<SpeechEngine> makeSpeechEngine();
