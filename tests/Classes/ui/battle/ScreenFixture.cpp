/*
 * Puts the battle screen on a headless scene and lets tests play it by taps and frames. SetUp
 * prepares resources, tables and a recording callback; script() then fills a battle, and open()
 * converts it and adds the layer under tag 77. The settlement is looked up under the same tag, so
 * battle() and settlement() tell by cast which of the two is showing, and the other gives null.
 * Layers are looked up afresh after each tap because a tap can replace them.
 */
#include "ScreenFixture.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/game/CampaignFixtures.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/StagedGameResources.h"

#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"

#include <filesystem>

using namespace marmot;
using marmot::test::BattleScript;

namespace battletest {

void CloseRecorder::run(MMObject* value)
{
    auto* number = dynamic_cast<MMInteger*>(value);
    // A null value or one that is no MMInteger is recorded as 12345, so an unexpected argument
    // shows up as a wrong value in the comparison instead of being lost.
    values.push_back(number ? number->getValue() : 12345);
}

void ScreenFixture::SetUp()
{
    BattleFixture::SetUp();
    writeAllEffects();
    writeTalkTables();
    test::searchStagedGameResources();
    SmartRes::sharedRes()->setVirtualScreenWidth(640, true);
    uikit::KitScreen::resetKit();
    MMUserDefault::sharedUserDefault()->setBoolForKey("musicCtrl", true);
    MMUserDefault::sharedUserDefault()->setBoolForKey("effectCtrl", true);
    MediaManager::resetForTests();
    recorder = new CloseRecorder();
    // The fixture owns the recorder through new, but create() returns an autoreleased callback,
    // which needs the retain to last until TearDown.
    cbk = MMCallFuncO::create(recorder, callfuncO_selector(CloseRecorder::run), nullptr);
    cbk->retain();
}

void ScreenFixture::TearDown()
{
    // The layers were given the callback, so they leave the scene, and one more frame passes,
    // before the callback and recorder are released. The null checks matter because TearDown also
    // runs when SetUp has failed early.
    if (scene) scene->removeAllChildrenWithCleanup(true);
    if (harness) harness->frame(1.0 / 60);
    MM_SAFE_RELEASE_NULL(cbk);
    MM_SAFE_RELEASE_NULL(recorder);
    uikit::KitScreen::resetKit();
    MediaManager::resetForTests();
    TaskManager::resetForTests();
    SmartRes::destroyForTests();
    BattleFixture::TearDown();
}

void ScreenFixture::writeTalkTables()
{
    // The campaign's tables are written first, so that the two files below win over any of the
    // same name, and the loading comes last to pick them up.
    campaign::writeCampaignTables(files);
    files.writeResource("config/XScene.csv",
                        "id,name,description,treasureLevel,type,awardStr,bgCode\n"
                        "1,青石镇,小镇,0,0,105:40095:20,bg_zhandou_01\n"
                        "2,落霞山,山中,0,0,105:40095:30,bg_zhandou_02\n"
                        "3,幽冥谷,谷中,0,0,105:40095:50,\n"
                        "101,试炼,试炼,0,1,105:40095:20,bg_zhandou_03\n");
    // Tests depend on these rows: of the four lines for 50001, the replay test expects exactly two
    // to be spoken when the battle opens.
    files.writeResource("config/XLevelTalk.csv",
                        "levelId,sequenceNum,k,l,talkAbout\n"
                        "50001,1,1,1,此路是我开\n"
                        "50001,2,1,0,A中b\n"
                        "50001,3,2,1,饶命\n"
                        "50001,4,1,0,下次再来\n"
                        "50002,1,1,x,无人说\n"
                        "50002,2,1,1,守方无人\n"
                        "50002,3,1,0,开打\n");
    campaign::loadCampaignTables();
}

void ScreenFixture::script(BattleScript& s, int fighters, int rounds)
{
    BattleScript::Group left = s.attacker(1, "我方").power(12345);
    BattleScript::Group right = s.defender(2, "敌方").power(0);
    for (int i = 0; i < fighters; ++i) {
        left.actor(101 + i, 10001, 1000);
        right.actor(201 + i, 10001, 1000);
        // Only the second fighter gets 3, the others 0; the last value grows by 100 each. Three
        // fighters give 101 with 0 and 100, 102 with 3 and 200, 103 with 0 and 300, which the
        // settlement shows as the round of the fall and the output.
        s.failStat(101 + i, i == 1 ? 3 : 0, 100 * (i + 1));
    }
    for (int r = 0; r < rounds; ++r) s.round().physical(1, 101).hurt(2, 201, 10);
    // The settlement tests count the digits of these awards: 300 with its plus sign makes four, 15
    // makes three, so the count tells which award is shown.
    s.award().cexp(120).coin(300).arenaScore(15);
}

void ScreenFixture::useStagedFightArt()
{
    for (const char* file : {"image/ui/fight/fightRes.plist", "image/ui/fight/fightRes.png",
                             "image/element/character/renwu/friend000_c.png",
                             "image/element/character/renwu/friend001_c.png"}) {
        std::filesystem::remove(files.resourcePath(file));
    }
    // Lookups and frames cached earlier would still lead to the removed files, so both caches are
    // emptied. That drops the common frames too, which is why they are loaded again beside the
    // cells' sheet.
    MMFileUtils::sharedFileUtils()->purgeCachedEntries();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(FightCell::kSheet);
}

FightLayer* ScreenFixture::open(BattleScript& s)
{
    return open(s.body());
}

FightLayer* ScreenFixture::open(const std::string& body)
{
    DT_BattleResult* result = convert(body);
    if (result == nullptr) return nullptr;
    FightLayer* layer = FightLayer::create();
    layer->setData(result);
    layer->setCbk(cbk);
    // Tag 77 is what battle() and settlement() search for, and the replay test expects the order 3
    // to be kept.
    scene->addChild(layer, 3, 77);
    return layer;
}

void ScreenFixture::frames(int count)
{
    harness->frames(count, 1.0 / 30);
}

void ScreenFixture::tap(float x, float y)
{
    // Design points count y from the bottom and the mouse counts it from the top of the 960 high
    // screen, so the default 600 becomes 360.
    harness->mouseDown(static_cast<int>(x), static_cast<int>(960 - y));
    harness->mouseUp(static_cast<int>(x), static_cast<int>(960 - y));
    frames(1);
}

FightLayer* ScreenFixture::battle() const
{
    return dynamic_cast<FightLayer*>(scene->getChildByTag(77));
}

FightSettlementLayer* ScreenFixture::settlement() const
{
    return dynamic_cast<FightSettlementLayer*>(scene->getChildByTag(77));
}

Typewriter* ScreenFixture::bubble() const
{
    FightLayer* layer = battle();
    return layer ? dynamic_cast<Typewriter*>(layer->getChildByTag(Typewriter::kTag)) : nullptr;
}

std::vector<std::string> ScreenFixture::tapThroughLines()
{
    std::vector<std::string> spoken;
    // The guard ends the loop after 20 lines, so a bubble that never closes fails a check instead
    // of hanging the test.
    for (int guard = 0; guard < 20 && bubble() != nullptr; ++guard) {
        spoken.push_back(bubble()->getContent());
        if (bubble()->isSpeaking()) tap();  // the whole line
        tap();  // closed
    }
    return spoken;
}

std::string ScreenFixture::toastText() const
{
    MMToast* toast = Singleton<MMToast>::getInstance();
    // The toast is a shared instance that keeps its text, so it counts only while it has a parent.
    return toast->getParent() != nullptr ? toast->getText() : "";
}

}  // namespace battletest
