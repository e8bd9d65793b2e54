/*
 * Holds the process-wide audio session state and passes interruptions on to the session delegate
 * and the registered players. Players add themselves when created and remove themselves when
 * destroyed; the list does not own them. Activation and category failures can be scripted, as can
 * the waiting between retries.
 */
#include "MarmotAudio/platform/AudioSession.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "MarmotAudio/platform/AudioPlayer.h"

namespace MarmotAudio {
namespace platform {

const char* const AudioSession::CategoryAmbient = "ambient";
const char* const AudioSession::CategorySoloAmbient = "soloAmbient";
const char* const AudioSession::CategoryPlayback = "playback";
const char* const AudioSession::CategoryPlayAndRecord = "playAndRecord";

AudioSession* AudioSession::sharedInstance() {
    static AudioSession session;
    return &session;
}

AudioSession::AudioSession() { reset(); }

// players_ is left alone, because players that are still alive must stay registered.
void AudioSession::reset() {
    category_ = CategorySoloAmbient;
    active_ = false;
    otherAudioPlaying_ = false;
    route_ = "Speaker";
    delegate_ = nullptr;
    failingActivations_ = 0;
    failCategory_ = false;
    activationAttempts_ = 0;
    sleep_ = nullptr;
}

bool AudioSession::setCategory(const std::string& category) {
    if (failCategory_) return false;
    category_ = category;
    return true;
}

// Every call counts as an attempt, including failed ones and deactivations. After
// failNextActivations(2), two activations return false and leave active_ as it was, and the third
// succeeds; deactivating never fails.
bool AudioSession::setActive(bool active) {
    ++activationAttempts_;
    if (active && failingActivations_ > 0) {
        --failingActivations_;
        return false;
    }
    active_ = active;
    return true;
}

void AudioSession::sleepFor(double seconds) {
    if (sleep_) {
        sleep_(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void AudioSession::beginInterruption() {
    if (delegate_) delegate_->beginInterruption();
    std::vector<AudioPlayer*> players = players_;
    for (AudioPlayer* p : players) p->notifyBeginInterruption();
}

void AudioSession::endInterruption() {
    if (delegate_) delegate_->endInterruption();
    // Copied after the delegate has run, so players it creates are included, while callbacks can
    // change players_ without disturbing the loop.
    std::vector<AudioPlayer*> players = players_;
    for (AudioPlayer* p : players) {
        // An earlier callback may have destroyed this player, so its pointer is used only while it
        // is still registered.
        if (std::find(players_.begin(), players_.end(), p) != players_.end()) p->notifyEndInterruption();
    }
}

void AudioSession::registerPlayer(AudioPlayer* player) { players_.push_back(player); }

void AudioSession::unregisterPlayer(AudioPlayer* player) {
    // Removing a player that was never registered does nothing, which happens when create() gives
    // up early and the destructor runs.
    players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
}

}  // namespace platform
}  // namespace MarmotAudio
