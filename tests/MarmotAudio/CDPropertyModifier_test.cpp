/*
 * Checks the interpolation curves, the faders, panner and pitch bender that apply them, and the
 * mute and enabled switches of the sources they act on. A modifier takes a target, a curve type
 * and a start and end value; modify(t) computes the value at t and sets it on the target, where
 * the tests read it back. The fixture makes its own engine on a loopback device, without the audio
 * manager, and loads one second of sound as sound 0.
 */
#include "MarmotAudio/CDPropertyModifier.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "MarmotAudio/CDAudioInterruptTargetGroup.h"
#include "MarmotAudio/CDFloatInterpolator.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/CDLongAudioSourceFader.h"
#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/CDSoundEngineFader.h"
#include "MarmotAudio/CDSoundSource.h"
#include "MarmotAudio/CDSoundSourceFader.h"
#include "MarmotAudio/CDSoundSourcePanner.h"
#include "MarmotAudio/CDSoundSourcePitchBender.h"

using namespace MarmotAudio;

TEST(CDFloatInterpolator, CurvesGiveTheDocumentedValues) {
    struct Case {
        int type;
        // The S-curve rows fit 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. The
        // exponential rows fit 2^(10(t-1)) - 0.001 going up and 2^(-10t) going down, with exact
        // values at the ends. Type 3 is no known curve and gives 0 until t reaches 1, then the end
        // value. A t above 1 or NaN also gives the end value.
        float start, end, t, expected;
    } cases[] = {
        {interpolationLinear, 0.0f, 1.0f, 0.25f, 0.25f},
        {interpolationLinear, 0.0f, 1.0f, 1.0f, 1.0f},
        {interpolationLinear, 0.0f, 1.0f, 1.5f, 1.0f},
        {interpolationSCurve, 0.0f, 1.0f, 0.5f, 0.5f},
        {interpolationSCurve, 0.0f, 1.0f, 0.25f, 0.15625f},
        {interpolationExponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {interpolationExponential, 0.0f, 1.0f, 0.5f, 0.03125f - 0.001f},
        {interpolationExponential, 0.0f, 1.0f, 1.0f, 1.0f},
        {interpolationExponential, 1.0f, 0.0f, 0.5f, 0.03125f},
        {3, 0.2f, 0.9f, 0.3f, 0.0f},
        {3, 0.2f, 0.9f, 1.0f, 0.9f},
        {interpolationLinear, 0.0f, 1.0f, std::nanf(""), 1.0f},
    };
    for (const Case& c : cases) {
        CDFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-6) << "type " << c.type << " t " << c.t;
    }
}

namespace {

// loopback_ is declared before the engine, so it is on when SetUp creates the engine and outlives
// it. TearDown drops the source before the engine it came from.
class ModifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_shared<CDSoundEngine>();
        std::vector<short> pcm(44100, 2000);
        ASSERT_TRUE(engine_->loadBufferFromData(0, pcm.data(), 0x1101, 88200, 44100));
        source_ = engine_->soundSourceForSound(0, 0);
        ASSERT_NE(source_, nullptr);
    }
    void TearDown() override {
        source_.reset();
        engine_.reset();
    }
    audiotest::LoopbackScope loopback_;
    std::shared_ptr<CDSoundEngine> engine_;
    std::shared_ptr<CDSoundSource> source_;
};

}  // namespace

TEST_F(ModifierTest, FaderDrivesGainAndStopsItsSourceAtTheEnd) {
    CDSoundSourceFader fader(source_, interpolationLinear, 1.0f, 0.0f);
    fader.setStopTargetWhenComplete(true);
    // Looping keeps the source from running out by itself, so isPlaying() can turn false only
    // through the fader's stop at t = 1.
    source_->setLooping(true);
    ASSERT_TRUE(source_->play());
    fader.modify(0.25f);
    EXPECT_NEAR(source_->gain(), 0.75f, 1e-6);
    EXPECT_TRUE(source_->isPlaying());
    fader.modify(1.0f);
    EXPECT_NEAR(source_->gain(), 0.0f, 1e-6);
    EXPECT_FALSE(source_->isPlaying());

    CDSoundSourcePanner panner(source_, interpolationLinear, -1.0f, 1.0f);
    panner.modify(0.75f);
    // Halfway between centre and right: -1 + 2 * 0.75 = 0.5.
    EXPECT_NEAR(source_->pan(), 0.5f, 1e-6);
    CDSoundSourcePitchBender bender(source_, interpolationLinear, 1.0f, 2.0f);
    bender.modify(0.5f);
    EXPECT_NEAR(source_->pitch(), 1.5f, 1e-6);
    EXPECT_STREQ(bender._allowableType(), "CDSoundSource");
}

TEST_F(ModifierTest, EndValueSetterLeavesTheStartAlone) {
    CDSoundEngineFader fader(engine_, interpolationLinear, 1.0f, 0.0f);
    fader.setEndValue(0.3f);
    EXPECT_FLOAT_EQ(fader.endValue(), 0.3f);
    EXPECT_FLOAT_EQ(fader.startValue(), 1.0f);
    fader.modify(0.5f);
    // The new end value is used at once: 1.0 + (0.3 - 1.0) * 0.5 = 0.65. Beyond t = 1 the gain
    // holds at 0.3.
    EXPECT_NEAR(engine_->masterGain(), 0.65f, 1e-6);
    fader.modify(2.0f);
    EXPECT_NEAR(engine_->masterGain(), 0.3f, 1e-6);
    EXPECT_NEAR(fader._getTargetProperty(), 0.3f, 1e-6);
}

TEST_F(ModifierTest, LongSourceFaderPausesInsteadOfStopping) {
    // The channel has no file loaded, so this also shows that volume and the paused flag work
    // without a player.
    auto channel = std::make_shared<CDLongAudioSource>();
    CDLongAudioSourceFader fader(channel, interpolationLinear, 1.0f, 0.0f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.5f);
    EXPECT_FALSE(channel->paused());
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.0f);
    EXPECT_TRUE(channel->paused());
}

TEST_F(ModifierTest, MutedSourceKeepsTheGainItIsGiven) {
    source_->setGain(0.8f);
    source_->setMute(true);
    // gain() reports the stored value, not the silent level in effect under mute, so a gain set
    // while muted survives unmuting.
    EXPECT_FLOAT_EQ(source_->gain(), 0.8f);
    source_->setGain(0.5f);
    EXPECT_FLOAT_EQ(source_->gain(), 0.5f);
    source_->setMute(false);
    EXPECT_FLOAT_EQ(source_->gain(), 0.5f);
}

TEST_F(ModifierTest, DisabledSourceStopsAndRefusesToPlay) {
    source_->setLooping(true);
    ASSERT_TRUE(source_->play());
    EXPECT_TRUE(source_->isPlaying());
    source_->setEnabled(false);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FALSE(source_->play());
    EXPECT_FALSE(source_->isPlaying());
    // Rewinding is still allowed on a disabled source; only playing is refused.
    EXPECT_TRUE(source_->rewind());
    source_->setEnabled(true);
    EXPECT_TRUE(source_->play());
    EXPECT_FLOAT_EQ(source_->durationInSeconds(), 1.0f);
}

TEST_F(ModifierTest, SoundSourceAttachFailureKeepsTheOldSound) {
    std::vector<short> pcm(100, 1);
    ASSERT_TRUE(engine_->loadBufferFromData(1, pcm.data(), 0x1101, 200, 44100));
    source_->setSoundId(1);
    EXPECT_EQ(source_->soundId(), 1);
    // No sound was loaded under 5000, so the attach fails and soundId() keeps naming the sound
    // still attached.
    source_->setSoundId(5000);
    EXPECT_EQ(source_->soundId(), 1);
}

TEST_F(ModifierTest, TargetGroupHandsItsSwitchesToChildren) {
    CDAudioInterruptTargetGroup group;
    group.setMute(true);
    auto a = engine_->soundSourceForSound(0, 0);
    ASSERT_NE(a, nullptr);
    // A new child takes on the group's mute at once. Later changes are passed on only when the
    // group's own value changes, so a child altered directly keeps its setting until the group is
    // switched off and on again.
    group.addAudioInterruptTarget(a);
    EXPECT_TRUE(a->mute());
    a->setMute(false);
    group.setMute(true);  // unchanged: does not reach the child
    EXPECT_FALSE(a->mute());
    group.setMute(false);
    group.setMute(true);
    EXPECT_TRUE(a->mute());
    group.addAudioInterruptTarget(source_);
    group.addAudioInterruptTarget(source_);
    // Duplicates are kept: a once and source_ twice make 3. Removing source_ takes out both
    // entries and leaves 1, after which the group's switches no longer reach it.
    EXPECT_EQ(group.count(), 3u);
    group.removeAudioInterruptTarget(source_.get());
    EXPECT_EQ(group.count(), 1u);
    group.setEnabled(false);
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(source_->enabled());
}
