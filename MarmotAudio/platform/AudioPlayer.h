#pragma once
// Stand-in for the system's music file player on Linux: one player per file, which
// decodes the file a slice at a time and streams the slices into OpenAL. Players mix
// in their own OpenAL context, so the effect engine's listener gain never reaches
// the music. Nothing runs in the background: update() (called every frame through
// the audio manager) queues the next slices and notices the end of the file.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace MarmotAudio {
namespace platform {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) {}
    virtual void audioPlayerBeginInterruption(AudioPlayer* player) {}
    virtual void audioPlayerEndInterruption(AudioPlayer* player) {}
};

class AudioPlayer {
public:
    // Frames per streamed slice and slices kept queued: about 1.5 s at 44.1 kHz, so a
    // long frame (an effect decoded on first use) does not starve the music.
    static const int kSliceFrames = 16384;
    static const int kSliceCount = 4;

    // Opens `path` for playing; null, with the reason in `error`, when it cannot be read.
    static std::unique_ptr<AudioPlayer> create(const std::string& path, std::string* error);
    ~AudioPlayer();

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    bool prepareToPlay();
    bool play();
    void pause();
    // Stops and drops the queued audio; the position is kept, as pausing would.
    void stop();
    bool isPlaying() const { return playing_; }

    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    // -1 plays forever, 0 once, n plays n + 1 times.
    int64_t numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int64_t loops);

    void setDelegate(AudioPlayerDelegate* delegate) { delegate_ = delegate; }
    AudioPlayerDelegate* delegate() const { return delegate_; }
    const std::string& path() const { return path_; }
    int sampleRate() const;
    int channels() const;

    // Queues decoded slices in place of played ones; reports the end of playing.
    void update();

    // From the audio session.
    void notifyBeginInterruption();
    void notifyEndInterruption();

    // Players mix on this OpenAL device (the effect engine's), in a context of their
    // own made with the given zero-terminated attribute list (may be null).
    static void setOutputDevice(void* alcDevice, const int* attributes);
    // Drops the players' context (and the device when the players opened it).
    static void releaseOutput();

private:
    AudioPlayer() = default;
    struct Slice {
        unsigned int buffer;
        int64_t start;  // frame counter of its first frame, counted across loops
        int frames;
    };
    struct Decoder;

    void flushQueue();
    bool queueSlice(unsigned int buffer);
    int64_t framePosition() const;

    std::string path_;
    std::unique_ptr<Decoder> decoder_;
    unsigned int source_ = 0;
    unsigned int buffers_[kSliceCount] = {};
    std::vector<unsigned int> freeBuffers_;
    std::deque<Slice> queued_;
    std::vector<short> scratch_;
    int64_t decodeCounter_ = 0;  // frame counter of the next decoded frame
    int64_t restFrame_ = 0;      // file position while nothing is queued
    int64_t loops_ = 0;
    int64_t loopsDone_ = 0;
    bool dataEnded_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    float volume_ = 1.0f;
    AudioPlayerDelegate* delegate_ = nullptr;
};

}  // namespace platform
}  // namespace MarmotAudio
