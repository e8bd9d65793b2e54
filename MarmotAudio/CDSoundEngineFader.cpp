/*
 * Maps a fade's write, read and stop steps onto the engine; the unchecked casts hold because the
 * constructor accepts only a CDSoundEngine.
 */
#include "MarmotAudio/CDSoundEngineFader.h"

#include "MarmotAudio/CDSoundEngine.h"

namespace MarmotAudio {

void CDSoundEngineFader::_setTargetProperty(float value) { static_cast<CDSoundEngine*>(targetObject())->setMasterGain(value); }

float CDSoundEngineFader::_getTargetProperty() { return static_cast<CDSoundEngine*>(targetObject())->masterGain(); }

void CDSoundEngineFader::_stopTarget() { static_cast<CDSoundEngine*>(targetObject())->stopAllSounds(); }

}  // namespace MarmotAudio
