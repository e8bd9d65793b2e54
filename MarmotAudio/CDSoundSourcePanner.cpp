/*
 * Exposes a sound source's pan as the value to read and set; the target must be a CDSoundSource,
 * since the cast is unchecked.
 */
#include "MarmotAudio/CDSoundSourcePanner.h"

#include "MarmotAudio/CDSoundSource.h"

namespace MarmotAudio {

void CDSoundSourcePanner::_setTargetProperty(float value) { static_cast<CDSoundSource*>(targetObject())->setPan(value); }

float CDSoundSourcePanner::_getTargetProperty() { return static_cast<CDSoundSource*>(targetObject())->pan(); }

void CDSoundSourcePanner::_stopTarget() { static_cast<CDSoundSource*>(targetObject())->stop(); }

}  // namespace MarmotAudio
