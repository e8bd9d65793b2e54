#pragma once
// Short sounds decoded whole into OpenAL buffers and played on up to 32 sources,
// which are divided into groups searched round robin for a free voice.

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MarmotAudio/CDAudioInterruptProtocol.h"
#include "MarmotAudio/CDBufferLoadRequest.h"

namespace MarmotAudio {

class CDSoundSource;

// Effect ids that mean nothing plays.
const unsigned int soundIdMuted = 0x0FEEDBAB;     // not loadable, disabled, not working, group silenced
const unsigned int soundIdNoSource = 0x0FEEDFAC;  // no free source, or it would not start

enum CDBufferState { bufferEmpty = 0, bufferLoaded = 1, bufferFailed = 2 };

struct _bufferInfo {
    unsigned int bufferId = 0;
    int bufferState = bufferEmpty;
    void* bufferData = nullptr;
    int format = 0;
    int sizeInBytes = 0;
    int frequencyInHertz = 0;
};

struct _sourceInfo {
    bool usable = false;
    unsigned int sourceId = 0;
    unsigned int attachedBufferId = 0;
};

struct _sourceGroup {
    int searchStart = 0;
    int searchCursor = 0;
    int sourceCount = 0;
    bool enabled = false;  // set: the group refuses to play
    bool nonInterruptible = false;
    std::vector<int> slots;  // source index << 1, bit 0 set while a sound source holds it
};

class CDSoundEngine : public CDAudioInterruptProtocol {
public:
    static const int CD_MAX_SOURCES = 32;
    static const int CD_BUFFERS_START = 64;
    static const int CD_BUFFERS_INCREMENT = 16;

    // Mixer rate for engines created afterwards.
    static void setMixerSampleRate(float sampleRate);
    // Engines created afterwards mix into a loopback device (float stereo at the mixer
    // rate) that renderSamples() reads, instead of the default output device.
    static void setLoopbackRendering(bool loopback);
    static bool loopbackRendering();
    // Output device for engines created afterwards; empty: the system's default.
    static void setDeviceName(const std::string& name);

    CDSoundEngine();
    ~CDSoundEngine() override;
    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    void defineSourceGroups(const int* sourceGroupDefinitions, int total);
    void defineSourceGroups(const std::vector<int>& sourceGroupDefinitions);
    bool _redefineSourceGroups(const int* definitions, int total);
    bool _setUpSourceGroups(const int* definitions, int total);
    void _freeSourceGroups();
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, const void* soundData, int format, int size, int freq);
    void loadBuffersAsynchronously(const std::vector<CDBufferLoadRequest>& loadRequests);
    bool unloadBuffer(int soundId);
    bool _resizeBuffers(int increment);
    void _generateBuffers(int startIndex, int endIndex);
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;
    int bufferTotal() const { return bufferTotal_; }

    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    unsigned int playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(unsigned int sourceId);
    void pauseSound(unsigned int sourceId);
    void resumeSound(unsigned int sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    void setSourceGroupEnabled(int sourceGroupId, bool enabledValue);
    bool sourceGroupEnabled(int sourceGroupId) const;

    std::shared_ptr<CDSoundSource> soundSourceForSound(int soundId, int sourceGroupId);
    bool _soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId);
    void _soundSourcePreRelease(CDSoundSource* soundSource);
    void _lockSource(int sourceIndex, bool lock);
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    void _dumpSourceGroupsInfo() {}

    void* openALContext() const { return context_; }
    void* openALDevice() const { return device_; }
    // Zero-terminated attribute list the context was made with (null: none).
    const int* contextAttributes() const { return attributes_.empty() ? nullptr : attributes_.data(); }

    int lastErrorCode() const { return lastErrorCode_; }
    bool functioning() const { return functioning_; }
    float asynchLoadProgress() const { return asynchLoadProgress_; }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_ = progress; }
    bool getGainWorks() const { return getGainWorks_; }
    int sourceTotal() const { return sourceTotal_; }

    // Mixes `frames` stereo frames of float samples into `out`; loopback engines only.
    bool renderSamples(float* out, int frames);

    // Read access to the tables, for diagnostics and tests.
    const _sourceInfo& sourceInfo(int index) const { return _sources[index]; }
    const _sourceGroup& sourceGroup(int groupId) const { return _sourceGroups[groupId]; }
    const _bufferInfo& bufferInfo(int soundId) const { return _buffers[soundId]; }
    bool isSourcePlaying(unsigned int sourceId) const;

private:
    bool _initOpenAL();
    void _generateSources();
    void _testGetGain();

    std::vector<_bufferInfo> _buffers;
    std::vector<_sourceInfo> _sources;
    std::vector<_sourceGroup> _sourceGroups;
    void* context_ = nullptr;
    void* device_ = nullptr;
    std::vector<int> attributes_;
    float _preMuteGain = 1.0f;
    std::mutex _mutexBufferLoad;
    std::mutex asynchLoadMutex_;
    std::vector<std::thread> loaders_;
    std::set<CDSoundSource*> soundSources_;
    bool mute_ = false;
    bool enabled_ = false;
    int lastErrorCode_ = 0;
    bool functioning_ = false;
    std::atomic<float> asynchLoadProgress_{0.0f};
    bool getGainWorks_ = false;
    int sourceTotal_ = 0;
    int bufferTotal_ = 0;
    bool loopback_ = false;
};

}  // namespace MarmotAudio
