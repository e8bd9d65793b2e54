/*
 * Owns the one audio manager, which ties together the audio session, the OpenAL effect engine and
 * two long-audio channels, the first of them for background music. The instance is built on first
 * use, on the caller's thread or on a background one, under a class-wide lock. The mode picks the
 * session category and whether music may play, and playing, resuming and returning to the
 * foreground all consult that choice. Interruptions detach and restore the OpenAL context, while
 * resigning and becoming active stop and restart the channels. The engine must exist before the
 * music output is set up and must outlast the players.
 */
#include "MarmotAudio/CDAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>
#include <thread>

#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/platform/AudioPlayer.h"
#include "MarmotAudio/platform/NotificationCenter.h"

namespace MarmotAudio {

namespace {

// Recursive because initAsynchronously() calls configure() with the lock already held.
std::recursive_mutex& classLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The manager instance and the thread of an asynchronous creation; the thread is
// joined before the manager goes and at process exit.
struct ManagerStatics {
    std::unique_ptr<CDAudioManager> instance;
    bool configured = false;
    int configuredMode = modeMusicUnlessOtherAudio;
    int state = managerUninitialised;
    std::thread initialiser;
    ManagerStatics() {
        // Built first, so the services the manager uses outlive this holder.
        platform::AudioSession::sharedInstance();
        platform::NotificationCenter::defaultCenter();
    }
    ~ManagerStatics() {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (initialiser.joinable()) initialiser.join();
        // At process exit the system takes the device back; tearing OpenAL down
        // while it unloads itself is not safe. end() is the orderly way.
        instance.release();
    }
};

ManagerStatics& statics() {
    static ManagerStatics s;
    return s;
}

const char* const kWillResignActive = "UIApplicationWillResignActiveNotification";
const char* const kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
const char* const kWillTerminate = "UIApplicationWillTerminateNotification";

}  // namespace

// ---- class operations ----

CDAudioManager* CDAudioManager::sharedManager() {
    // Held through the whole construction, so a caller that arrives while the background thread is
    // building the manager waits and then gets that same instance.
    std::lock_guard<std::recursive_mutex> lock(classLock());
    ManagerStatics& s = statics();
    if (!s.instance) {
        if (!s.configured) s.configuredMode = modeMusicUnlessOtherAudio;
        s.instance.reset(new CDAudioManager(s.configuredMode));
        s.state = managerInitialised;
        platform::NotificationCenter::defaultCenter()->postNotification("kCDN_AudioManagerInitialised");
    }
    return s.instance.get();
}

int CDAudioManager::sharedManagerState() { return statics().state; }

void CDAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    ManagerStatics& s = statics();
    // Only the first request starts a thread; once creation is under way or done, the mode passed
    // here is ignored.
    if (s.state != managerUninitialised) return;
    s.state = managerInitialising;
    // The mode is stored before the thread starts, because sharedManager() reads it when it builds
    // the instance.
    configure(mode);
    if (s.initialiser.joinable()) s.initialiser.join();
    s.initialiser = std::thread([]() { CDAudioManager::sharedManager(); });
}

void CDAudioManager::configure(int mode) {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    statics().configuredMode = mode;
    statics().configured = true;
}

void CDAudioManager::end() {
    ManagerStatics& s = statics();
    // Joined before the lock is taken: the thread needs that lock inside sharedManager(), so
    // waiting for it with the lock held would deadlock. The id check keeps the thread from joining
    // itself.
    if (s.initialiser.joinable() && s.initialiser.get_id() != std::this_thread::get_id()) s.initialiser.join();
    std::unique_ptr<CDAudioManager> old;
    {
        std::lock_guard<std::recursive_mutex> lock(classLock());
        // The instance is only detached under the lock; its destructor runs after the lock is
        // released.
        old = std::move(s.instance);
    }
    old.reset();
}

// ---- creation and release ----

CDAudioManager::CDAudioManager(int mode) {
    platform::AudioSession::sharedInstance()->setDelegate(this);
    _mode = mode;
    backgroundMusicCompletionListener_ = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    _audioSessionActive = false;
    enabled_ = true;
    // Sets the session category before the engine is created.
    setMode(_mode);
    soundEngine_ = std::make_shared<CDSoundEngine>();
    // Music mixes on the effect engine's device, in a context of its own.
    platform::AudioPlayer::setOutputDevice(soundEngine_->openALDevice(), soundEngine_->contextAttributes());
    for (int i = 0; i < 2; ++i) {
        auto channel = std::make_shared<CDLongAudioSource>();
        // Channel 0 is the music channel. It alone gets the manager as delegate below, so the
        // completion listener hears of that channel and not of channel 1.
        channel->setBackgroundMusic(i == 0);
        audioSourceChannels_.push_back(channel);
    }
    backgroundMusic_ = audioSourceChannels_[0].get();
    backgroundMusic_->setDelegate(this);
    // The callback captures this, so the destructor has to remove the observer.
    platform::NotificationCenter::defaultCenter()->addObserver(this, "kCDN_BadAlContext",
                                                               [this]() { badAlContextHandler(); });
}

CDAudioManager::~CDAudioManager() {
    stopBackgroundMusic();
    // The players play on the engine's device: they go before it closes.
    for (auto& channel : audioSourceChannels_) {
        // Cleared first so that releasing the player cannot call back into a manager being
        // destroyed.
        channel->setDelegate(nullptr);
        channel->_releasePlayer();
    }
    platform::AudioPlayer::releaseOutput();
    soundEngine_.reset();
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    audioSessionSetActive(false);
    // Another manager may have registered itself as delegate by now; its registration is left
    // alone.
    if (platform::AudioSession::sharedInstance()->delegate() == this) {
        platform::AudioSession::sharedInstance()->setDelegate(nullptr);
    }
    audioSourceChannels_.clear();
    backgroundMusic_ = nullptr;
}

// ---- audio session ----

bool CDAudioManager::audioSessionSetActive(bool active) {
    // The flag changes only on success, so after a refusal it still holds the last state that was
    // accepted.
    if (!platform::AudioSession::sharedInstance()->setActive(active)) return false;
    _audioSessionActive = active;
    return true;
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category) {
    return platform::AudioSession::sharedInstance()->setCategory(category);
}

bool CDAudioManager::isOtherAudioPlaying() {
    unsigned int isPlaying = 0;
    isPlaying = platform::AudioSession::sharedInstance()->otherAudioIsPlaying();
    return isPlaying != 0;
}

bool CDAudioManager::isDeviceMuted() {
    const std::string& route = platform::AudioSession::sharedInstance()->audioRoute();
    return route.empty();
}

// Also called on each return to the foreground, so modeMusicUnlessOtherAudio is decided afresh
// there. If other audio is playing at that moment, the category becomes ambient and music is held
// back; if not, it becomes solo ambient and music is allowed. Unknown modes are treated the same
// way.
void CDAudioManager::setMode(int mode) {
    _mode = mode;
    const char* category;
    switch (mode) {
        case modeEffectsOnly:
            category = platform::AudioSession::CategoryAmbient;
            willPlayBackgroundMusic_ = false;
            break;
        case modeEffectsAndMusic:
            category = platform::AudioSession::CategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
            break;
        case modeMediaPlayback:
            category = platform::AudioSession::CategoryPlayback;
            willPlayBackgroundMusic_ = true;
            break;
        case modePlayAndRecord:
            category = platform::AudioSession::CategoryPlayAndRecord;
            willPlayBackgroundMusic_ = true;
            break;
        case modeMusicUnlessOtherAudio:
        default:
            if (isOtherAudioPlaying()) {
                category = platform::AudioSession::CategoryAmbient;
                willPlayBackgroundMusic_ = false;
            } else {
                category = platform::AudioSession::CategorySoloAmbient;
                willPlayBackgroundMusic_ = true;
            }
            break;
    }
    _audioSessionCategory = category;
    audioSessionSetCategory(_audioSessionCategory);
}

void CDAudioManager::badAlContextHandler() {
    // Acts only during an interruption and only if the engine's context is not the current one;
    // otherwise the notification is ignored.
    if (_interrupted && alcGetCurrentContext() != soundEngine_->openALContext()) audioSessionResumed();
}

void CDAudioManager::audioSessionInterrupted() {
    // Repeated interruptions collapse into one, matched by a single audioSessionResumed().
    if (_interrupted) return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext() != nullptr) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void CDAudioManager::audioSessionResumed() {
    if (!_interrupted) return;
    _interrupted = false;
    bool activated = audioSessionSetActive(true);
    // Up to eleven attempts in all: the one above and ten more, each after sleepFor(0.5). The
    // calling thread is held meanwhile.
    for (int retries = 0; !activated && retries < 10; ++retries) {
        platform::AudioSession::sharedInstance()->sleepFor(0.5);
        activated = audioSessionSetActive(true);
    }
    // Done whether or not activation succeeded, but only if no context is current, so one that is
    // already bound is not replaced.
    if (alcGetCurrentContext() == nullptr && soundEngine_->openALContext()) {
        alcMakeContextCurrent(static_cast<ALCcontext*>(soundEngine_->openALContext()));
        alGetError();
    }
}

// ---- channels ----

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel) {
    // An index other than 0 or 1 gives null. The pointer is borrowed from the manager;
    // channelShared() gives shared ownership instead.
    if (channel < 0 || channel >= static_cast<int>(audioSourceChannels_.size())) return nullptr;
    return audioSourceChannels_[channel].get();
}

std::shared_ptr<CDLongAudioSource> CDAudioManager::channelShared(int channel) {
    if (channel < 0 || channel >= static_cast<int>(audioSourceChannels_.size())) return nullptr;
    return audioSourceChannels_[channel];
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(filePath);
    return source;
}

bool CDAudioManager::isBackgroundMusicPlaying() { return backgroundMusic_->isPlaying(); }

void CDAudioManager::setMute(bool muteValue) {
    // The engine and both channels are told only when the value changes.
    if (muteValue == _mute) return;
    _mute = muteValue;
    soundEngine_->setMute(muteValue);
    for (auto& channel : audioSourceChannels_) channel->setMute(muteValue);
}

void CDAudioManager::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    soundEngine_->setEnabled(enabledValue);
    for (auto& channel : audioSourceChannels_) channel->setEnabled(enabledValue);
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath) { backgroundMusic_->load(filePath); }

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    // The file is loaded even when music may not start, as in effects-only mode or while muted.
    backgroundMusic_->load(filePath);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    if (willPlayBackgroundMusic_ && !_mute) backgroundMusic_->play();
}

void CDAudioManager::stopBackgroundMusic() { backgroundMusic_->stop(); }

void CDAudioManager::pauseBackgroundMusic() { backgroundMusic_->pause(); }

void CDAudioManager::rewindBackgroundMusic() { backgroundMusic_->rewind(); }

void CDAudioManager::resumeBackgroundMusic() {
    if (!willPlayBackgroundMusic_ || _mute) return;
    // Only a paused track continues; one that is not paused is not started from here.
    if (backgroundMusic_->paused()) backgroundMusic_->resume();
}

void CDAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener) {
    backgroundMusicCompletionListener_ = std::move(listener);
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) {
    if (backgroundMusicCompletionListener_) backgroundMusicCompletionListener_();
}

// ---- application state ----

void CDAudioManager::setResignBehavior(int resignBehavior, bool autoHandle) {
    // Observers are registered at most once. Later calls change just the behaviour, and passing
    // false for autoHandle does not remove them.
    if (!_isObservingAppEvents && autoHandle) {
        auto* center = platform::NotificationCenter::defaultCenter();
        center->addObserver(this, kWillResignActive, [this]() { applicationWillResignActive(); });
        center->addObserver(this, kDidBecomeActive, [this]() { applicationDidBecomeActive(); });
        center->addObserver(this, kWillTerminate, [this]() { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = resignBehavior;
}

void CDAudioManager::applicationWillResignActive() {
    _resigned = true;
    // Replaced by the mode's own category when setMode() runs on return.
    audioSessionSetCategory(platform::AudioSession::CategoryAmbient);
    switch (_resignBehavior) {
        case resignStopAndResume:
            for (auto& channel : audioSourceChannels_) {
                if (channel->isPlaying()) {
                    channel->setSystemPaused(true);
                    // The position is read before stop(). A channel without a player records 0.
                    channel->setSystemPauseLocation(
                        channel->audioSourcePlayer() ? channel->audioSourcePlayer()->currentTime() : 0.0);
                    channel->stop();
                } else {
                    // Clears any older mark, so a channel that was silent on resigning is not
                    // started on return.
                    channel->setSystemPaused(false);
                    channel->stop();
                }
            }
            break;
        case resignStopAll:
            for (auto& channel : audioSourceChannels_) channel->stop();
            break;
        default:
            break;
    }
}

void CDAudioManager::applicationDidBecomeActive() {
    // Becoming active without an earlier resign, as can happen at launch, changes nothing.
    if (!_resigned) return;
    _resigned = false;
    // Must come before the test below, since it recalculates willPlayBackgroundMusic_: if another
    // application has started audio in the meantime, modeMusicUnlessOtherAudio leaves the channels
    // stopped.
    setMode(_mode);
    if (_resignBehavior == resignStopAndResume && willPlayBackgroundMusic_) {
        for (auto& channel : audioSourceChannels_) {
            if (channel->systemPaused()) {
                // The system-paused mark is still set while resume() runs and is cleared
                // afterwards.
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
}

void CDAudioManager::applicationWillTerminate() { stopBackgroundMusic(); }

// Gives both channels their regular update; dt plays no part.
void CDAudioManager::update(float dt) {
    for (auto& channel : audioSourceChannels_) channel->update();
}

}  // namespace MarmotAudio
