/*
 * Plays music and effects through CDAudioManager on a loopback device and checks both the mixed
 * samples and the state the manager reports. The fixture writes two short tunes and fetches the
 * manager; a test then starts playback and calls pump(), which renders a slice and lets the
 * manager stream more, so playback advances with the frames rendered. AudioSession and
 * NotificationCenter are process-wide and serve to raise interruptions, other audio and
 * application events, which is why the session is reset around each fixture test. The lifecycle
 * tests do without the fixture, since they count creations or need a process where no manager has
 * existed.
 */
#include "MarmotAudio/CDAudioManager.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "AudioTestSupport.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/platform/AudioPlayer.h"
#include "MarmotAudio/platform/AudioSession.h"
#include "MarmotAudio/platform/NotificationCenter.h"

using namespace MarmotAudio;
using platform::AudioSession;

namespace {

const int kRate = 44100;
const int kTuneFrames = 11025;  // a quarter of a second

// loopback_ is declared first, so it is switched on before SetUp makes the engine and is destroyed
// last, after TearDown has ended the manager. mgr_ and engine_ are borrowed pointers that go stale
// at CDAudioManager::end(), so anything that ends the manager must call start() again before using
// them.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before start(), because a new manager picks its category and music
        // permission from the session state it finds.
        AudioSession::sharedInstance()->reset();
        ASSERT_TRUE(audiotest::writeMp3(dir_.file("tune.mp3"), 2, kRate, kTuneFrames));
        ASSERT_TRUE(audiotest::writeWav16(dir_.file("other.wav"), 2, kRate, kTuneFrames));
        tune_ = dir_.file("tune.mp3");
        start();
    }
    void TearDown() override {
        // The manager goes first, while the loopback setting and the music files still exist.
        // configure() then leaves the mode that CreatedOnceAndRebuiltAfterEnd expects a new
        // manager to have.
        CDAudioManager::end();
        CDAudioManager::configure(modeMusicUnlessOtherAudio);
        AudioSession::sharedInstance()->reset();
    }
    void start() {
        mgr_ = CDAudioManager::sharedManager();
        engine_ = mgr_->soundEngine();
        // A failed ASSERT leaves start() alone, not the test that called it, so the caller's next
        // lines still run.
        ASSERT_TRUE(engine_->functioning());
    }
    void restart() {
        CDAudioManager::end();
        start();
    }
    // Mixes `frames` frames in frame-sized steps, streaming between them; returns the peak.
    int pump(int frames) {
        int peak = 0;
        // A step is 1470 frames, 1/30 of a second at 44100 Hz, and a partial step is rounded up:
        // pump(4410) renders three steps, while pump(735) still renders a full 1470 frames.
        for (int done = 0; done < frames; done += 1470) {
            peak = std::max(peak, audiotest::renderPeak(engine_, 1470));
            mgr_->update(1470.0f / kRate);
        }
        return peak;
    }
    // Gives the position in seconds within the file. It goes through the player without a null
    // check, so a file must have been loaded first.
    double musicTime() { return mgr_->backgroundMusic()->audioSourcePlayer()->currentTime(); }

    audiotest::LoopbackScope loopback_;
    audiotest::TempDir dir_;
    std::string tune_;
    CDAudioManager* mgr_ = nullptr;
    CDSoundEngine* engine_ = nullptr;
};

}  // namespace

TEST_F(MusicTest, LoopedMusicGoesRoundWithoutFinishing) {
    int finished = 0;
    mgr_->setBackgroundMusicCompletionListener([&finished]() { ++finished; });
    mgr_->playBackgroundMusic(tune_, true);
    ASSERT_TRUE(mgr_->isBackgroundMusicPlaying());
    // The sine peaks near 16383 (half of 32767), so 5000 tells sound from silence with plenty of
    // room for codec loss and level changes.
    EXPECT_GT(pump(kRate), 5000);  // four times the tune's length
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 0);
    // The position wraps with the loop: after a full second of output it still lies inside the
    // quarter-second tune.
    EXPECT_LT(musicTime(), 0.25);
    EXPECT_GT(pump(4410), 5000);
}

TEST_F(MusicTest, UnloopedMusicFinishesOnceAndFallsSilent) {
    int finished = 0;
    mgr_->setBackgroundMusicCompletionListener([&finished]() { ++finished; });
    mgr_->playBackgroundMusic(tune_, false);
    // The tune lasts 7.5 steps and this pumps 15, so the end is passed well inside the call. The
    // later pump shows that the listener is not called again once the music is over.
    pump(kRate / 2);
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(pump(4410), 0);
    EXPECT_EQ(finished, 1);
}

TEST_F(MusicTest, LongMusicStreamsWithoutGapsAndKeepsTime) {
    const int frames = 3 * kRate;  // several streamed slices
    ASSERT_TRUE(audiotest::writeMp3(dir_.file("long.mp3"), 2, kRate, frames));
    int finished = 0;
    mgr_->setBackgroundMusicCompletionListener([&finished]() { ++finished; });
    mgr_->playBackgroundMusic(dir_.file("long.mp3"), false);
    int rendered = 0;
    int quietChunks = 0;
    // The loop stops one step short of the end: of the 90 steps in three seconds it renders 89, so
    // the music must still be playing afterwards and finished must still be 0.
    while (rendered + 1470 <= frames - 1470) {
        if (audiotest::renderPeak(engine_, 1470) < 5000) ++quietChunks;
        rendered += 1470;
        mgr_->update(1470.0f / kRate);
        // Half a second is 22050 frames, or 15 steps, so the remainder drops below one step at
        // every fifteenth step. That gives five time checks, from 0.5 s to 2.5 s.
        if (rendered % (kRate / 2) < 1470) {
            EXPECT_NEAR(musicTime(), double(rendered) / kRate, 0.05);
        }
    }
    EXPECT_EQ(quietChunks, 0);
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 0);
    pump(kRate / 2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());

    // Looped, it goes round at the end and keeps sounding.
    mgr_->playBackgroundMusic(dir_.file("long.mp3"), true);
    EXPECT_LT(musicTime(), 0.001);
    pump(frames + kRate / 2);
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    // 3.5 seconds were rendered from a 3-second file, so one wrap leaves the position at 0.5 s.
    EXPECT_NEAR(musicTime(), 0.5, 0.05);
    EXPECT_GT(pump(4410), 5000);
}

TEST_F(MusicTest, PauseHoldsThePlaceAndResumeGoesOn) {
    mgr_->playBackgroundMusic(tune_, true);
    pump(4410);
    mgr_->pauseBackgroundMusic();
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    EXPECT_TRUE(mgr_->backgroundMusic()->paused());
    pump(735);  // the mixer's fade-out
    // The place is read after the fade-out step, because the comparison below demands exactly the
    // same value after six more silent steps.
    const double at = musicTime();
    EXPECT_EQ(pump(8820), 0);
    EXPECT_DOUBLE_EQ(musicTime(), at);
    mgr_->resumeBackgroundMusic();
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    EXPECT_GT(pump(4410), 5000);

    // After a stop there is nothing paused to resume.
    mgr_->stopBackgroundMusic();
    mgr_->resumeBackgroundMusic();
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, VolumeScalesWhatIsMixed) {
    mgr_->playBackgroundMusic(tune_, true);
    // Two steps are rendered and dropped before each measurement, so that a level change is over
    // before its peak is taken. At volume 0.25 the expected peak is about 16383 * 0.25 = 4096, and
    // comparing it with the measured full peak cancels out codec differences.
    pump(2940);
    const int full = pump(4410);
    mgr_->backgroundMusic()->setVolume(0.25f);
    pump(2940);
    const int quarter = pump(4410);
    ASSERT_GT(full, 5000);
    EXPECT_NEAR(double(quarter) / full, 0.25, 0.05);
    // The effects' master gain leaves the music alone.
    engine_->setMasterGain(0.0f);
    pump(2940);
    EXPECT_NEAR(double(pump(4410)) / full, 0.25, 0.05);
}

TEST_F(MusicTest, MuteSilencesAndKeepsNewMusicFromStarting) {
    mgr_->playBackgroundMusic(tune_, true);
    pump(2940);
    mgr_->setMute(true);
    EXPECT_TRUE(engine_->mute());
    pump(735);
    EXPECT_EQ(pump(4410), 0);
    // A play request made under mute is dropped and not queued: neither resume nor unmuting starts
    // it, and it takes a second playBackgroundMusic() call once mute is off.
    mgr_->playBackgroundMusic(dir_.file("other.wav"), true);
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    mgr_->resumeBackgroundMusic();
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    mgr_->setMute(false);
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());  // unmuting does not start it
    mgr_->playBackgroundMusic(dir_.file("other.wav"), true);
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    EXPECT_GT(pump(4410), 5000);
}

TEST_F(MusicTest, OtherAudioKeepsMusicSilentButNotEffects) {
    // The flag is set before restart() so that the new manager is created with other audio already
    // playing; the manager made in SetUp saw none.
    AudioSession::sharedInstance()->setOtherAudioPlaying(true);
    restart();
    EXPECT_FALSE(mgr_->willPlayBackgroundMusic());
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSession::CategoryAmbient);
    mgr_->playBackgroundMusic(tune_, true);
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    // The file is loaded even though it may not play, so a null player means a failed load and not
    // a refused start.
    EXPECT_NE(mgr_->backgroundMusic()->audioSourcePlayer(), nullptr);
    mgr_->pauseBackgroundMusic();
    mgr_->resumeBackgroundMusic();
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    std::vector<short> pcm(4410, 3000);
    // The size argument is in bytes: 4410 samples of two bytes make 8820.
    ASSERT_TRUE(engine_->loadBufferFromData(0, pcm.data(), 0x1101, 8820, kRate));
    EXPECT_LT(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);

    // Each row gives the session category and music permission that setMode() must produce, even
    // with other audio still playing. The value 9 is not one of the modes listed above it and must
    // end up like modeEffectsOnly.
    struct ModeCase {
        int mode;
        const char* category;
        bool music;
    } modes[] = {
        {modeEffectsOnly, AudioSession::CategoryAmbient, false},
        {modeEffectsAndMusic, AudioSession::CategorySoloAmbient, true},
        {modeMediaPlayback, AudioSession::CategoryPlayback, true},
        {modePlayAndRecord, AudioSession::CategoryPlayAndRecord, true},
        {9, AudioSession::CategoryAmbient, false},
    };
    for (const ModeCase& m : modes) {
        mgr_->setMode(m.mode);
        EXPECT_EQ(AudioSession::sharedInstance()->category(), m.category) << m.mode;
        EXPECT_EQ(mgr_->willPlayBackgroundMusic(), m.music) << m.mode;
    }
}

TEST_F(MusicTest, SamePathStartsOverAndANewPathReplacesThePlayer) {
    mgr_->playBackgroundMusic(tune_, true);
    pump(5880);
    platform::AudioPlayer* first = mgr_->backgroundMusic()->audioSourcePlayer();
    EXPECT_GT(musicTime(), 0.05);
    mgr_->playBackgroundMusic(tune_, true);
    // Playing the same path reuses the loaded player and moves it back to the start, so the
    // pointer is unchanged while the time falls from about 0.13 s (four steps) to 0.
    EXPECT_EQ(mgr_->backgroundMusic()->audioSourcePlayer(), first);
    EXPECT_LT(musicTime(), 0.001);
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    mgr_->playBackgroundMusic(dir_.file("other.wav"), true);
    EXPECT_EQ(mgr_->backgroundMusic()->audioSourceFilePath(), dir_.file("other.wav"));
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
}

TEST_F(MusicTest, MissingMusicFileLeavesTheChannelSilent) {
    // The %s in the name would be expanded if the path were ever used as a format string, for
    // instance in a log call.
    mgr_->playBackgroundMusic(dir_.file("nothing here%s.mp3"), true);
    EXPECT_EQ(mgr_->backgroundMusic()->audioSourcePlayer(), nullptr);
    // The state reads longSourceLoaded even when no player could be made, so callers must look at
    // audioSourcePlayer() to learn whether a load worked. The pause, resume and stop calls below
    // must cope with that null player.
    EXPECT_EQ(mgr_->backgroundMusic()->state(), longSourceLoaded);
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    mgr_->pauseBackgroundMusic();
    mgr_->resumeBackgroundMusic();
    mgr_->stopBackgroundMusic();
    EXPECT_EQ(pump(1470), 0);
}

TEST_F(MusicTest, ChannelSwitchesAndStoredVolume) {
    CDLongAudioSource* second = mgr_->audioSourceForChannel(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mgr_->audioSourceForChannel(2), nullptr);
    // The volume is set before any file is loaded; the source stores it and hands it to the player
    // that audioSourceLoad() creates.
    second->setVolume(0.3f);
    mgr_->audioSourceLoad(tune_, 1);
    ASSERT_NE(second->audioSourcePlayer(), nullptr);
    EXPECT_FLOAT_EQ(second->audioSourcePlayer()->volume(), 0.3f);
    second->setMute(true);
    // Under mute the player stays at 0 while the source remembers 0.6, which reaches the player
    // when mute is lifted.
    second->setVolume(0.6f);
    EXPECT_FLOAT_EQ(second->audioSourcePlayer()->volume(), 0.0f);
    second->setMute(false);
    EXPECT_FLOAT_EQ(second->audioSourcePlayer()->volume(), 0.6f);

    second->setNumberOfLoops(-1);
    second->play();
    pump(2940);
    second->setEnabled(false);
    EXPECT_TRUE(second->paused() == false);  // rewind clears the pause
    EXPECT_FALSE(second->isPlaying());
    EXPECT_LT(second->audioSourcePlayer()->currentTime(), 0.001);
    second->play();
    EXPECT_FALSE(second->isPlaying());
    // The enabled switch blocks play() but not resume(), which starts the source even while it is
    // disabled.
    second->resume();
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(MusicTest, InterruptionsDropAndRestoreTheContext) {
    AudioSession* session = AudioSession::sharedInstance();
    ASSERT_EQ(alcGetCurrentContext(), engine_->openALContext());
    session->beginInterruption();
    EXPECT_TRUE(mgr_->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(session->isActive());
    // The attempt count shows whether a call did any work: a second interruption, or a resume
    // without an interruption, must leave it unchanged.
    const int attempts = session->activationAttempts();
    mgr_->audioSessionInterrupted();  // already interrupted
    EXPECT_EQ(session->activationAttempts(), attempts);
    session->endInterruption();
    EXPECT_FALSE(mgr_->interrupted());
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(alcGetCurrentContext(), engine_->openALContext());
    const int after = session->activationAttempts();
    mgr_->audioSessionResumed();  // not interrupted
    EXPECT_EQ(session->activationAttempts(), after);
}

TEST_F(MusicTest, ActivationIsRetriedTenTimesAtMost) {
    AudioSession* session = AudioSession::sharedInstance();
    double slept = 0.0;
    // The handler adds up the requested waits instead of sleeping, so the test can check the
    // delays without taking that long.
    session->setSleepHandler([&slept](double s) { slept += s; });
    struct Case {
        int failures;
        int attempts;
        double slept;
        bool active;
    } cases[] = {{3, 4, 1.5, true}, {20, 11, 5.0, false}, {0, 1, 0.0, true}};
    for (const Case& c : cases) {
        // Each round must be interrupted again, because audioSessionResumed() does nothing
        // otherwise.
        mgr_->audioSessionInterrupted();
        session->failNextActivations(c.failures);
        const int before = session->activationAttempts();
        slept = 0.0;
        mgr_->audioSessionResumed();
        EXPECT_EQ(session->activationAttempts() - before, c.attempts) << c.failures;
        EXPECT_DOUBLE_EQ(slept, c.slept);
        EXPECT_EQ(mgr_->audioSessionActive(), c.active);
        // The OpenAL context comes back even when the session could not be activated.
        EXPECT_EQ(alcGetCurrentContext(), engine_->openALContext());
    }
    session->failNextActivations(0);
}

TEST_F(MusicTest, AFailedPlayWithoutContextBringsTheContextBack) {
    std::vector<short> pcm(4410, 3000);
    ASSERT_TRUE(engine_->loadBufferFromData(0, pcm.data(), 0x1101, 8820, kRate));
    mgr_->audioSessionInterrupted();
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    // The sound asked for here is lost, but the failed call ends the interruption as a side
    // effect, so the same call succeeds the next time.
    EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), soundIdNoSource);
    EXPECT_FALSE(mgr_->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine_->openALContext());
    EXPECT_LT(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);
}

TEST_F(MusicTest, ResignAndReturnStopAndResumeTheMusic) {
    auto* center = platform::NotificationCenter::defaultCenter();
    const size_t base = center->observerCount(mgr_);
    mgr_->setResignBehavior(resignStopAndResume, true);
    mgr_->setResignBehavior(resignStopAndResume, true);
    // The second setResignBehavior() call must not stack observers: the count rises by 3, not by
    // 6, otherwise each notification would be handled twice.
    EXPECT_EQ(center->observerCount(mgr_), base + 3);

    mgr_->playBackgroundMusic(tune_, true);
    pump(2940);
    center->postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_TRUE(mgr_->resigned());
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
    EXPECT_TRUE(mgr_->backgroundMusic()->systemPaused());
    // The position is kept at the system pause, so returning can go on from there; two steps were
    // played first to make it greater than 0.
    EXPECT_GT(mgr_->backgroundMusic()->systemPauseLocation(), 0.0);
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSession::CategoryAmbient);
    center->postNotification("UIApplicationDidBecomeActiveNotification");
    EXPECT_FALSE(mgr_->resigned());
    EXPECT_TRUE(mgr_->isBackgroundMusicPlaying());
    EXPECT_FALSE(mgr_->backgroundMusic()->systemPaused());
    center->postNotification("UIApplicationWillTerminateNotification");
    EXPECT_FALSE(mgr_->isBackgroundMusicPlaying());
}

TEST(CDAudioManagerLifecycle, CreatedOnceAndRebuiltAfterEnd) {
    audiotest::LoopbackScope loopback;
    int announced = 0;
    int token = 0;
    // The address of token serves as the observer's key, so the observer is removed before token
    // goes out of scope.
    platform::NotificationCenter::defaultCenter()->addObserver(&token, "kCDN_AudioManagerInitialised",
                                                               [&announced]() { ++announced; });
    CDAudioManager* a = CDAudioManager::sharedManager();
    EXPECT_EQ(CDAudioManager::sharedManager(), a);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), managerInitialised);
    EXPECT_EQ(a->mode(), modeMusicUnlessOtherAudio);
    CDAudioManager::end();
    // end() destroys the manager but leaves the state at managerInitialised. sharedManager() still
    // builds a new one, which makes two announcements, whereas initAsynchronously() looks at the
    // state and does nothing.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), managerInitialised);
    CDAudioManager* b = CDAudioManager::sharedManager();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->soundEngine()->functioning());
    EXPECT_EQ(announced, 2);
    CDAudioManager::end();
    CDAudioManager::initAsynchronously(modeEffectsOnly);  // state is not 0: nothing happens
    EXPECT_EQ(CDAudioManager::sharedManagerState(), managerInitialised);
    platform::NotificationCenter::defaultCenter()->removeObserver(&token);
}

namespace {

// Runs in a fresh process (the manager's state never returns to 0 in one).
int createAsynchronously() {
    audiotest::LoopbackScope loopback;
    std::mutex m;
    std::condition_variable cv;
    bool announced = false;
    int token = 0;
    platform::NotificationCenter::defaultCenter()->addObserver(&token, "kCDN_AudioManagerInitialised", [&]() {
        // The announcement may come from the creating thread, so the flag is changed under the
        // mutex that the waiting side holds when it reads it.
        std::lock_guard<std::mutex> lock(m);
        announced = true;
        cv.notify_all();
    });
    if (CDAudioManager::sharedManagerState() != managerUninitialised) return 2;
    CDAudioManager::initAsynchronously(modeEffectsOnly);
    {
        std::unique_lock<std::mutex> lock(m);
        // The predicate covers an announcement that arrives before the wait begins, and the
        // 20-second limit turns a creation that hangs into code 3.
        if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return announced; })) return 3;
    }
    CDAudioManager::initAsynchronously(modeEffectsAndMusic);  // already under way: ignored
    CDAudioManager* am = CDAudioManager::sharedManager();
    if (CDAudioManager::sharedManagerState() != managerInitialised) return 4;
    if (am->mode() != modeEffectsOnly || am->willPlayBackgroundMusic()) return 5;
    if (!am->soundEngine()->functioning()) return 6;
    CDAudioManager::end();
    return 0;
}

}  // namespace

TEST(CDAudioManagerLifecycle, AsynchronousCreationOnItsOwnThread) {
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // the manager's state there starts as managerUninitialised whichever tests ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(createAsynchronously()), ::testing::ExitedWithCode(0), "");
}
