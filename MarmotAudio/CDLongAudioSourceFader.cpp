/*
 * Connects the hooks of CDPropertyModifier to a music channel, so each step of a fade sets the
 * channel's volume and completion can pause it.
 */
#include "MarmotAudio/CDLongAudioSourceFader.h"

#include "MarmotAudio/CDLongAudioSource.h"

namespace MarmotAudio {

// The cast from void* holds because the constructor accepts only a CDLongAudioSource as target.
void CDLongAudioSourceFader::_setTargetProperty(float value) { static_cast<CDLongAudioSource*>(targetObject())->setVolume(value); }

float CDLongAudioSourceFader::_getTargetProperty() { return static_cast<CDLongAudioSource*>(targetObject())->volume(); }

void CDLongAudioSourceFader::_stopTarget() { static_cast<CDLongAudioSource*>(targetObject())->pause(); }

}  // namespace MarmotAudio
