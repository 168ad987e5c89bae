#include "sound/mdlSndAPI.h"

// Silent stand-in until the audio engine lands.

void PlaySnd(const QString &, const QString &, bool, int) {}

void CloseAllSnd() {}
