/*
 * Decodes a file with libsndfile into 16-bit slices and keeps an OpenAL source fed with them. A
 * fixed set of buffers circulates: prepareToPlay() fills them, and update() takes back the played
 * ones, refills them through queueSlice() and detects the end. queued_ mirrors the source's queue
 * in order, and the playing position is worked out from its front slice; once the queue is
 * flushed, restFrame_ holds the position instead. Players share one device and context, set up on
 * demand by create(), and calls on a source run inside a ContextScope.
 */
#include "MarmotAudio/platform/AudioPlayer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "MarmotAudio/platform/AudioSession.h"
#include "marmot/platform/MMCommon.h"

namespace MarmotAudio {
namespace platform {

namespace {

// The device and context shared by the players. ownsDevice is set only for a device opened here,
// so one handed in through setOutputDevice() is never closed by releaseOutput().
struct Output {
    ALCdevice* device = nullptr;
    bool ownsDevice = false;
    ALCcontext* context = nullptr;
    std::vector<ALCint> attributes;
};

Output& output() {
    static Output out;
    return out;
}

using SetThreadContextFn = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
using GetThreadContextFn = ALCcontext*(ALC_APIENTRY*)(void);

// Makes the players' context current for this thread only while in scope, so the
// effect engine's current context is left as it is.
class ContextScope {
public:
    // The extension is looked up once. With both thread functions present only this thread's
    // context is switched; otherwise the process-wide current context is swapped. A null set_
    // tells the destructor which of the two to restore.
    explicit ContextScope(ALCcontext* context) {
        static SetThreadContextFn setFn = nullptr;
        static GetThreadContextFn getFn = nullptr;
        static bool looked = false;
        if (!looked) {
            looked = true;
            if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) {
                setFn = reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
                getFn = reinterpret_cast<GetThreadContextFn>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
            }
        }
        set_ = setFn;
        if (setFn && getFn) {
            previous_ = getFn();
            setFn(context);
        } else {
            set_ = nullptr;
            previous_ = alcGetCurrentContext();
            alcMakeContextCurrent(context);
        }
    }
    ~ContextScope() {
        if (set_) {
            set_(previous_);
        } else {
            alcMakeContextCurrent(previous_);
        }
    }

private:
    SetThreadContextFn set_ = nullptr;
    ALCcontext* previous_ = nullptr;
};

// Does its work on first need. If creating the context fails, the device stays in place, so the
// next attempt does not open it again.
bool ensureOutput() {
    Output& out = output();
    if (out.context) return true;
    if (!out.device) {
        out.device = alcOpenDevice(nullptr);
        if (!out.device) {
            marmot::MMLog("audio: no output device for music");
            return false;
        }
        out.ownsDevice = true;
    }
    out.context = alcCreateContext(out.device, out.attributes.empty() ? nullptr : out.attributes.data());
    if (!out.context) {
        marmot::MMLog("audio: cannot create the music context (error 0x%x)", alcGetError(out.device));
        return false;
    }
    return true;
}

}  // namespace

// Closes the file on destruction, which also covers the early returns in create().
struct AudioPlayer::Decoder {
    SNDFILE* file = nullptr;
    SF_INFO info = SF_INFO();
    ALenum format = 0;
    ~Decoder() {
        if (file) sf_close(file);
    }
};

void AudioPlayer::setOutputDevice(void* alcDevice, const int* attributes) {
    // Must come first: it drops the context made on the previous device and clears the attributes
    // that are filled in below.
    releaseOutput();
    Output& out = output();
    out.device = static_cast<ALCdevice*>(alcDevice);
    out.ownsDevice = false;
    out.attributes.clear();
    if (attributes) {
        // Copies key and value pairs up to the terminating zero, which is added back at the end. A
        // list {k, v, 0} is stored as those same three entries.
        for (const int* a = attributes; *a; a += 2) {
            out.attributes.push_back(a[0]);
            out.attributes.push_back(a[1]);
        }
        out.attributes.push_back(0);
    }
}

void AudioPlayer::releaseOutput() {
    Output& out = output();
    if (out.context) {
        // A context has to stop being current before it can be destroyed.
        if (alcGetCurrentContext() == out.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(out.context);
        out.context = nullptr;
    }
    if (out.device && out.ownsDevice) alcCloseDevice(out.device);
    out.device = nullptr;
    out.ownsDevice = false;
    out.attributes.clear();
}

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, std::string* error) {
    std::unique_ptr<AudioPlayer> player(new AudioPlayer());
    player->path_ = path;
    player->decoder_.reset(new Decoder());
    Decoder& d = *player->decoder_;
    d.file = sf_open(path.c_str(), SFM_READ, &d.info);
    if (!d.file) {
        if (error) *error = sf_strerror(nullptr);
        return nullptr;
    }
    // The two 16-bit formats chosen below cover mono and stereo only, and the sample rate is later
    // used as a divisor.
    if (d.info.channels < 1 || d.info.channels > 2 || d.info.samplerate <= 0) {
        if (error) *error = "unsupported channel count or sample rate";
        return nullptr;
    }
    d.format = d.info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    if (!ensureOutput()) {
        if (error) *error = "no audio output";
        return nullptr;
    }
    ContextScope scope(output().context);
    // Clears any earlier error, so the checks below report only on the calls made here.
    alGetError();
    alGenSources(1, &player->source_);
    if (alGetError() != AL_NO_ERROR) {
        if (error) *error = "no OpenAL source";
        player->source_ = 0;
        return nullptr;
    }
    alGenBuffers(kSliceCount, player->buffers_);
    if (alGetError() != AL_NO_ERROR) {
        if (error) *error = "no OpenAL buffers";
        // Zeroed names keep the destructor from deleting buffers that were never generated; the
        // source does exist and is still deleted there.
        std::fill(player->buffers_, player->buffers_ + kSliceCount, 0u);
        return nullptr;
    }
    // Placed relative to the listener at distance zero, so moving the listener does not change the
    // music.
    alSourcei(player->source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(player->source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    player->freeBuffers_.assign(player->buffers_, player->buffers_ + kSliceCount);
    player->scratch_.resize(size_t(kSliceFrames) * d.info.channels);
    AudioSession::sharedInstance()->registerPlayer(player.get());
    return player;
}

AudioPlayer::~AudioPlayer() {
    AudioSession::sharedInstance()->unregisterPlayer(this);
    if (source_ || buffers_[0]) {
        if (output().context) {
            ContextScope scope(output().context);
            if (source_) {
                alSourceStop(source_);
                // Buffers still attached to a source cannot be deleted, so they are detached
                // first.
                alSourcei(source_, AL_BUFFER, 0);
                alDeleteSources(1, &source_);
            }
            if (buffers_[0]) alDeleteBuffers(kSliceCount, buffers_);
            alGetError();
        }
    }
}

int AudioPlayer::sampleRate() const { return decoder_->info.samplerate; }
int AudioPlayer::channels() const { return decoder_->info.channels; }

double AudioPlayer::duration() const {
    return double(decoder_->info.frames) / double(decoder_->info.samplerate);
}

// Gives the position within the file. Slice starts keep counting across loops and the source's
// offset is measured from the front of its queue, hence the modulo: in a file of 40000 frames, a
// front slice starting at 32768 with offset 10000 gives 42768 % 40000 = 2768, in the second pass.
// The total is at least 1, so an empty file does not divide by zero.
int64_t AudioPlayer::framePosition() const {
    int64_t total = std::max<int64_t>(decoder_->info.frames, 1);
    if (queued_.empty()) return restFrame_ % total;
    ALint offset = 0;
    {
        ContextScope scope(output().context);
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        alGetError();
    }
    return (queued_.front().start + offset) % total;
}

double AudioPlayer::currentTime() const {
    return double(framePosition()) / double(decoder_->info.samplerate);
}

// Empties the queue and returns all buffers to the free list. The position is lost with queued_,
// so a caller that wants to keep it must read it beforehand.
void AudioPlayer::flushQueue() {
    ContextScope scope(output().context);
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // unqueues everything of a stopped source
    alGetError();
    queued_.clear();
    freeBuffers_.assign(buffers_, buffers_ + kSliceCount);
}

// Fills one buffer, reading across the loop point so that repeats join without a gap. With 40000
// frames and loops left, the third slice holds the last 7232 frames followed by the first 9152.
// The caller takes the buffer off the free list only when this returns true.
bool AudioPlayer::queueSlice(unsigned int buffer) {
    Decoder& d = *decoder_;
    const int channels = d.info.channels;
    int filled = 0;
    bool wrappedEmpty = false;
    while (filled < kSliceFrames && !dataEnded_) {
        sf_count_t n = sf_readf_short(d.file, scratch_.data() + size_t(filled) * channels, kSliceFrames - filled);
        if (n > 0) {
            filled += static_cast<int>(n);
            wrappedEmpty = false;
            continue;
        }
        // End of the file: go round again while loops are left.
        bool loopsLeft = loops_ < 0 || loopsDone_ < loops_;
        // wrappedEmpty means that nothing was read since the last rewind; without it, a file
        // yielding no frames would loop here forever.
        if (!loopsLeft || wrappedEmpty || sf_seek(d.file, 0, SEEK_SET) < 0) {
            dataEnded_ = true;
            break;
        }
        ++loopsDone_;
        wrappedEmpty = true;
    }
    // A partly filled slice is still queued, so the tail of the file is heard even though
    // dataEnded_ is already set.
    if (filled == 0) return false;
    ContextScope scope(output().context);
    alBufferData(buffer, d.format, scratch_.data(), filled * channels * int(sizeof(short)), d.info.samplerate);
    alSourceQueueBuffers(source_, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) return false;
    queued_.push_back(Slice{buffer, decodeCounter_, filled});
    decodeCounter_ += filled;
    return true;
}

// Seeks to restFrame_ and fills the free buffers ahead of playing. It returns false when nothing
// could be queued, for example when resting at the end of the file with no loops left.
bool AudioPlayer::prepareToPlay() {
    if (prepared_) return true;
    flushQueue();
    Decoder& d = *decoder_;
    if (sf_seek(d.file, restFrame_, SEEK_SET) < 0) {
        restFrame_ = 0;
        sf_seek(d.file, 0, SEEK_SET);
    }
    decodeCounter_ = restFrame_;
    dataEnded_ = false;
    while (!freeBuffers_.empty() && !dataEnded_) {
        if (!queueSlice(freeBuffers_.back())) break;
        freeBuffers_.pop_back();
    }
    prepared_ = true;
    {
        ContextScope scope(output().context);
        alSourcef(source_, AL_GAIN, volume_);
    }
    return !queued_.empty();
}

bool AudioPlayer::play() {
    if (!prepared_ && !prepareToPlay()) return false;
    // prepared_ is set even when preparing queued nothing, so the queue has to be checked
    // separately.
    if (queued_.empty()) return false;
    ContextScope scope(output().context);
    alGetError();
    alSourcePlay(source_);
    if (alGetError() != AL_NO_ERROR) return false;
    playing_ = true;
    return true;
}

void AudioPlayer::pause() {
    if (!playing_) return;
    ContextScope scope(output().context);
    alSourcePause(source_);
    alGetError();
    playing_ = false;
}

void AudioPlayer::stop() {
    // Read before the flush, since the position comes from the queue that flushQueue() clears.
    restFrame_ = framePosition();
    flushQueue();
    prepared_ = false;
    playing_ = false;
}

void AudioPlayer::setCurrentTime(double seconds) {
    // Written as a negated comparison so that NaN, like negative values, becomes zero.
    if (!(seconds > 0.0)) seconds = 0.0;
    int64_t frame = static_cast<int64_t>(seconds * decoder_->info.samplerate);
    frame = std::min<int64_t>(frame, decoder_->info.frames);
    const bool wasPlaying = playing_;
    const bool wasPrepared = prepared_;
    flushQueue();
    playing_ = false;
    prepared_ = false;
    restFrame_ = frame;
    // The queued slices belong to the old position, so they are decoded again from the new one; a
    // player that was neither prepared nor playing just remembers the frame.
    if (wasPrepared || wasPlaying) prepareToPlay();
    if (wasPlaying) play();
}

void AudioPlayer::setVolume(float volume) {
    volume_ = volume;
    ContextScope scope(output().context);
    alSourcef(source_, AL_GAIN, volume_);
    alGetError();
}

void AudioPlayer::setNumberOfLoops(int64_t loops) {
    loops_ = loops;
    // Passes are counted afresh from here: with loops set to 2, the file is rewound twice more.
    loopsDone_ = 0;
    // The file may have been read to its end already: go round again when loops now allow.
    if (loops_ != 0) dataEnded_ = false;
}

// Runs in a fixed order: take back played buffers, refill them, restart a source that ran dry,
// then check for the end. Refilling comes before the restart so that there is something to play.
void AudioPlayer::update() {
    if (!playing_) return;
    ALint processed = 0;
    ALint state = AL_STOPPED;
    {
        ContextScope scope(output().context);
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && !queued_.empty()) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source_, 1, &buffer);
            if (alGetError() != AL_NO_ERROR) break;
            // OpenAL hands buffers back in the order they were queued, so the front slice is the
            // one just unqueued.
            queued_.pop_front();
            freeBuffers_.push_back(buffer);
        }
    }
    while (!freeBuffers_.empty() && !dataEnded_) {
        if (!queueSlice(freeBuffers_.back())) break;
        freeBuffers_.pop_back();
    }
    {
        ContextScope scope(output().context);
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED && !queued_.empty()) {
            // Ran dry between two frames: carry on with what is queued.
            alSourcePlay(source_);
        }
        alGetError();
    }
    // The end is reached only when the file is used up and the last queued slice has been played.
    // The state is reset to the start before the delegate is told, so the delegate may call play()
    // again from its callback.
    if (queued_.empty() && dataEnded_) {
        flushQueue();
        playing_ = false;
        prepared_ = false;
        restFrame_ = 0;
        loopsDone_ = 0;
        if (delegate_) delegate_->audioPlayerDidFinishPlaying(this, true);
    }
}

void AudioPlayer::notifyBeginInterruption() {
    // Paused first, so the delegate already sees isPlaying() as false.
    pause();
    if (delegate_) delegate_->audioPlayerBeginInterruption(this);
}

// Playing is not resumed here; that is left to the delegate.
void AudioPlayer::notifyEndInterruption() {
    if (delegate_) delegate_->audioPlayerEndInterruption(this);
}

}  // namespace platform
}  // namespace MarmotAudio
