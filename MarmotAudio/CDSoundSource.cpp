/*
 * Controls one OpenAL source lent by the engine, passing settings and transport calls straight to
 * it. Each call stores its OpenAL result in lastError_, so that value describes the latest call
 * only. The engine is needed just for attaching sounds, for durations and for giving the source
 * back, and those steps are skipped once _engineGone() has cleared the pointer.
 */
#include "MarmotAudio/CDSoundSource.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/platform/NotificationCenter.h"

namespace MarmotAudio {

CDSoundSource::CDSoundSource(unsigned int theSourceId, int index, CDSoundEngine* engine)
    : _sourceId(theSourceId), _sourceIndex(index), _engine(engine) {
    enabled_ = true;
    mute_ = false;
    // mute_ must be false here, so that gain() asks the source instead of returning _preMuteGain.
    _preMuteGain = gain();
}

// Returns the source to its group, unless the engine was destroyed first.
CDSoundSource::~CDSoundSource() {
    if (_engine) _engine->_soundSourcePreRelease(this);
}

void CDSoundSource::setPitch(float pitch) {
    alSourcef(_sourceId, AL_PITCH, pitch);
    lastError_ = alGetError();
}

void CDSoundSource::setGain(float gain) {
    // While muted the gain is only remembered, so the source stays silent until setMute(false)
    // applies it.
    if (mute_) {
        _preMuteGain = gain;
    } else {
        alSourcef(_sourceId, AL_GAIN, gain);
    }
    lastError_ = alGetError();
}

void CDSoundSource::setPan(float pan) {
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    lastError_ = alGetError();
}

void CDSoundSource::setLooping(bool looping) {
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    lastError_ = alGetError();
}

float CDSoundSource::pitch() {
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    lastError_ = alGetError();
    return value;
}

float CDSoundSource::gain() {
    if (mute_) return _preMuteGain;
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    lastError_ = alGetError();
    return value;
}

float CDSoundSource::pan() {
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    lastError_ = alGetError();
    return x;
}

bool CDSoundSource::looping() {
    ALint value = AL_FALSE;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    lastError_ = alGetError();
    return value != AL_FALSE;
}

bool CDSoundSource::isPlaying() {
    ALint state = AL_STOPPED;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    lastError_ = alGetError();
    return state == AL_PLAYING;
}

// Continues a paused source and restarts one that is already playing. Returns false while
// disabled, leaving lastError_ as it was.
bool CDSoundSource::play() {
    if (!enabled_) return false;
    alSourcePlay(_sourceId);
    lastError_ = alGetError();
    if (lastError_ == AL_NO_ERROR) return true;
    if (alcGetCurrentContext() == nullptr) {
        platform::NotificationCenter::defaultCenter()->postNotification("kCDN_BadAlContext");
    }
    return false;
}

bool CDSoundSource::pause() {
    alSourcePause(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool CDSoundSource::stop() {
    alSourceStop(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool CDSoundSource::rewind() {
    alSourceRewind(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

// Stops the source if it is playing. If the engine refuses the sound, _soundId keeps its old
// value.
void CDSoundSource::setSoundId(int soundId) {
    if (_engine) _engine->_soundSourceAttachToBuffer(this, soundId);
}

float CDSoundSource::durationInSeconds() const {
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

void CDSoundSource::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (muteValue) {
        // Saved before mute_ is set, because gain() stops asking the source after that. A gain of
        // 0.8 is kept here and written back on unmuting.
        _preMuteGain = gain();
        alSourcef(_sourceId, AL_GAIN, 0.0f);
        lastError_ = alGetError();
        mute_ = true;
    } else {
        mute_ = false;
        alSourcef(_sourceId, AL_GAIN, _preMuteGain);
        lastError_ = alGetError();
    }
}

void CDSoundSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    // Enabling again does not restart the sound; the holder must call play().
    if (!enabled_) stop();
}

}  // namespace MarmotAudio
