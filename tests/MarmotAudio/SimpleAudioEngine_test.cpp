/*
 * Drives the facade that game code calls, with real files in a temporary directory and the
 * loopback output. A plain name is resolved through the file utilities' search paths to a full
 * path, which goes on to the platform-side engine, its buffer manager and the sound engine, and
 * the tests look into those lower layers to see what happened. The layers are shared singletons,
 * so SetUp prepares the session and files before asking for the engine and TearDown ends them all.
 * Music needs regular updates, called by hand here or reached through the director's scheduler.
 */
#include "MarmotAudio/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <cctype>

#include "AudioTestSupport.h"
#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDBufferManager.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/CDSoundSource.h"
#include "MarmotAudio/CDUtilities.h"
#include "MarmotAudio/platform/AudioSession.h"
#include "MarmotAudio/platform/SimpleAudioEngine.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/platform/MMFileUtils.h"

using MarmotAudio::SimpleAudioEngine;
namespace ma = MarmotAudio;

namespace {

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ma::platform::AudioSession::sharedInstance()->reset();
        ASSERT_TRUE(audiotest::writeWav16(dir_.file("click.wav"), 1, 22050, 22050));
        // The percent signs are deliberate: a name passed on as a format string would not survive.
        ASSERT_TRUE(audiotest::writeMp3(dir_.file("hit%d%s.mp3"), 1, 22050, 22050));
        ASSERT_TRUE(audiotest::writeMp3(dir_.file("bgm.mp3"), 2, 44100, 11025));
        marmot::MMFileUtils::sharedFileUtils()->addSearchPath(dir_.path().c_str());
        // Lookups are cached, so a result from an earlier test could otherwise hide the files just
        // written.
        marmot::MMFileUtils::sharedFileUtils()->purgeCachedEntries();
        engine_ = SimpleAudioEngine::sharedEngine();
    }
    void TearDown() override {
        // The audio objects go first, while the files and the loopback output they use still
        // exist.
        SimpleAudioEngine::end();
        marmot::MMFileUtils::sharedFileUtils()->removeSearchPath(dir_.path().c_str());
        marmot::MMFileUtils::sharedFileUtils()->purgeCachedEntries();
        ma::CDUtilities::setResourceRoot("");
    }
    ma::CDSoundEngine* soundEngine() { return ma::CDAudioManager::sharedManager()->soundEngine(); }
    // Fetched anew on each call, because end() destroys the objects and a kept pointer would
    // dangle.
    ma::CDBufferManager* buffers() { return ma::platform::SimpleAudioEngine::sharedEngine()->bufferManager(); }

    audiotest::LoopbackScope loopback_;
    audiotest::TempDir dir_;
    SimpleAudioEngine* engine_ = nullptr;
};

// Computes the expected hash apart from the engine: multiply, then xor in the upper-cased
// character, wrapping at 32 bits. For "N1" h goes from 0x4E to 0x4E007ACA by the multiplication,
// and xor with 0x31 gives 0x4E007AFB. Empty text gives 0.
unsigned int referenceHash(const char* text) {
    unsigned int h = 0;
    for (const char* p = text; *p; ++p) h = (h * 16777619u) ^ (std::toupper(static_cast<signed char>(*p)) & 0xFF);
    return h;
}

}  // namespace

TEST_F(FacadeTest, MissingEffectGivesTheMutedIdAndLoadsNothing) {
    // The number is written out rather than named, so a change in what callers receive fails here.
    EXPECT_EQ(engine_->playEffect("no_such_sound.mp3"), 267312043u);
    EXPECT_EQ(engine_->playEffect(nullptr), 267312043u);
    EXPECT_EQ(buffers()->loadedCount(), 0u);
    engine_->preloadEffect("no_such_sound.mp3");
    EXPECT_EQ(buffers()->loadedCount(), 0u);
    // The file appearing later is picked up: failures are not remembered.
    ASSERT_TRUE(audiotest::writeWav16(dir_.file("no_such_sound.mp3"), 1, 8000, 800));
    // The name was looked up before the file existed, so the cache is emptied to have it searched
    // for again. The file holds WAV data under an .mp3 name and must play all the same.
    marmot::MMFileUtils::sharedFileUtils()->purgeCachedEntries();
    EXPECT_LT(engine_->playEffect("no_such_sound.mp3"), ma::soundIdMuted);
}

TEST_F(FacadeTest, NamesResolveThroughSearchPathsAndLoadOnce) {
    unsigned int a = engine_->playEffect("click.wav");
    unsigned int b = engine_->playEffect("click.wav");
    EXPECT_LT(a, ma::soundIdMuted);
    EXPECT_LT(b, ma::soundIdMuted);
    EXPECT_NE(a, b);  // the next source in the group
    EXPECT_EQ(buffers()->loadedCount(), 1u);
    // Buffers are filed under the resolved full path, not the name the game used; the first one
    // loaded has id 0.
    EXPECT_EQ(buffers()->bufferForFile(dir_.file("click.wav"), false), 0);
    EXPECT_LT(engine_->playEffect("hit%d%s.mp3"), ma::soundIdMuted);
    EXPECT_EQ(buffers()->loadedCount(), 2u);
    engine_->unloadEffect("click.wav");
    EXPECT_EQ(buffers()->loadedCount(), 1u);
    EXPECT_FALSE(soundEngine()->validateBufferId(0));
}

TEST_F(FacadeTest, LoopedEffectPlaysUntilStoppedAndSpecialIdsStopNothing) {
    unsigned int id = engine_->playEffect("click.wav", true);
    ASSERT_LT(id, ma::soundIdMuted);
    // Two seconds of stereo at 44100 frames a second: 176400 floats.
    std::vector<float> out(44100 * 2 * 2);
    ASSERT_TRUE(soundEngine()->renderSamples(out.data(), 88200));  // twice the sound's length
    EXPECT_TRUE(soundEngine()->isSourcePlaying(id));
    engine_->stopEffect(ma::soundIdMuted);
    engine_->stopEffect(ma::soundIdNoSource);
    EXPECT_TRUE(soundEngine()->isSourcePlaying(id));
    EXPECT_GT(audiotest::renderPeak(soundEngine(), 2048), 3000);
    engine_->stopEffect(id);
    EXPECT_FALSE(soundEngine()->isSourcePlaying(id));
    audiotest::renderPeak(soundEngine(), 512);
    EXPECT_EQ(audiotest::renderPeak(soundEngine(), 2048), 0);

    unsigned int once = engine_->playEffect("click.wav");
    // 44100 frames cover the whole one-second sound, so an unlooped play has run out by itself.
    ASSERT_TRUE(soundEngine()->renderSamples(out.data(), 44100));
    EXPECT_FALSE(soundEngine()->isSourcePlaying(once));
    id = engine_->playEffect("click.wav", true);
    engine_->stopAllEffects();
    EXPECT_FALSE(soundEngine()->isSourcePlaying(id));
}

TEST_F(FacadeTest, BackgroundMusicThroughTheFacade) {
    engine_->playBackgroundMusic("bgm.mp3", true);
    ma::CDAudioManager* am = ma::CDAudioManager::sharedManager();
    EXPECT_TRUE(am->isBackgroundMusicPlaying());
    EXPECT_EQ(am->backgroundMusic()->audioSourceFilePath(), dir_.file("bgm.mp3"));
    SimpleAudioEngine::update(1.0f / 30.0f);
    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(am->isBackgroundMusicPlaying());
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(am->isBackgroundMusicPlaying());
    // Music must stop with either value of the flag, and must be playable again after the first.
    engine_->stopBackgroundMusic(true);
    EXPECT_FALSE(am->isBackgroundMusicPlaying());
    engine_->playBackgroundMusic("bgm.mp3", true);
    engine_->stopBackgroundMusic(false);
    EXPECT_FALSE(am->isBackgroundMusicPlaying());
    // Preloading must not start playback.
    engine_->preloadBackgroundMusic("bgm.mp3");
    EXPECT_FALSE(am->isBackgroundMusicPlaying());

    auto* platformEngine = ma::platform::SimpleAudioEngine::sharedEngine();
    platformEngine->setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(platformEngine->backgroundMusicVolume(), 0.4f);
    platformEngine->setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(platformEngine->effectsVolume(), 0.5f);
}

TEST_F(FacadeTest, TheDirectorsFramesStreamTheMusic) {
    marmot::MMScheduler* scheduler = marmot::MMDirector::sharedDirector()->getScheduler();
    ma::CDAudioManager* am = ma::CDAudioManager::sharedManager();
    int finished = 0;
    am->setBackgroundMusicCompletionListener([&finished]() { ++finished; });
    engine_->playBackgroundMusic("bgm.mp3", false);  // a quarter of a second
    // 1470 frames are one thirtieth of a second, so rendering and scheduler time advance together.
    // The file's 11025 frames last 7.5 such steps, and 20 steps leave ample room for the end to be
    // noticed.
    std::vector<float> out(1470 * 2);
    for (int frame = 0; frame < 20; ++frame) {
        // Samples are rendered before the update, so the update sees what has been played and can
        // refill the stream or report the end.
        soundEngine()->renderSamples(out.data(), 1470);
        scheduler->update(1.0f / 30.0f);
    }
    // Exactly one report, although the updates went on long after the music ended.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(am->isBackgroundMusicPlaying());
    // After end() the frames reach nothing.
    SimpleAudioEngine::end();
    scheduler->update(1.0f / 30.0f);
    // The old pointer died with end(), so the fixture takes a new one.
    engine_ = SimpleAudioEngine::sharedEngine();
}

TEST_F(FacadeTest, TypeInfoIsTheHashOfTheTypeName) {
    // The type name in the Itanium C++ ABI's mangled form, where the numbers are the lengths of
    // the two names that follow them, 11 and 17.
    const unsigned int expected = referenceHash("N11MarmotAudio17SimpleAudioEngineE");
    EXPECT_EQ(engine_->getClassTypeInfo(), expected);
    // A second object must give the same value, since the hash depends on the type and not on the
    // instance.
    SimpleAudioEngine other;
    EXPECT_EQ(other.getClassTypeInfo(), expected);
    EXPECT_EQ(engine_->getClassTypeInfo(), expected);
}

TEST_F(FacadeTest, EndTearsEverythingDownEvenWithoutAnInstance) {
    engine_->playEffect("click.wav");
    SimpleAudioEngine::end();
    // Asked through exists(), as sharedEngine() would create the very object whose absence is
    // being checked. The second end() must not create one either.
    EXPECT_FALSE(ma::platform::SimpleAudioEngine::exists());
    SimpleAudioEngine::end();
    EXPECT_FALSE(ma::platform::SimpleAudioEngine::exists());
    // Everything is built again on the next call; buffers start from scratch.
    engine_ = SimpleAudioEngine::sharedEngine();
    EXPECT_LT(engine_->playEffect("click.wav"), ma::soundIdMuted);
    EXPECT_EQ(buffers()->loadedCount(), 1u);
}

TEST_F(FacadeTest, PlatformSideSwitchesAndPathStrings) {
    auto* platformEngine = ma::platform::SimpleAudioEngine::sharedEngine();
    ma::CDAudioManager* am = ma::CDAudioManager::sharedManager();
    am->setMute(true);
    platformEngine->setMute(false);  // already false here: the manager is not told
    EXPECT_TRUE(am->mute());
    // The platform engine compares with its own flag and passes on changes only. The manager was
    // muted behind its back, so the flag has to go to true and back to false before the manager is
    // unmuted.
    platformEngine->setMute(true);
    platformEngine->setMute(false);
    EXPECT_FALSE(am->mute());
    platformEngine->setEnabled(false);
    EXPECT_FALSE(am->enabled());
    // The file is there and loadable, so the muted id comes from the disabled state alone.
    EXPECT_EQ(platformEngine->playEffect(dir_.file("click.wav"), false), ma::soundIdMuted);
    platformEngine->setEnabled(true);

    // One file under two path strings is two buffers.
    ma::CDUtilities::setResourceRoot(dir_.path());
    // Buffers are keyed by the path string as given, so the name relative to the resource root and
    // the full path count as two sounds.
    platformEngine->preloadEffect("click.wav");
    platformEngine->preloadEffect(dir_.file("click.wav"));
    EXPECT_EQ(buffers()->loadedCount(), 2u);
    EXPECT_NE(buffers()->bufferForFile("click.wav", false), buffers()->bufferForFile(dir_.file("click.wav"), false));

    auto source = platformEngine->soundSourceForFile(dir_.file("click.wav"));
    ASSERT_NE(source, nullptr);
    // 22050 frames at 22050 a second last 1.0 second.
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 1.0f);
    EXPECT_EQ(platformEngine->soundSourceForFile(dir_.file("absent.wav")), nullptr);
}
