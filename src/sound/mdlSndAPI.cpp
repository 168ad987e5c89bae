/*
 * Plays effects by mapping each tag to an engine channel named after the program. PlaySnd closes
 * the channel, opens the new file on it and starts it, either waiting for the end or returning
 * while it plays.
 */
#include "sound/mdlSndAPI.h"

#include "platform/Host.h"
#include "sound/AudioEngine.h"

#include <QFileInfo>

namespace {

const char *const kAllTags[] = {"S1", "S2", "S3", "S4"};

QString channelName(const QString &tag)
{
    return appTitle() + tag;
}

} // namespace

void PlaySnd(const QString &path, const QString &tag, bool wait, int pauseMs)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    AudioEngine &engine = AudioEngine::instance();
    const QString channel = channelName(tag);
    // Closed before the type is known, so an unsupported ending still silences the former sound,
    // whereas a missing file has already returned and leaves it playing.
    engine.close(channel);
    const SoundType type = soundTypeOfPath(path);
    if (type == SoundType::None)
        return;
    // A file that does not decode is a refused open: no sound and no word about it.
    if (!engine.open(channel, path, type))
        return;
    if (wait) {
        engine.playFromStart(channel);
        engine.waitUntilEnded(channel);
        if (pauseMs > 0)
            host().sleep(pauseMs);
    } else {
        engine.stop(channel);
        engine.playFromStart(channel);
        host().sleep(0);
    }
}

void CloseAllSnd()
{
    AudioEngine &engine = AudioEngine::instance();
    for (const char *tag : kAllTags)
        engine.close(channelName(QLatin1StringView(tag)));
}
