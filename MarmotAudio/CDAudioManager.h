/*
 * Declares the manager that joins sound effects, streamed music and the platform audio session
 * behind one object. Game code reaches it through sharedManager(), starts music through the
 * background calls or a numbered channel, and has to keep update() running so that the channels
 * get their data. Events come back through the base classes: a music channel reports a finished
 * file to cdAudioSourceDidFinishPlaying, and the session reports interruptions through
 * beginInterruption and endInterruption. The mute, enable, interrupted and resigned flags kept
 * here are the manager's own state, separate from the flags each CDLongAudioSource holds.
 */
#pragma once
// The audio engine's process-wide manager: owns the effect engine, plays streamed
// music on two channels (0 is the background music), picks the audio session's
// category from a mode and follows the session's interruptions.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MarmotAudio/CDAudioInterruptProtocol.h"
#include "MarmotAudio/CDLongAudioSourceDelegate.h"
#include "MarmotAudio/platform/AudioSession.h"

namespace MarmotAudio {

class CDLongAudioSource;
class CDSoundEngine;

enum tAudioManagerMode {
    modeEffectsOnly = 0,
    modeEffectsAndMusic = 1,
    modeMusicUnlessOtherAudio = 2,
    modeMediaPlayback = 3,
    modePlayAndRecord = 4,
};

enum tAudioManagerResignBehavior { resignDoNothing = 0, resignStopAndResume = 1, resignStopAll = 2 };

enum tAudioManagerState { managerUninitialised = 0, managerInitialising = 1, managerInitialised = 2 };

enum tAudioSourceChannel { audioSourceChannelBackground = 0, audioSourceChannelSecond = 1 };

class CDAudioManager : public CDLongAudioSourceDelegate,
                       public CDAudioInterruptProtocol,
                       public platform::AudioSessionDelegate {
public:
    // Creates the manager on first use (mode 2 unless one was configured).
    static CDAudioManager* sharedManager();
    static int sharedManagerState();
    // Creates the manager on a thread of its own; only from state 0.
    static void initAsynchronously(int mode);
    static void configure(int mode);
    // Releases the manager; a later sharedManager() builds a new one.
    static void end();

    explicit CDAudioManager(int mode);
    ~CDAudioManager() override;
    // CDLongAudioSource stores its delegate as a plain pointer, so a manager set as delegate has
    // to stay at one address. Deleting the copy operations also rules out moves.
    CDAudioManager(const CDAudioManager&) = delete;
    CDAudioManager& operator=(const CDAudioManager&) = delete;

    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();
    void setMode(int mode);
    int mode() const { return _mode; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool audioSessionActive() const { return _audioSessionActive; }

    void badAlContextHandler();
    CDLongAudioSource* audioSourceForChannel(int channel);
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);
    // Shares ownership of the channel, which a CDLongAudioSourceFader needs for its target. The
    // plain pointers returned by the neighbouring calls keep nothing alive.
    std::shared_ptr<CDLongAudioSource> channelShared(int channel);

    bool isBackgroundMusicPlaying();
    // Answers from the manager's own flag; a single channel can be muted while this is false.
    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    CDLongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    void setResignBehavior(int resignBehavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) override;
    // The session's two callbacks only forward, so the interruption handling has one entry point
    // for each direction.
    void beginInterruption() override { audioSessionInterrupted(); }
    void endInterruption() override { audioSessionResumed(); }
    void audioSessionInterrupted();
    void audioSessionResumed();

    CDSoundEngine* soundEngine() const { return soundEngine_.get(); }
    // A holder of this pointer keeps the effect engine alive even after the manager has let go of
    // it, whereas soundEngine() only lends it.
    std::shared_ptr<CDSoundEngine> soundEngineShared() const { return soundEngine_; }
    // CDLongAudioSource::audioPlayerEndInterruption reads this to decide whether the background
    // channel may start again after an interruption.
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }
    bool interrupted() const { return _interrupted; }
    bool resigned() const { return _resigned; }

    // Streams the music channels; the frame loop calls it every frame.
    void update(float dt);

private:
    std::shared_ptr<CDSoundEngine> soundEngine_;
    // Non-owning: it is valid only while a shared pointer elsewhere, such as one in
    // audioSourceChannels_, holds the channel.
    CDLongAudioSource* backgroundMusic_ = nullptr;
    std::vector<std::shared_ptr<CDLongAudioSource>> audioSourceChannels_;
    std::string _audioSessionCategory;
    int _mode = modeMusicUnlessOtherAudio;
    // Empty until a listener is set. Calling an empty std::function throws, so test it first.
    std::function<void()> backgroundMusicCompletionListener_;
    bool willPlayBackgroundMusic_ = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool enabled_ = true;
    bool _isObservingAppEvents = false;
    int _resignBehavior = resignDoNothing;
};

}  // namespace MarmotAudio
