/*
 * Connects a property modifier's hooks to the gain of a sound source; the unchecked cast relies on
 * the constructor taking only a CDSoundSource.
 */
#include "MarmotAudio/CDSoundSourceFader.h"

#include "MarmotAudio/CDSoundSource.h"

namespace MarmotAudio {

void CDSoundSourceFader::_setTargetProperty(float value) { static_cast<CDSoundSource*>(targetObject())->setGain(value); }

float CDSoundSourceFader::_getTargetProperty() { return static_cast<CDSoundSource*>(targetObject())->gain(); }

void CDSoundSourceFader::_stopTarget() { static_cast<CDSoundSource*>(targetObject())->stop(); }

}  // namespace MarmotAudio
