/*
 * Lists the device outputs as pairs of name and opener, PulseAudio before Qt.
 */
#include "sound/OutputKinds.h"

#include "sound/PulseOutput.h"
#include "sound/QtAudioOutput.h"

std::vector<OutputKind> deviceOutputKinds()
{
    return {{QStringLiteral("pulse"), &PulseOutput::open},
            {QStringLiteral("qt"), &QtAudioOutput::open}};
}
