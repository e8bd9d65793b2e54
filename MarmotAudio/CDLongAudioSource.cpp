/*
 * Runs one music channel on top of a platform file player. load() creates the player and hands it
 * the volume, loop count and mute state remembered here, so these can be set before any file is
 * loaded and carry over to the next one. The transport calls then act on the player and keep the
 * pause flags up to date, while the player's callbacks come back here and a finished file is
 * passed on to the delegate. The player may be null, so each use of the member checks it.
 */
#include "MarmotAudio/CDLongAudioSource.h"

#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDLongAudioSourceDelegate.h"
#include "MarmotAudio/CDUtilities.h"
#include "marmot/platform/MMCommon.h"

namespace MarmotAudio {

CDLongAudioSource::CDLongAudioSource() = default;

CDLongAudioSource::~CDLongAudioSource() = default;

void CDLongAudioSource::load(const std::string& filePath) {
    if (state_ != longSourceInitial && filePath == audioSourceFilePath_) {
        // Same file: start it over with the player there is.
        pause();
        // Has to follow pause(): rewinding clears the paused_ flag that pause() sets, so the
        // reloaded channel does not count as paused.
        rewind();
    } else {
        if (state_ != longSourceInitial) {
            audioSourceFilePath_.clear();
            // The old player goes before the new one is created, so the channel never holds two.
            audioSourcePlayer_.reset();
        }
        audioSourceFilePath_ = filePath;
        std::string path = CDUtilities::fullPathFromRelativePath(filePath);
        std::string error;
        audioSourcePlayer_ = platform::AudioPlayer::create(path, &error);
        if (audioSourcePlayer_) {
            audioSourcePlayer_->prepareToPlay();
            audioSourcePlayer_->setDelegate(this);
            // Runs before volume and loop count are applied below, so values the delegate sets on
            // the channel in this call still reach the player.
            if (delegate_) delegate_->cdAudioSourceFileDidChange(this);
        } else {
            marmot::MMLog("audio: cannot play music file \"%s\": %s", path.c_str(), error.c_str());
        }
    }
    if (audioSourcePlayer_) {
        // A muted channel stays silent whatever it loads.
        audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
        audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    }
    // Set even when no player could be created, so a loaded state does not prove that there is a
    // player.
    state_ = longSourceLoaded;
}

void CDLongAudioSource::play() {
    // A disabled channel ignores the call and keeps its pause flags.
    if (!enabled_) return;
    systemPaused_ = false;
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void CDLongAudioSource::stop() {
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->stop();
}

void CDLongAudioSource::pause() {
    paused_ = true;
    if (audioSourcePlayer_) audioSourcePlayer_->pause();
}

void CDLongAudioSource::rewind() {
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->setCurrentTime(0.0);
}

void CDLongAudioSource::resume() {
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}

bool CDLongAudioSource::isPlaying() const {
    if (state_ == longSourceInitial) return false;
    return audioSourcePlayer_ && audioSourcePlayer_->isPlaying();
}

// While muted, the new volume is only remembered. With setMute(true), setVolume(0.5) and
// setMute(false), the player stays at 0 until the last call sends it 0.5.
void CDLongAudioSource::setVolume(float newVolume) {
    volume_ = newVolume;
    if (state_ != longSourceInitial && !mute_ && audioSourcePlayer_) audioSourcePlayer_->setVolume(volume_);
}

void CDLongAudioSource::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (audioSourcePlayer_) audioSourcePlayer_->setVolume(muteValue ? 0.0f : volume_);
    mute_ = muteValue;
}

void CDLongAudioSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    if (!enabled_) {
        pause();
        rewind();
    }
}

void CDLongAudioSource::setNumberOfLoops(int64_t loopCount) {
    if (audioSourcePlayer_) audioSourcePlayer_->setNumberOfLoops(loopCount);
    numberOfLoops_ = loopCount;
}

void CDLongAudioSource::update() {
    if (audioSourcePlayer_) audioSourcePlayer_->update();
}

// Leaves the file path and state_ as they are; later transport calls find a null player and only
// update the flags.
void CDLongAudioSource::_releasePlayer() { audioSourcePlayer_.reset(); }

void CDLongAudioSource::audioPlayerDidFinishPlaying(platform::AudioPlayer* player, bool successfully) {
    if (delegate_) delegate_->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerBeginInterruption(platform::AudioPlayer* player) {}

// The background channel restarts only if the manager still wants its music; other channels
// restart unconditionally. sharedManager() creates the manager if there is none.
void CDLongAudioSource::audioPlayerEndInterruption(platform::AudioPlayer* player) {
    if (backgroundMusic_ && !CDAudioManager::sharedManager()->willPlayBackgroundMusic()) return;
    player->play();
}

}  // namespace MarmotAudio
