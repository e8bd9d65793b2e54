#include "Classes/main/manager/MediaManager.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/main/GameFeatures.h"
#include "Classes/main/manager/SoundPaths.h"
#include "Classes/ui/battle/FightSound.h"
#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

namespace {

using MarmotAudio::CDAudioManager;

class MediaManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The staged sounds of this build behind an empty fixture tree.
        marmot::MMFileUtils::sharedFileUtils()->addSearchPath(uikit::stagedResourceFolder().c_str());
        MediaManager::resetForTests();
    }
    void TearDown() override
    {
        MediaManager::resetForTests();
        MarmotAudio::SimpleAudioEngine::end();
    }

    void switches(bool music, bool effects)
    {
        marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
        defaults->setBoolForKey("musicCtrl", music);
        defaults->setBoolForKey("effectCtrl", effects);
    }
    // The file the music channel holds ("" when nothing was loaded) and
    // whether it plays.
    std::string music() const
    {
        MarmotAudio::CDLongAudioSource* source = CDAudioManager::sharedManager()->backgroundMusic();
        return source ? source->audioSourceFilePath() : "";
    }
    bool musicPlays() const { return CDAudioManager::sharedManager()->isBackgroundMusicPlaying(); }
    static bool endsWith(const std::string& text, const std::string& tail)
    {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    marmot::test::GameResourceFixture files;
};

TEST_F(MediaManagerTest, WithoutStoredSwitchesNothingSounds)
{
    MediaManager* media = MediaManager::shareManager();
    EXPECT_FALSE(media->getBackgroundMuiscCanBePlay());
    EXPECT_FALSE(media->getTouchMuiscEfficCanBePlay());
    // Construction preloads 0 and 1 whatever the switches say, once each.
    media->preloadMusic(0);
    EXPECT_EQ(media->preloadedMusic(), (std::vector<int>{0, 1}));
    media->playMuiscWithType(0);
    EXPECT_FALSE(musicPlays());
    EXPECT_EQ(media->playVoiceWithType(3), 0u);
    EXPECT_TRUE(media->loadedEffects().empty());
}

TEST_F(MediaManagerTest, MusicSwitchStopsAndBringsBackTheDefaultMusic)
{
    switches(true, true);
    MediaManager* media = MediaManager::shareManager();
    media->playMuiscWithType(2);
    EXPECT_TRUE(endsWith(music(), "music/music_temporary/bg/pvee.mp3")) << music();
    EXPECT_TRUE(musicPlays());

    EXPECT_FALSE(media->musicCtrl());
    EXPECT_FALSE(musicPlays());
    EXPECT_FALSE(marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("musicCtrl", true));
    media->playMuiscWithType(3);
    EXPECT_FALSE(musicPlays());

    // On again: the default music, not the battle music that played before.
    EXPECT_TRUE(media->musicCtrl());
    EXPECT_TRUE(endsWith(music(), "music/music_temporary/bg/default.mp3")) << music();
    EXPECT_TRUE(musicPlays());
    media->mandatory_release();
    EXPECT_TRUE(endsWith(music(), "bg/default.mp3"));
}

TEST_F(MediaManagerTest, EffectSwitchAndUnloads)
{
    switches(true, true);
    MediaManager* media = MediaManager::shareManager();
    media->playMuiscWithType(0);
    EXPECT_FALSE(media->musicCtrl());
    EXPECT_NE(media->playVoiceWithType(1), 0u);
    media->fightMusicEffect_play(3, 0);
    EXPECT_EQ(media->loadedEffects(), (std::vector<int>{1}));
    ASSERT_EQ(media->loadedFightEffects().size(), 1u);

    EXPECT_NE(music(), "");  // the stopped music stays loaded while the engine runs
    EXPECT_FALSE(media->effectCtrl());
    // Both switches off shut the engine down: a new one holds no music.
    EXPECT_EQ(music(), "");
    EXPECT_FALSE(marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("effectCtrl", true));
    EXPECT_EQ(media->playVoiceWithType(1), 0u);
    // Unloading an interface sound does not ask the switch; the battle hits do.
    media->removeVoiceWithType(1);
    EXPECT_TRUE(media->loadedEffects().empty());
    media->fightMusicAllUnload();
    EXPECT_EQ(media->loadedFightEffects().size(), 1u);

    // Either switch on again works without a restart.
    EXPECT_TRUE(media->musicCtrl());
    EXPECT_TRUE(musicPlays());
}

TEST_F(MediaManagerTest, BattleHitsByRowAndColumn)
{
    switches(false, true);
    MediaManager* media = MediaManager::shareManager();
    const struct {
        int row;
        int column;
        const char* file;
    } cases[] = {
        {2, 3, "lei_3.mp3"}, {3, 0, "normal_beat.mp3"}, {0, 0, "huo_0.mp3"}, {1, 2, "du_2.mp3"},
    };
    for (const auto& c : cases) {
        media->fightMusicEffect_play(c.row, c.column);
        EXPECT_EQ(media->loadedFightEffects().back(), CFG::full_path + c.file);
    }
    EXPECT_EQ(CFG::full_path, "music/music_temporary/fight/single/");
    // Outside the table nothing plays.
    media->fightMusicEffect_play(4, 0);
    media->fightMusicEffect_play(0, -1);
    EXPECT_EQ(media->loadedFightEffects().size(), 4u);
    media->fightMusicAllUnload();
    EXPECT_TRUE(media->loadedFightEffects().empty());
    EXPECT_EQ(media->playVoiceWithType(22), 0u);

    // The battle plays through the manager once start-up registered it.
    registerMusicFeature();
    FightSound::fightMusicEffectPlay(2, 3);
    EXPECT_EQ(media->loadedFightEffects(), (std::vector<std::string>{CFG::full_path + "lei_3.mp3"}));
    EXPECT_NE(FightSound::playVoiceWithType(3), 0u);
    EXPECT_EQ(media->loadedEffects(), (std::vector<int>{3}));
    FightSound::resetForTests();
}

}  // namespace
