#pragma once

#include "sound/SoundModule.h"

#include <atomic>

// What the Qt Multimedia module (the fallback sink, with the libraries Qt Multimedia brings)
// hands QtAudioOutput: a QAudioSink on the default device with a buffer of kBufferMs, which
// a thread of the module's own keeps topped up from the program's feed.
struct QtSinkTable
{
    // Raised whenever the table changes, so that a stale module is refused.
    static constexpr int kVersion = 1;
    static constexpr SoundModule::Name kModule{"fb207-qtaudio.so", "fb207QtSink", kVersion};
    // The sink's buffer; the backend's own default is about 120 ms.
    static constexpr int kBufferMs = 20;

    // Called on the sink's thread.
    class Feed
    {
    public:
        // Mixes `frames` stereo frames; true when the sink should pause now.
        virtual bool fill(float *stereo, int frames) = 0;
        // A sound was started; true when the sink had paused and must run again.
        virtual bool soundStarted() = 0;
        // Once, as the thread starts.
        virtual void raisePriority() = 0;

    protected:
        ~Feed() = default;
    };

    int version;
    // The default device's preferred rate; 0 when there is no device (or no application).
    int (*deviceRate)();
    // Starts the sink on the default device at `rate`, fed by `feed`; `failed` is set when
    // the device gives up. Returns the sink, stopped and freed by stop().
    void *(*start)(Feed *feed, int rate, std::atomic<bool> *failed);
    // A sound started: lets the sink's thread wake the feed and resume (from any thread).
    void (*wake)(void *sink);
    void (*stop)(void *sink);
};

// The module's one exported symbol: its table. The module defines it and the loader calls
// it through this declaration's type.
extern "C" const QtSinkTable *fb207QtSink();
