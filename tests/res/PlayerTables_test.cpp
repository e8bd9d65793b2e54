// The staged character tables through the player model's start-up loaders.

#include <gtest/gtest.h>

#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Talent.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/main/object/XPlayerData.h"
#include "ResourceLint.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/game/PlayerModelFixtures.h"

// Runs the start-up loaders on the staged tables, spot-checks one known value per manager lookup,
// then copies every character template under its own key.
TEST(PlayerTables, StagedTablesLoadAndEveryTemplateCopies)
{
    // Has to come before the loaders, which would otherwise run without the staged folder set as
    // the resource directory.
    marmot::test::StagedResources res;
    playermodel::loadCharacterTables();
    PersonManager* people = PersonManager::shareManager();

    EXPECT_EQ(people->getCharacterByType("10079")->name, "九天玄女");
    EXPECT_EQ(people->getXPlayerDataByLevel("10")->upgradeNeed, "5100");
    EXPECT_EQ(people->getMaxVipLevel(), 15);
    // Level 99 lies beyond the highest level, 15, and is expected to answer with the top row's
    // 22500 instead of null.
    EXPECT_EQ(people->getVIPByLv(99)->exp, "22500");
    EXPECT_EQ(people->getCombinNPCByTypeID("10082")->requirement[0], "10041");
    EXPECT_NE(people->getStrengthenData("5", "7"), nullptr);
    EXPECT_EQ(Singleton<TalentManager>::getInstance()->getTalentByTypeID("10")->inbornName, "万法");
    EXPECT_FALSE(people->getRandomHeroName(1)->getString().empty());

    int copies = 0;
    marmot::MMDictElement* element = nullptr;
    MMDICT_FOREACH(people->getAllNpcDic(), element)
    {
        Character* copy = people->copyNpcByType(element->getStrKey(), NPC_TYPE_NPC);
        ASSERT_NE(copy, nullptr) << element->getStrKey();
        EXPECT_EQ(copy->typeId, element->getStrKey());
        // The test gives up its reference on each copy here, so the loop doesn't pile up
        // characters.
        copy->release();
        ++copies;
    }
    // Without a minimum count, an empty dictionary would skip the loop and pass.
    EXPECT_GT(copies, 30);
    people->initTujianNpc();
    EXPECT_GT(people->getTJCountByType(5), 0);
    playermodel::resetPlayerModel();
}
