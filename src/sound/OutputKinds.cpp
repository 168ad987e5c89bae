/*
 * Lists the device outputs as pairs of name and opener; building the list opens none of them.
 */
#include "sound/OutputKinds.h"

#include "sound/PipeWireOutput.h"
#include "sound/PulseOutput.h"
#include "sound/QtAudioOutput.h"

std::vector<OutputKind> deviceOutputKinds()
{
    return {{QStringLiteral("pipewire"), &PipeWireOutput::open},
            {QStringLiteral("pulse"), &PulseOutput::open},
            {QStringLiteral("qt"), &QtAudioOutput::open}};
}
