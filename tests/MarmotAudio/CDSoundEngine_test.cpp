/*
 * Checks the effects engine through a loopback output, so what would be heard can be rendered into
 * memory and measured. The tests load a generated tone into a numbered buffer, play it in a source
 * group, and map the returned id back to a source index to see which source was chosen. A play
 * gives either a source id or one of two special ids, soundIdMuted and soundIdNoSource, and the
 * tests pin which refusal gives which. Further tests cover the manager that maps file paths to
 * buffer ids, and engines built with no output device, where the process-wide device name must be
 * set before the engine is constructed.
 */
#include "MarmotAudio/CDSoundEngine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <AL/alc.h>

#include "AudioTestSupport.h"
#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/platform/AudioSession.h"
#include "MarmotAudio/CDBufferManager.h"
#include "MarmotAudio/CDSoundSource.h"
#include "MarmotAudio/platform/NotificationCenter.h"

using namespace MarmotAudio;

namespace {

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine_.reset(new CDSoundEngine()); }

    // One second of a 16-bit mono tone in buffer `id`.
    bool loadTone(int id, int frames = 44100) {
        // At 0.06 radians a frame and 44100 frames a second the tone is about 421 Hz. Its peak of
        // 12000 lies well above the 3000 that the loopback test asks for.
        std::vector<short> pcm(frames);
        for (int i = 0; i < frames; ++i) pcm[i] = static_cast<short>(12000 * std::sin(i * 0.06));
        // The size is in bytes, two for each mono frame: the default 44100 frames make 88200.
        return engine_->loadBufferFromData(id, pcm.data(), kCDFormatMono16Value, frames * 2, 44100);
    }
    // Gives -1 when no source has the id, so a refused play shows up as a wrong index in the
    // comparisons.
    int sourceIndexOf(unsigned int effectId) {
        for (int i = 0; i < engine_->sourceTotal(); ++i) {
            if (engine_->sourceInfo(i).sourceId == effectId) return i;
        }
        return -1;
    }

    static const int kCDFormatMono16Value = 0x1101;
    // Declared before the engine, so it is in place when SetUp builds the engine and is destroyed
    // after it.
    audiotest::LoopbackScope loopback_;
    std::unique_ptr<CDSoundEngine> engine_;
};

}  // namespace

TEST_F(SoundEngineTest, StartsWithAllSourcesInOneGroup) {
    ASSERT_TRUE(engine_->functioning());
    EXPECT_EQ(engine_->sourceTotal(), 32);
    EXPECT_EQ(engine_->sourceGroupTotal(), 1);
    EXPECT_EQ(engine_->sourceGroup(0).sourceCount, 32);
    EXPECT_EQ(engine_->bufferTotal(), 64);
    EXPECT_TRUE(engine_->getGainWorks());
    EXPECT_TRUE(engine_->enabled());
    EXPECT_FALSE(engine_->mute());
}

TEST_F(SoundEngineTest, BufferTableGrowsInStepsOfSixteen) {
    // The new size is the next multiple of 16 above the id: 100 / 16 is 6, and 7 * 16 gives 112.
    // An id already inside the table leaves it at 64, and a negative id is refused without growing
    // anything.
    struct Case {
        std::vector<int> ids;
        int expectedTotal;
    } cases[] = {
        {{64}, 80}, {{64, 80}, 96}, {{80}, 96}, {{100}, 112}, {{10}, 64}, {{-1}, 64},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, as growth from one case would spoil the total expected in
        // the next.
        engine_.reset(new CDSoundEngine());
        for (int id : c.ids) EXPECT_EQ(loadTone(id, 100), id >= 0) << "id " << id;
        EXPECT_EQ(engine_->bufferTotal(), c.expectedTotal) << "last id " << c.ids.back();
        // Checked after all the loads, so in the {64, 80} case buffer 64 must have survived the
        // second growth.
        for (int id : c.ids) {
            if (id >= 0) {
                EXPECT_TRUE(engine_->validateBufferId(id));
            }
        }
    }
}

TEST_F(SoundEngineTest, PlaysRoundRobinAndSkipsLockedSources) {
    // The counts add up to the 32 sources there are; groups take consecutive sources, so group 0
    // has 0 to 3 and group 1 has 4 to 31.
    engine_->defineSourceGroups(std::vector<int>{4, 28});
    ASSERT_EQ(engine_->sourceGroupTotal(), 2);
    ASSERT_TRUE(loadTone(0));
    std::vector<int> order;
    // Nothing is rendered between the plays, so the one-second tones are unfinished when the fifth
    // play comes round to source 0 and cuts it. That is the normal behaviour of a group not marked
    // non-interruptible.
    for (int i = 0; i < 6; ++i) order.push_back(sourceIndexOf(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false)));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // Group 1 starts at source 4.
    EXPECT_EQ(sourceIndexOf(engine_->playSound(0, 1, 1.0f, 0.0f, 1.0f, false)), 4);

    // A sound source holds the next one (2); plays go round it.
    std::shared_ptr<CDSoundSource> held = engine_->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->sourceIndex(), 2);
    order.clear();
    // The turn stands after source 2, so the plays take 3, 0 and 1, then step over the held 2 to 3
    // again.
    for (int i = 0; i < 4; ++i) order.push_back(sourceIndexOf(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false)));
    EXPECT_EQ(order, (std::vector<int>{3, 0, 1, 3}));

    // With all four held nothing is free; releasing one frees it again.
    std::vector<std::shared_ptr<CDSoundSource>> more;
    // These take the three sources that are still free: 0, 1 and 3.
    for (int i = 0; i < 3; ++i) more.push_back(engine_->soundSourceForSound(0, 0));
    for (auto& s : more) ASSERT_NE(s, nullptr);
    EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), soundIdNoSource);
    EXPECT_EQ(engine_->soundSourceForSound(0, 0), nullptr);
    // Dropping the last reference unlocks source 2. It is the one unlocked source in the group, so
    // the next play must land there.
    held.reset();
    EXPECT_EQ(sourceIndexOf(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false)), 2);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupNeverCutsAPlayingSound) {
    engine_->defineSourceGroups(std::vector<int>{3, 29});
    engine_->setSourceGroupNonInterruptible(0, true);
    ASSERT_TRUE(loadTone(0));
    std::vector<unsigned int> ids;
    // Looped, so no sound ends by itself and the group stays full until one is stopped.
    for (int i = 0; i < 3; ++i) ids.push_back(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), soundIdNoSource);
    for (unsigned int id : ids) EXPECT_TRUE(engine_->isSourcePlaying(id));
    engine_->stopSound(ids[1]);
    // The id belongs to the source, not to the single play, so reusing the freed source gives the
    // same number again.
    EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), ids[1]);
}

TEST_F(SoundEngineTest, RefusesToPlayWhatCannotBeHeard) {
    ASSERT_TRUE(loadTone(1));
    EXPECT_EQ(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);  // never loaded
    // Null data marks the buffer as failed, which is a different state from never loaded, but a
    // play of either gives soundIdMuted.
    EXPECT_FALSE(engine_->loadBufferFromData(2, nullptr, 0x1101, 10, 44100));
    EXPECT_EQ(engine_->bufferInfo(2).bufferState, bufferFailed);
    EXPECT_EQ(engine_->playSound(2, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);

    unsigned int playing = engine_->playSound(1, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_TRUE(engine_->isSourcePlaying(playing));
    engine_->setSourceGroupEnabled(0, true);  // true silences the group
    EXPECT_TRUE(engine_->sourceGroupEnabled(0));
    EXPECT_FALSE(engine_->isSourcePlaying(playing));
    EXPECT_EQ(engine_->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);
    engine_->setSourceGroupEnabled(0, false);
    playing = engine_->playSound(1, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_TRUE(engine_->isSourcePlaying(playing));

    // The engine-wide switch has the plain sense, false for silence, the reverse of the group
    // switch above. Both stop what is playing as well as refusing new plays.
    engine_->setEnabled(false);
    EXPECT_FALSE(engine_->isSourcePlaying(playing));
    EXPECT_EQ(engine_->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);
}

TEST_F(SoundEngineTest, RefillingABufferStopsAndDetachesItsSources) {
    ASSERT_TRUE(loadTone(0));
    unsigned int a = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    unsigned int b = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    // OpenAL does not allow a buffer to be refilled or deleted while a source has it attached, so
    // a reload has to stop and detach the sources first. Both looping sources must end with no
    // buffer, which OpenAL writes as 0.
    const unsigned int oldName = engine_->bufferInfo(0).bufferId;
    EXPECT_EQ(engine_->sourceInfo(sourceIndexOf(a)).attachedBufferId, oldName);
    ASSERT_TRUE(loadTone(0, 2000));
    EXPECT_FALSE(engine_->isSourcePlaying(a));
    EXPECT_FALSE(engine_->isSourcePlaying(b));
    EXPECT_EQ(engine_->sourceInfo(sourceIndexOf(a)).attachedBufferId, 0u);
    EXPECT_EQ(engine_->sourceInfo(sourceIndexOf(b)).attachedBufferId, 0u);
    EXPECT_EQ(engine_->bufferSizeInBytes(0), 4000);
}

TEST_F(SoundEngineTest, DurationSizeAndFrequencyOfBuffers) {
    ASSERT_TRUE(loadTone(5, 44100));
    // 88200 bytes at 2 bytes a frame and 44100 frames a second give 1.0. The three queries answer
    // -1 for an empty buffer (6), an id past the table (999) and a negative one.
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(5), 1.0f);
    EXPECT_EQ(engine_->bufferSizeInBytes(5), 88200);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(5), 44100);
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(6), -1.0f);
    EXPECT_EQ(engine_->bufferSizeInBytes(999), -1);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(-3), -1);
}

TEST_F(SoundEngineTest, MasterGainSurvivesMuting) {
    // Both orders are tried: the gain set while muted, then muting after the gain is set. The
    // getter must report the wanted gain even while muting holds the listener at silence, so the
    // listener's own value cannot serve as the stored one.
    engine_->setMute(true);
    engine_->setMasterGain(0.5f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.5f);
    engine_->setMute(false);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.5f);

    engine_->setMasterGain(0.25f);
    engine_->setMute(true);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.25f);
    engine_->setMute(false);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.25f);
}

TEST_F(SoundEngineTest, LoopbackHearsAPlayedEffectAndSilenceAfterStop) {
    ASSERT_TRUE(loadTone(0));
    // Exactly 0 before any play, which makes the later peaks attributable to the effect.
    EXPECT_EQ(audiotest::renderPeak(engine_.get(), 1024), 0);
    unsigned int id = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_NE(id, soundIdMuted);
    ASSERT_NE(id, soundIdNoSource);
    EXPECT_GT(audiotest::renderPeak(engine_.get(), 2048), 3000);
    engine_->stopSound(id);
    audiotest::renderPeak(engine_.get(), 512);  // the mixer's short fade-out
    EXPECT_EQ(audiotest::renderPeak(engine_.get(), 2048), 0);

    // Muting silences through the listener gain; unmuting brings it back.
    id = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    engine_->setMute(true);
    audiotest::renderPeak(engine_.get(), 512);
    EXPECT_EQ(audiotest::renderPeak(engine_.get(), 2048), 0);
    // The looped source kept running while muted, so sound returns without another play. The 512
    // frames thrown away let the gain settle before the measurement.
    engine_->setMute(false);
    audiotest::renderPeak(engine_.get(), 512);
    EXPECT_GT(audiotest::renderPeak(engine_.get(), 2048), 3000);
}

TEST_F(SoundEngineTest, StoppingUnknownIdsDoesNothing) {
    ASSERT_TRUE(loadTone(0));
    unsigned int id = engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    engine_->stopSound(soundIdMuted);
    engine_->stopSound(soundIdNoSource);
    // Neither 12345678 nor the 0 below is the id of a source here, so both calls must leave the
    // playing sound alone.
    engine_->pauseSound(12345678);
    engine_->resumeSound(0);
    EXPECT_TRUE(engine_->isSourcePlaying(id));
    engine_->pauseSound(id);
    // A paused source counts as not playing, though it can still be resumed by its id.
    EXPECT_FALSE(engine_->isSourcePlaying(id));
    engine_->resumeSound(id);
    EXPECT_TRUE(engine_->isSourcePlaying(id));
}

TEST_F(SoundEngineTest, BadGroupDefinitionsAreRefusedAndKeepTheGroups) {
    engine_->defineSourceGroups(std::vector<int>{4, 28});
    // Refused because a group would be empty; the next one because 60 sources are asked for and 32
    // exist. Both must leave the 4 and 28 split untouched.
    engine_->defineSourceGroups(std::vector<int>{0, 4});
    engine_->defineSourceGroups(std::vector<int>{30, 30});
    EXPECT_EQ(engine_->sourceGroupTotal(), 2);
    EXPECT_EQ(engine_->sourceGroup(0).sourceCount, 4);
    ASSERT_TRUE(loadTone(0));
    // A missing group gives soundIdNoSource, while an id outside the buffer table gives
    // soundIdMuted.
    EXPECT_EQ(engine_->playSound(0, 7, 1.0f, 0.0f, 1.0f, false), soundIdNoSource);
    EXPECT_EQ(engine_->playSound(200, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);
}

TEST_F(SoundEngineTest, AsynchronousLoadFillsTheChosenBuffersAndSaysSo) {
    audiotest::TempDir dir;
    ASSERT_TRUE(audiotest::writeWav16(dir.file("a.wav"), 1, 22050, 2205));
    ASSERT_TRUE(audiotest::writeMp3(dir.file("b.mp3"), 2, 44100, 4410));
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Only its address counts: it is the key under which the observer is added and later removed.
    int token = 0;
    // The test thread blocks while it waits, so the notice comes from another thread or before the
    // wait begins. The flag under the mutex covers both, as wait_for tests it before sleeping.
    platform::NotificationCenter::defaultCenter()->addObserver(&token, "kCDN_AsynchLoadComplete", [&]() {
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    // Id 70 lies beyond the initial 64, so the table has to grow to 80 during the load. The
    // missing file marks its own buffer as failed, yet the batch still completes with progress
    // 1.0.
    engine_->loadBuffersAsynchronously({CDBufferLoadRequest(3, dir.file("a.wav")),
                                        CDBufferLoadRequest(70, dir.file("b.mp3")),
                                        CDBufferLoadRequest(4, dir.file("missing.mp3"))});
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; }));
    }
    platform::NotificationCenter::defaultCenter()->removeObserver(&token);
    EXPECT_FLOAT_EQ(engine_->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine_->validateBufferId(3));
    EXPECT_TRUE(engine_->validateBufferId(70));
    EXPECT_EQ(engine_->bufferTotal(), 80);
    EXPECT_EQ(engine_->bufferInfo(4).bufferState, bufferFailed);
    // 4410 stereo frames of 16-bit samples: 4 bytes a frame, 17640 in all.
    EXPECT_EQ(engine_->bufferSizeInBytes(70), 4410 * 4);
}

TEST(CDBufferManager, GivesEachPathAnIdAndReusesTheLastFreedFirst) {
    audiotest::LoopbackScope loopback;
    audiotest::TempDir dir;
    CDSoundEngine engine;
    // The manager works on the engine it is given, so it is declared after it and destroyed before
    // it.
    CDBufferManager manager(&engine);
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) {
        paths.push_back(dir.file("s" + std::to_string(i) + ".wav"));
        ASSERT_TRUE(audiotest::writeWav16(paths.back(), 1, 8000, 80));
        EXPECT_EQ(manager.bufferForFile(paths.back(), true), i);
    }
    EXPECT_EQ(manager.bufferForFile(paths[2], true), 2);  // loaded once
    // With false the manager only looks up, so an unknown path gives -1 and nothing is loaded.
    EXPECT_EQ(manager.bufferForFile(dir.file("new.wav"), false), -1);
    // Freed ids are kept last in, first out. After releasing 3 and then 5, n1 gets 5; missing.wav
    // takes 3, fails and puts it back; n2 then gets 3.
    manager.releaseBufferForFile(paths[3]);
    manager.releaseBufferForFile(paths[5]);
    EXPECT_FALSE(engine.validateBufferId(3));
    ASSERT_TRUE(audiotest::writeWav16(dir.file("n1.wav"), 1, 8000, 80));
    ASSERT_TRUE(audiotest::writeWav16(dir.file("n2.wav"), 1, 8000, 80));
    EXPECT_EQ(manager.bufferForFile(dir.file("n1.wav"), true), 5);
    // A failed load gives -1 and hands its id to the next new path.
    EXPECT_EQ(manager.bufferForFile(dir.file("missing.wav"), true), -1);
    EXPECT_EQ(manager.bufferForFile(dir.file("n2.wav"), true), 3);
    EXPECT_EQ(manager.bufferForFile(dir.file("missing.wav"), true), -1);
    EXPECT_EQ(manager.bufferForFile(dir.file("more.wav"), false), -1);
}

// Without an output device nothing plays or loads, and nothing breaks either.
TEST(SoundEngineWithoutDevice, RefusesEverythingQuietly) {
    CDSoundEngine::setDeviceName("no such output device");
    {
        CDSoundEngine engine;
        EXPECT_FALSE(engine.functioning());
        EXPECT_FALSE(engine.enabled());
        EXPECT_EQ(engine.sourceTotal(), 0);
        // Valid data of 200 bytes, so the refusal can only come from the missing device.
        short pcm[100] = {};
        EXPECT_FALSE(engine.loadBufferFromData(0, pcm, 0x1101, 200, 44100));
        EXPECT_EQ(engine.playSound(0, 0, 1.0f, 0.0f, 1.0f, false), soundIdMuted);
        EXPECT_EQ(engine.soundSourceForSound(0, 0), nullptr);
        engine.stopSound(1);
        engine.pauseAllSounds();
        engine.resumeAllSounds();
        engine.stopSourceGroup(0);
        CDBufferManager buffers(&engine);
        EXPECT_EQ(buffers.bufferForFile("/nonexistent.wav", true), -1);
    }
    CDSoundEngine::setDeviceName("");
}

TEST(SoundEngineWithoutDevice, MusicStillPlaysOnTheDefaultOutput) {
    ALCdevice* probe = alcOpenDevice(nullptr);
    if (!probe) GTEST_SKIP() << "no default output (run with ALSOFT_DRIVERS=null)";
    alcCloseDevice(probe);
    platform::AudioSession::sharedInstance()->reset();
    audiotest::TempDir dir;
    ASSERT_TRUE(audiotest::writeMp3(dir.file("bgm.mp3"), 2, 44100, 44100));
    CDSoundEngine::setDeviceName("no such output device");
    // The bad name needs to be in force just while the shared manager builds its sound engine, and
    // is put back at once. This relies on no manager being alive beforehand, as an existing one
    // would already have its engine.
    CDAudioManager* am = CDAudioManager::sharedManager();
    CDSoundEngine::setDeviceName("");
    EXPECT_FALSE(am->soundEngine()->functioning());
    am->playBackgroundMusic(dir.file("bgm.mp3"), true);
    EXPECT_NE(am->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_TRUE(am->isBackgroundMusicPlaying());
    am->update(1.0f / 30.0f);
    // Destroys the shared manager together with its deaf engine, so that later users of
    // sharedManager() get a new one.
    CDAudioManager::end();
}
