#pragma once
// Stand-in for the system audio session on Linux: one process-wide object with a
// category, an active flag, the "othr" (other audio playing) and "rout" (current
// route) properties and interruption callbacks. Linux has no such arbiter, so the
// states are kept here and the platform (or a test) drives the changes.

#include <functional>
#include <string>
#include <vector>

namespace MarmotAudio {
namespace platform {

class AudioPlayer;

class AudioSessionDelegate {
public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() {}
    virtual void endInterruption() {}
};

class AudioSession {
public:
    static const char* const CategoryAmbient;
    static const char* const CategorySoloAmbient;
    static const char* const CategoryPlayback;
    static const char* const CategoryPlayAndRecord;

    static AudioSession* sharedInstance();

    bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }

    // The "othr" property: non-zero while another program's audio plays.
    unsigned int otherAudioIsPlaying() const { return otherAudioPlaying_ ? 1u : 0u; }
    // The "rout" property: the current route; empty when there is none.
    const std::string& audioRoute() const { return route_; }

    void setDelegate(AudioSessionDelegate* delegate) { delegate_ = delegate; }
    AudioSessionDelegate* delegate() const { return delegate_; }

    // Interruptions reach the session's delegate, then every live player.
    void beginInterruption();
    void endInterruption();

    // Platform side: what the desktop reports.
    void setOtherAudioPlaying(bool playing) { otherAudioPlaying_ = playing; }
    void setAudioRoute(const std::string& route) { route_ = route; }
    // The next `count` activations fail (a busy device).
    void failNextActivations(int count) { failingActivations_ = count; }
    void failCategoryChanges(bool fail) { failCategory_ = fail; }
    int activationAttempts() const { return activationAttempts_; }
    // Waits between activation retries go through here, so tests can script them.
    void setSleepHandler(std::function<void(double)> handler) { sleep_ = std::move(handler); }
    void sleepFor(double seconds);

    void registerPlayer(AudioPlayer* player);
    void unregisterPlayer(AudioPlayer* player);

    // Back to the state at process start.
    void reset();

private:
    AudioSession();

    std::string category_;
    bool active_ = false;
    bool otherAudioPlaying_ = false;
    std::string route_;
    AudioSessionDelegate* delegate_ = nullptr;
    int failingActivations_ = 0;
    bool failCategory_ = false;
    int activationAttempts_ = 0;
    std::function<void(double)> sleep_;
    std::vector<AudioPlayer*> players_;
};

}  // namespace platform
}  // namespace MarmotAudio
