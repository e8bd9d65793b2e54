/*
 * Plays decoded sounds through OpenAL. A sound id indexes _buffers, which hold the audio, and a
 * group id picks an entry of _sourceGroups, whose slots name the sources that may play it. Loading
 * fills a buffer on the caller's thread or a loader thread; playSound() then finds a source in the
 * group, attaches the buffer and returns the source id as the handle for stop, pause and resume.
 * soundSourceForSound() finds a source the same way but locks its slot until the CDSoundSource is
 * destroyed. The static settings are read while an engine is constructed, so they must be set
 * before that.
 */
#include "MarmotAudio/CDSoundEngine.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "MarmotAudio/CDAsynchBufferLoader.h"
#include "MarmotAudio/CDOpenALSupport.h"
#include "MarmotAudio/CDSoundSource.h"
#include "MarmotAudio/CDUtilities.h"
#include "MarmotAudio/platform/NotificationCenter.h"
#include "marmot/platform/MMCommon.h"

namespace MarmotAudio {

namespace {
// Tells a requested rate from the default: while this is false an output device gets no
// ALC_FREQUENCY and picks its own rate, even though s_mixerSampleRate reads 44100.
bool s_mixerRateSet = false;
float s_mixerSampleRate = 44100.0f;
bool s_loopback = false;

// A function-local static is built on first use, so setDeviceName() also works from another file's
// static initialiser.
std::string& deviceName() {
    static std::string name;
    return name;
}

// Posts only when no context is current, so a play that failed for another reason raises no
// notification.
void postBadContextIfLost() {
    if (alcGetCurrentContext() == nullptr) {
        platform::NotificationCenter::defaultCenter()->postNotification("kCDN_BadAlContext");
    }
}
}  // namespace

void CDSoundEngine::setMixerSampleRate(float sampleRate) {
    s_mixerRateSet = true;
    s_mixerSampleRate = sampleRate;
}

void CDSoundEngine::setLoopbackRendering(bool loopback) { s_loopback = loopback; }
bool CDSoundEngine::loopbackRendering() { return s_loopback; }
void CDSoundEngine::setDeviceName(const std::string& name) { deviceName() = name; }

// Without a device the engine still constructs, but functioning_ and enabled_ stay false, so
// playSound() answers soundIdMuted and loads return false.
CDSoundEngine::CDSoundEngine() {
    asynchLoadProgress_ = 0.0f;
    bufferTotal_ = CD_BUFFERS_START;
    _buffers.resize(bufferTotal_);
    if (!_initOpenAL()) {
        functioning_ = false;
        marmot::MMLog("audio: no OpenAL device; sound effects are off");
        return;
    }
    // Starts with a single group, id 0, that holds every source the device granted, so sounds can
    // play before defineSourceGroups() is called.
    int all = sourceTotal_;
    _setUpSourceGroups(&all, 1);
    functioning_ = true;
    _preMuteGain = masterGain();
    mute_ = false;
    enabled_ = true;
    _testGetGain();
}

// Opens the device, builds the attribute list, creates the context and then fills the buffer and
// source tables. False means that neither device_ nor context_ was set, which the destructor
// relies on when it returns early.
bool CDSoundEngine::_initOpenAL() {
    context_ = nullptr;
    if (!s_mixerRateSet) s_mixerSampleRate = 44100.0f;
    loopback_ = s_loopback;
    const char* name = deviceName().empty() ? nullptr : deviceName().c_str();
    // A loopback device ignores the configured device name, since it has no real output.
    ALCdevice* device = loopback_ ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(name);
    if (!device) return false;
    attributes_.clear();
    // Loopback needs an explicit rate even when none was requested, and then uses 44100. The cast
    // drops any fraction of a hertz.
    if (loopback_ || s_mixerRateSet) {
        attributes_.push_back(ALC_FREQUENCY);
        attributes_.push_back(static_cast<int>(s_mixerSampleRate));
    }
    if (loopback_) {
        attributes_.insert(attributes_.end(),
                           {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
    }
    // OpenAL reads the attributes as key and value pairs up to a zero, so this must be pushed
    // last. An empty list stays empty and is passed as null.
    if (!attributes_.empty()) attributes_.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes_.empty() ? nullptr : attributes_.data());
    if (!context) {
        // A device without a context can play nothing: treat it as no device.
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    // The context must be current and context_ set before the generate calls: al functions act on
    // the current context, and _generateBuffers() returns at once while context_ is null.
    alcMakeContextCurrent(context);
    _generateBuffers(0, bufferTotal_ - 1);
    _generateSources();
    alGetError();
    return true;
}

// Asks for sources one at a time until the device refuses or CD_MAX_SOURCES is reached. The usable
// ones therefore fill the front of the table: if 20 are granted, indexes 0 to 19 are usable and
// sourceTotal_ is 20, which is why other loops can run from 0 to sourceTotal_.
void CDSoundEngine::_generateSources() {
    _sources.assign(CD_MAX_SOURCES, _sourceInfo());
    sourceTotal_ = 0;
    // OpenAL keeps an error until it is read, so an older one is cleared here; otherwise the first
    // check below would blame it on alGenSources.
    alGetError();
    while (sourceTotal_ < CD_MAX_SOURCES) {
        _sourceInfo& info = _sources[sourceTotal_];
        alGenSources(1, &info.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            info.usable = false;
            info.sourceId = 0;
            break;
        }
        alSourcei(info.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) break;
        info.usable = true;
        ++sourceTotal_;
    }
    for (int i = sourceTotal_; i < CD_MAX_SOURCES; ++i) _sources[i].usable = false;
}

// Checks whether a gain written to a source can be read back. gainVal starts at 0, so a query that
// leaves it alone counts as not working. Source 0 is left at gain 0.7, which does no harm to
// playSound() because it sets the gain on each play.
void CDSoundEngine::_testGetGain() {
    if (sourceTotal_ < 1) return;
    const float testValue = 0.7f;
    ALuint sid = _sources[0].sourceId;
    alSourcef(sid, AL_GAIN, 0.0f);
    alSourcef(sid, AL_GAIN, testValue);
    ALfloat gainVal = 0.0f;
    alGetSourcef(sid, AL_GAIN, &gainVal);
    getGainWorks_ = gainVal == testValue;
    alGetError();
}

CDSoundEngine::~CDSoundEngine() {
    // Loader threads hold a raw pointer to this engine, so they must end before anything is torn
    // down. This waits for loads still running.
    for (std::thread& t : loaders_) {
        if (t.joinable()) t.join();
    }
    // Sound sources may outlive the engine; clearing their pointer keeps their destructors from
    // calling back into it.
    for (CDSoundSource* s : soundSources_) s->_engineGone();
    soundSources_.clear();
    if (!context_) return;
    // Clean up in this engine's own context, whichever one is current now.
    ALCcontext* context = static_cast<ALCcontext*>(context_);
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context);
    stopAllSounds();
    _freeSourceGroups();
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source.
    for (int i = 0; i < CD_MAX_SOURCES; ++i) {
        if (!_sources[i].usable) continue;
        alSourcei(_sources[i].sourceId, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[i].sourceId);
        lastErrorCode_ = alGetError();
    }
    for (int i = 0; i < bufferTotal_; ++i) {
        alDeleteBuffers(1, &_buffers[i].bufferId);
    }
    alGetError();
    _buffers.clear();
    // The caller's context is put back, unless it was this one, which must not stay current while
    // it is destroyed.
    alcMakeContextCurrent(previous == context ? nullptr : previous);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = nullptr;
    device_ = nullptr;
    _sources.clear();
}

// ---- groups ----

void CDSoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total) {
    _redefineSourceGroups(sourceGroupDefinitions, total);
}

void CDSoundEngine::defineSourceGroups(const std::vector<int>& sourceGroupDefinitions) {
    _redefineSourceGroups(sourceGroupDefinitions.data(), static_cast<int>(sourceGroupDefinitions.size()));
}

// Checks the whole definition before touching the current groups, so a rejected one leaves groups
// and playing sounds as they were. The sum may be smaller than sourceTotal_; the sources left over
// then belong to no group.
bool CDSoundEngine::_redefineSourceGroups(const int* definitions, int total) {
    // Groups must each hold a source and together fit the sources there are.
    int sum = 0;
    for (int i = 0; i < total; ++i) {
        if (definitions[i] < 1) {
            marmot::MMLog("audio: source group %d of size %d rejected", i, definitions[i]);
            return false;
        }
        sum += definitions[i];
    }
    if (total < 1 || sum > sourceTotal_) {
        marmot::MMLog("audio: %d source groups of %d sources rejected (%d sources exist)", total, sum,
                      sourceTotal_);
        return false;
    }
    if (!_sourceGroups.empty()) {
        stopAllSounds();
        _freeSourceGroups();
    }
    return _setUpSourceGroups(definitions, total);
}

// Deals out consecutive source indexes, so no source is in two groups. Sizes {8, 4} give group 0
// sources 0 to 7 and group 1 sources 8 to 11, whose slots hold 16, 18, 20 and 22, all unlocked.
bool CDSoundEngine::_setUpSourceGroups(const int* definitions, int total) {
    _sourceGroups.assign(total, _sourceGroup());
    int sourceIndex = 0;
    for (int g = 0; g < total; ++g) {
        _sourceGroup& group = _sourceGroups[g];
        group.searchStart = 0;
        group.searchCursor = 0;
        group.enabled = false;
        group.nonInterruptible = false;
        group.sourceCount = definitions[g];
        group.slots.resize(definitions[g]);
        for (int s = 0; s < definitions[g]; ++s) group.slots[s] = (sourceIndex++) << 1;
    }
    return true;
}

void CDSoundEngine::_freeSourceGroups() { _sourceGroups.clear(); }

// ---- buffers ----

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) return false;
    int size = 0, format = 0, freq = 0;
    CDAudioData data = CDGetOpenALAudioData(path, &size, &format, &freq);
    return loadBufferFromData(soundId, data.get(), format, size, freq);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* soundData, int format, int size, int freq) {
    // Held for the whole load, so loads from several threads run one after another and cannot
    // resize _buffers at the same time. The mutex is not recursive: _resizeBuffers() and
    // unloadBuffer() are called under it and must not lock it themselves.
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    if (!functioning_ || soundId < 0) return false;
    if (soundId >= bufferTotal_) {
        // Grows in steps of 16 until soundId fits. With 64 buffers and soundId 100 the increment
        // goes 16, 32, 48, because 64 + 32 = 96 is still too small, and the total becomes 112.
        int increment = CD_BUFFERS_INCREMENT;
        while (bufferTotal_ + increment <= soundId) increment += CD_BUFFERS_INCREMENT;
        if (!_resizeBuffers(increment)) return false;
    }
    _bufferInfo& info = _buffers[soundId];
    if (!soundData) {
        info.bufferState = bufferFailed;
        return false;
    }
    // A slot that was loaded or failed before gets a fresh buffer name first, which also stops and
    // detaches the sources playing the old sound.
    if (info.bufferState != bufferEmpty && !unloadBuffer(soundId)) return false;
    alGetError();
    alBufferData(info.bufferId, format, soundData, size, freq);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        marmot::MMLog("audio: OpenAL refused buffer %d (error 0x%x)", soundId, lastErrorCode_);
        info.bufferState = bufferFailed;
        return false;
    }
    info.format = format;
    info.sizeInBytes = size;
    info.frequencyInHertz = freq;
    info.bufferState = bufferLoaded;
    return true;
}

// Returns at once; progress is read through asynchLoadProgress(). That value is shared by all
// batches, so starting a second one sets it back to 0 while the first may still be running.
void CDSoundEngine::loadBuffersAsynchronously(const std::vector<CDBufferLoadRequest>& loadRequests) {
    std::lock_guard<std::mutex> lock(asynchLoadMutex_);
    asynchLoadProgress_ = 0.0f;
    auto loader = std::make_shared<CDAsynchBufferLoader>(loadRequests, this);
    // The lambda's shared_ptr keeps the loader alive until main() returns. Finished threads stay
    // in loaders_ until the destructor joins them.
    loaders_.emplace_back([loader]() { loader->main(); });
}

// Empties a slot for reuse: frees sources from the buffer, deletes it and generates a new name in
// its place, so an unloaded slot is ready for alBufferData.
bool CDSoundEngine::unloadBuffer(int soundId) {
    if (soundId < 0 || soundId >= bufferTotal_) return false;
    _bufferInfo& info = _buffers[soundId];
    // An attached buffer cannot be deleted, so each source recorded as holding it is stopped and
    // detached first. attachedBufferId is cleared only if the detach worked.
    for (int i = 0; i < sourceTotal_; ++i) {
        if (_sources[i].attachedBufferId != info.bufferId) continue;
        alSourceStop(_sources[i].sourceId);
        alSourcei(_sources[i].sourceId, AL_BUFFER, 0);
        lastErrorCode_ = alGetError();
        if (lastErrorCode_ == AL_NO_ERROR) _sources[i].attachedBufferId = 0;
    }
    alDeleteBuffers(1, &info.bufferId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        info.bufferState = bufferFailed;
        return false;
    }
    alGenBuffers(1, &info.bufferId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        info.bufferState = bufferFailed;
        return false;
    }
    info.bufferState = bufferEmpty;
    return true;
}

// Appends slots and generates names for the new ones only, so loaded sounds keep theirs. If memory
// runs out, bufferTotal_ is unchanged and the old table remains usable.
bool CDSoundEngine::_resizeBuffers(int increment) {
    if (increment <= 0) return false;
    const int first = bufferTotal_;
    try {
        _buffers.resize(size_t(bufferTotal_) + increment);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bufferTotal_ += increment;
    _generateBuffers(first, bufferTotal_ - 1);
    return true;
}

// Both indexes are inclusive. A slot whose name could not be generated becomes bufferFailed while
// the loop carries on with the rest.
void CDSoundEngine::_generateBuffers(int startIndex, int endIndex) {
    if (_buffers.empty() || !context_) return;
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        alGenBuffers(1, &_buffers[i].bufferId);
        _buffers[i].bufferData = nullptr;
        _buffers[i].bufferState = alGetError() == AL_NO_ERROR ? bufferEmpty : bufferFailed;
    }
}

bool CDSoundEngine::validateBufferId(int soundId) const {
    return soundId >= 0 && soundId < bufferTotal_ && _buffers[soundId].bufferState == bufferLoaded;
}

// Bytes divided by rate, times the inverse of the bytes per frame. 176400 bytes of 16-bit stereo
// at 44100 Hz give 4 * 0.25 = 1 second. Returns -1 for a sound that is not loaded and 0 for a
// format not listed.
float CDSoundEngine::bufferDurationInSeconds(int soundId) const {
    if (!validateBufferId(soundId)) return -1.0f;
    const _bufferInfo& info = _buffers[soundId];
    float factor = 0.0f;
    switch (info.format) {
        case kCDFormatMono8: factor = 1.0f; break;
        case kCDFormatMono16:
        case kCDFormatStereo8: factor = 0.5f; break;
        case kCDFormatStereo16: factor = 0.25f; break;
        default: factor = 0.0f; break;
    }
    return static_cast<float>(info.sizeInBytes) / static_cast<float>(info.frequencyInHertz) * factor;
}

int CDSoundEngine::bufferSizeInBytes(int soundId) const {
    return validateBufferId(soundId) ? _buffers[soundId].sizeInBytes : -1;
}

int CDSoundEngine::bufferFrequencyInHertz(int soundId) const {
    return validateBufferId(soundId) ? _buffers[soundId].frequencyInHertz : -1;
}

// ---- gain, mute, enable ----

float CDSoundEngine::masterGain() const {
    if (mute_) return _preMuteGain;
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// While muted the new gain is only remembered and takes effect on unmuting, so a fade of the
// master gain does not break the mute.
void CDSoundEngine::setMasterGain(float gain) {
    if (mute_) {
        _preMuteGain = gain;
    } else {
        alListenerf(AL_GAIN, gain);
    }
}

void CDSoundEngine::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (muteValue) {
        // Must be read before mute_ is set, since masterGain() returns the old _preMuteGain once
        // muted. Example: gain 0.8 is saved, setMasterGain(0.5) during the mute replaces it, and
        // unmuting applies 0.5.
        _preMuteGain = masterGain();
        alListenerf(AL_GAIN, 0.0f);
        mute_ = true;
    } else {
        mute_ = false;
        alListenerf(AL_GAIN, _preMuteGain);
    }
}

void CDSoundEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    // Stopped sounds are not restarted when the engine is enabled again.
    if (!enabled_) stopAllSounds();
}

// ---- playing ----

bool CDSoundEngine::isSourcePlaying(unsigned int sourceId) const {
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    alGetError();
    return state == AL_PLAYING;
}

// Searches round robin from searchStart for an unlocked slot and returns its source index. In an
// interruptible group the first unlocked source is taken even if it is playing; a nonInterruptible
// group also skips playing ones. Failure returns soundIdNoSource cast to int, far above any index
// below CD_MAX_SOURCES.
int CDSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return static_cast<int>(soundIdNoSource);
    _sourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.sourceCount < 1) return static_cast<int>(soundIdNoSource);  // a device that granted no source
    int candidate = -1;
    group.searchCursor = group.searchStart;
    while (true) {
        int slot = group.slots[group.searchCursor];
        if ((slot & 1) == 0) {
            candidate = slot >> 1;
            if (!group.nonInterruptible || !isSourcePlaying(_sources[candidate].sourceId)) {
                // The next search begins after the chosen slot, so voices are reused in turn. In a
                // group of 3, choosing slot 2 sets searchStart to 3, which is wrapped to 0 after
                // the loop.
                group.searchStart = group.searchCursor + 1;
                break;
            }
            candidate = -1;
        }
        ++group.searchCursor;
        if (group.searchCursor >= group.sourceCount) group.searchCursor = 0;
        // Back at the start means that each slot was tried once and none was free.
        if (group.searchCursor == group.searchStart) break;
    }
    if (group.searchStart >= group.sourceCount) group.searchStart = 0;
    return candidate >= 0 ? candidate : static_cast<int>(soundIdNoSource);
}

// The returned id names the source, not this one play: once the source is reused, stopSound() with
// an old id acts on the newer sound.
unsigned int CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                      bool loop) {
    if (!enabled_ || !functioning_) return soundIdMuted;
    if (soundId < 0 || soundId >= bufferTotal_ || _buffers[soundId].bufferState != bufferLoaded) {
        return soundIdMuted;
    }
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return soundIdNoSource;
    // A set flag silences the group, so this refuses when enabled is true.
    if (_sourceGroups[sourceGroupId].enabled) return soundIdMuted;

    int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == static_cast<int>(soundIdNoSource)) return soundIdNoSource;

    ALuint source = _sources[sourceIndex].sourceId;
    ALuint buffer = _buffers[soundId].bufferId;
    alGetError();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // The search may hand over a playing source, and OpenAL does not accept a new buffer on one.
    if (state == AL_PLAYING) alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan is the source's x position. OpenAL does not spatialise multi-channel buffers, so it has
    // no effect on stereo sounds.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Clears errors from the settings above, so a rejected pitch or gain does not make the play
    // itself count as failed.
    alGetError();
    alSourcePlay(source);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
        // Recorded so that unloadBuffer() can find the sources it must detach.
        _sources[sourceIndex].attachedBufferId = buffer;
        return source;
    }
    postBadContextIfLost();
    return soundIdNoSource;
}

void CDSoundEngine::stopSound(unsigned int sourceId) {
    if (!functioning_) return;
    alSourceStop(sourceId);
    alGetError();
}

void CDSoundEngine::pauseSound(unsigned int sourceId) {
    if (!functioning_) return;
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(unsigned int sourceId) {
    if (!functioning_) return;
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only paused sources are continued, because alSourcePlay would start a stopped one from the
    // beginning. resumeAllSounds() depends on this check.
    if (state == AL_PAUSED) alSourcePlay(sourceId);
    alGetError();
}

// Needs no functioning_ check: without a device sourceTotal_ is 0 and the loop does nothing.
void CDSoundEngine::stopAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) alSourceStop(_sources[i].sourceId);
    alGetError();
}

void CDSoundEngine::pauseAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) pauseSound(_sources[i].sourceId);
    alGetError();
}

// Also continues sounds that were paused one by one through pauseSound().
void CDSoundEngine::resumeAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) resumeSound(_sources[i].sourceId);
    alGetError();
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!functioning_ || sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    // The shift drops the lock bit, so sources held by a CDSoundSource are stopped as well.
    for (int slot : _sourceGroups[sourceGroupId].slots) alSourceStop(_sources[slot >> 1].sourceId);
    alGetError();
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

// Passing true silences the group: its sources stop and playSound() answers soundIdMuted. Passing
// false lets it play again. Sources held by a CDSoundSource can still be started through that
// object.
void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    _sourceGroups[sourceGroupId].enabled = enabledValue;
    if (enabledValue) stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return false;
    return _sourceGroups[sourceGroupId].enabled;
}

// ---- sound sources ----

std::shared_ptr<CDSoundSource> CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!functioning_) return nullptr;
    int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == static_cast<int>(soundIdNoSource)) return nullptr;
    auto result = std::make_shared<CDSoundSource>(_sources[sourceIndex].sourceId, sourceIndex, this);
    // Registering and locking come before the attach because the object's destructor undoes both,
    // which makes the early return below enough to clean up.
    soundSources_.insert(result.get());
    _lockSource(sourceIndex, true);
    if (!_soundSourceAttachToBuffer(result.get(), soundId)) return nullptr;  // unlocks on release
    // The source still carries the settings of its last use, so they are reset to neutral values.
    result->setPitch(1.0f);
    result->setPan(0.0f);
    result->setGain(1.0f);
    result->setLooping(false);
    return result;
}

bool CDSoundEngine::_soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId) {
    if (soundId < 0 || soundId >= bufferTotal_) return false;
    ALuint source = soundSource->sourceId();
    ALuint buffer = _buffers[soundId].bufferId;
    if (isSourcePlaying(source)) alSourceStop(source);
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) return false;
    _sources[soundSource->sourceIndex()].attachedBufferId = buffer;
    soundSource->_setSoundIdFromEngine(soundId);
    return true;
}

// Called from the CDSoundSource destructor; afterwards the group search can pick the source again.
void CDSoundEngine::_soundSourcePreRelease(CDSoundSource* soundSource) {
    soundSources_.erase(soundSource);
    _lockSource(soundSource->sourceIndex(), false);
}

// Sets or clears bit 0 of the slot: source 5 is 10 when free and 11 when locked. A source is in at
// most one slot, so the first match ends the search, and one outside the groups is ignored.
void CDSoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (_sourceGroup& group : _sourceGroups) {
        for (int& slot : group.slots) {
            if ((slot >> 1) != sourceIndex) continue;
            slot = lock ? (slot | 1) : (slot & ~1);
            return;
        }
    }
}

// The context was made with float stereo, so out must have room for 2 * frames floats: 512 frames
// need 1024. When it returns false, out is untouched.
bool CDSoundEngine::renderSamples(float* out, int frames) {
    if (!loopback_ || !device_ || frames <= 0) return false;
    alcRenderSamplesSOFT(static_cast<ALCdevice*>(device_), out, frames);
    return true;
}

}  // namespace MarmotAudio
