/*
 * Exposes a sound source's pitch as the value to read and set; the target must be a CDSoundSource,
 * since the cast is unchecked.
 */
#include "MarmotAudio/CDSoundSourcePitchBender.h"

#include "MarmotAudio/CDSoundSource.h"

namespace MarmotAudio {

void CDSoundSourcePitchBender::_setTargetProperty(float value) { static_cast<CDSoundSource*>(targetObject())->setPitch(value); }

float CDSoundSourcePitchBender::_getTargetProperty() { return static_cast<CDSoundSource*>(targetObject())->pitch(); }

void CDSoundSourcePitchBender::_stopTarget() { static_cast<CDSoundSource*>(targetObject())->stop(); }

}  // namespace MarmotAudio
