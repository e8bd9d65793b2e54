/*
 * Builds a small game world in CSV tables and a fixture that plays a signed-in player against it.
 * The table helpers write the companion, recipe, talent, item and magic rows, which refer to each
 * other by id, and the fixture loads them before a controller or screen exists. A test then fills
 * `world`, signs in so the server's answers fill the player model, opens a panel on the host, and
 * reads back rows, popups and sent commands. Whatever `world` holds at sign-in is what the login
 * answer carries, so it has to be filled first.
 */
#pragma once
// The companion screens on the main scene's screen test against the stand-in
// game server: small companion, item, talent, strengthen and evolution
// tables, a player signed in through the server with the companions, items
// and spirit stones of a standin::StandInCompanions state, and the real panel host
// with the companions registered beside the main scene, home and lineup.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/controller/TempleController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "standin/StandInCompanions.h"
#include "tests/Classes/main/controller/CharacterControllerHarness.h"
#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/StagedGameResources.h"
#include "tests/support/game/StandInPlayerState.h"
#include "tests/support/game/TableRows.h"

namespace companiontest {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

using screentest::pt;
using standin::StandInCompanions;

// One row of the companion table: the named columns, every other "0" or "".
inline std::string npcRow(const std::map<std::string, std::string>& values)
{
    // The order here is the column order of both the header and each row, since one loop builds
    // them together. A key in `values` that is missing from this list is dropped silently, so a
    // misspelt column leaves its default in the row.
    static const char* const kColumns[] = {
        "id", "name", "code", "description", "gender", "quality", "baseAttack", "baseDefense", "baseMagic", "baseHp",
        "geniusMagicType", "spiritToRecruit", "relationName1", "relationDescription1", "relationName2",
        "relationDescription2", "relationName3", "relationDescription3", "relationName4", "relationDescription4",
        "relationName5", "relationDescription5", "relationName6", "relationDescription6", "evoluationLevel",
        "evoluationTargetId", "OffsetX", "OffsetY", "evolveRequiredLevel", "gallaryIndex", "compelPrice",
        "cardMeritNum", "spiritMeritNum", "mifaId1", "mifaId2", "mifaId3", "ActorRankID", "BookLimit",
        "arcaneTalentId1", "arcaneTalentId2", "arcaneTalentId3", "arcaneTalentId4", "arcaneTalentId5",
        "arcaneTalentId6", "arcaneTalentId7", "gradeNeedStr1", "gradeNeedStr2", "gradeNeedStr3", "gradeNeedStr4",
        "gradeNeedStr5", "gradeNeedStr6", "gradeNeedStr7", "karma1DemandTypeInt", "karma2DemandTypeInt",
        "karma3DemandTypeInt", "karma4DemandTypeInt", "karma5DemandTypeInt", "karma6DemandTypeInt",
        "karma1DemandId", "karma2DemandId", "karma3DemandId", "karma4DemandId", "karma5DemandId", "karma6DemandId"};
    std::string header;
    std::string line;
    bool first = true;
    for (const char* column : kColumns) {
        const std::string name(column);
        const std::string comma = first ? "" : ",";
        first = false;
        header += comma + name;
        auto found = values.find(name);
        // Relation and rank-need columns default to empty text, the rest to "0", even name, code
        // and description. A row that leaves out its name is therefore called "0".
        const bool text = name.rfind("relation", 0) == 0 || name.rfind("gradeNeed", 0) == 0;
        // Values go in as they are, without quoting, so a comma inside one would shift the columns
        // after it.
        line += comma + (found != values.end() ? found->second : (text ? "" : "0"));
    }
    // An empty map asks for the header line; companionTable() uses this for its first line. A row
    // with no values at all can't be made this way.
    return values.empty() ? header : line;
}

// The companion kinds of these tests.
inline std::string companionTable()
{
    // The needs of one rank, parted by "|", with the item id and its count in the last two fields:
    // two of 40031 and one of 40032, three pieces in all. A player holding ten of 40031 and no
    // 40032 sees "2/3" on the companion's row, because surplus pieces of one item don't stand in
    // for another.
    const std::string ranks = "7:40031:2|7:40032:1";
    std::string csv = npcRow({}) + "\n";
    // Takes the row by its column names, so the order of the pairs in the calls below doesn't
    // matter.
    auto add = [&](std::map<std::string, std::string> row) { csv += npcRow(row) + "\n"; };
    add({{"id", "10001"}, {"name", "山野村夫"}, {"code", "friend001"}, {"quality", "0"}, {"cardMeritNum", "10"}, {"spiritMeritNum", "1"}});
    // The hero evolves into 10941, whose row comes next. Its first two arcane ids are talents from
    // XTalent.csv, while the third, 80001, is a row of XSkill.csv.
    add({{"id", "10901"}, {"name", "少侠"}, {"code", "friend901"}, {"quality", "3"}, {"description", "主角"},
         {"baseAttack", "150"}, {"baseDefense", "100"}, {"baseMagic", "105"}, {"baseHp", "750"},
         {"geniusMagicType", "20001"}, {"evoluationLevel", "3"}, {"evoluationTargetId", "10941"},
         {"evolveRequiredLevel", "10"}, {"relationName1", "同心"}, {"relationDescription1", "攻击提升10%"},
         {"relationName2", "师徒"}, {"relationDescription2", "防御提升10%"}, {"relationName3", "知己"},
         {"relationDescription3", "生命提升10%"}, {"arcaneTalentId1", "601"}, {"arcaneTalentId2", "602"},
         {"arcaneTalentId3", "80001"}, {"gradeNeedStr1", ranks}, {"gradeNeedStr2", ranks}});
    add({{"id", "10941"}, {"name", "化神少侠"}, {"code", "friend902"}, {"quality", "4"}, {"baseAttack", "200"},
         {"baseDefense", "150"}, {"baseMagic", "150"}, {"baseHp", "900"}, {"geniusMagicType", "20001"},
         {"relationName1", "同心"}, {"relationDescription1", "攻击提升10%"}, {"relationName2", "师徒"},
         {"relationDescription2", "防御提升10%"}});
    // Evolves into 10031 at a lower required level than the hero, 5 against 10. Its second rank
    // asks for a single 40031 and the other filled ranks for three pieces, so the ranks can be
    // told apart by their needs.
    add({{"id", "10021"}, {"name", "铁剑客"}, {"code", "friend021"}, {"quality", "2"}, {"cardMeritNum", "40"}, {"spiritMeritNum", "4"}, {"baseAttack", "120"},
         {"geniusMagicType", "20001"}, {"evoluationLevel", "3"}, {"evoluationTargetId", "10031"},
         {"evolveRequiredLevel", "5"}, {"spiritToRecruit", "30"}, {"arcaneTalentId1", "601"},
         {"arcaneTalentId2", "80001"}, {"gradeNeedStr1", ranks}, {"gradeNeedStr2", "7:40031:1"},
         {"gradeNeedStr3", ranks}, {"gradeNeedStr4", ranks}, {"gradeNeedStr5", ranks}});
    add({{"id", "10031"}, {"name", "青衣剑仙"}, {"code", "friend031"}, {"quality", "3"}, {"compelPrice", "300"}, {"cardMeritNum", "80"}, {"spiritMeritNum", "8"}, {"geniusMagicType", "20001"},
         {"spiritToRecruit", "30"}});
    add({{"id", "10011"}, {"name", "游侠"}, {"code", "friend011"}, {"quality", "1"}, {"cardMeritNum", "20"}, {"spiritMeritNum", "2"}, {"geniusMagicType", "20001"},
         {"gradeNeedStr1", ranks}, {"gradeNeedStr4", ranks}});
    // Needs 30 spirit stones to recruit: a test that holds 10 finds it not recruitable, and one
    // that holds exactly 30 can recruit it.
    add({{"id", "10002"}, {"name", "樵夫"}, {"code", "friend002"}, {"quality", "0"}, {"cardMeritNum", "10"}, {"spiritMeritNum", "1"}, {"spiritToRecruit", "30"},
         {"geniusMagicType", "20001"}});
    add({{"id", "10012"}, {"name", "刀客"}, {"code", "nosuchcode"}, {"quality", "1"}, {"cardMeritNum", "20"}, {"spiritMeritNum", "2"}, {"spiritToRecruit", "20"},
         {"geniusMagicType", "20001"}});
    // Fusion targets and a 神级 companion, only in the fusion tests' recipes.
    add({{"id", "10051"}, {"name", "合成仙"}, {"code", "friend051"}, {"quality", "3"}, {"geniusMagicType", "20001"}});
    // Target of recipe 9002, which takes 10941 as its second ingredient.
    add({{"id", "10052"}, {"name", "圣合仙"}, {"code", "friend052"}, {"quality", "4"}, {"geniusMagicType", "20001"}});
    add({{"id", "10053"}, {"name", "神合仙"}, {"code", "friend053"}, {"quality", "5"}, {"geniusMagicType", "20001"}});
    // An ingredient of recipe 9003, not a target; it has the same quality, 5, as that recipe's
    // result 10053.
    add({{"id", "10061"}, {"name", "神君"}, {"code", "friend061"}, {"quality", "5"}, {"geniusMagicType", "20001"}});
    return csv;
}

// Has to run before the tables are loaded, as the fixture's constructor does. Ids must agree
// across the files: recipes name companions, rank needs name items, and companions name talents,
// skills and magic.
inline void writeCompanionTables(const marmot::test::ResourceFixture& files)
{
    files.writeResource("config/XNpc.csv", companionTable());
    // Rows are found by quality and level together, and there are levels 1 to 3 for qualities 1, 2
    // and 3. The companions of quality 0, 4 and 5 have no row here.
    files.writeResource("config/XNpcStrengthen.csv",
                        "quality,diyerLv,attackAdd,defendAdd,hpAdd,mpAdd\n"
                        "2,1,10,8,50,8\n2,2,25,18,110,18\n2,3,45,30,180,30\n"
                        "3,1,15,12,75,12\n3,2,35,26,160,26\n3,3,60,42,260,42\n"
                        "1,1,8,6,40,6\n1,2,20,14,90,14\n1,3,35,24,150,24\n");
    files.writeResource("config/XNpcEvolution.csv",
                        "id,consumeMerit,buffAttack,buffDefense,buffHp,buffMagic,drugNum\n"
                        "0,0,0,0,0,0,0\n1,500,20,15,100,15,3\n2,1000,40,30,200,30,4\n3,1500,60,45,300,45,5\n");
    // Each low recipe probes one filter for a level 20, VIP 0 player who owns 10901, 10021 and
    // 10011. Recipe 1's target is owned, 2 opens at level 30, 3 wants VIP 3, 4 wants 10031 owned,
    // and 5 has an empty prerequisite, so all five stay out. Recipe 7 passes with its open level
    // exactly 20, and 6 passes though 10002 isn't held. The 9001 to 9003 rows open at level 90,
    // which keeps them out of that list.
    files.writeResource("config/XEvolution.csv",
                        "id,targetId,requirement1,requirement2,requirement3,requirement4,requirement5,requirement6,"
                        "requirement7,requirement8,drugCount,prerequisite,openLevel,vipRequirement\n"
                        "1,10021,10011,0,0,0,0,0,0,0,1,0,0,0\n"
                        "2,10031,10011,0,0,0,0,0,0,0,1,0,30,0\n"
                        "3,10031,10011,0,0,0,0,0,0,0,1,0,0,3\n"
                        "4,10031,10011,0,0,0,0,0,0,0,1,10031,0,0\n"
                        "5,10031,10011,0,0,0,0,0,0,0,1,,0,0\n"
                        "6,10941,10011,10002,0,0,0,0,0,0,2,0,0,0\n"
                        "7,10002,10011,0,0,0,0,0,0,0,1,10011,20,0\n"
                        "9001,10051,10021,10011,10001,10031,0,0,0,0,2,0,90,0\n"
                        "9002,10052,10021,10941,0,0,0,0,0,0,1,0,90,0\n"
                        "9003,10053,10021,10061,0,0,0,0,0,0,1,0,90,0\n");
    files.writeResource("config/XTalent.csv",
                        "id,inbornName,description,inbornType,quality,addFighting\n"
                        "601,剑心,攻击提升5%,1,3,250\n602,铁壁,防御提升5%,2,2,200\n");
    files.writeResource("config/XSkill.csv", "id,code,name,description,addPower,code1\n"
                                             "80001,mifa001,疾风剑法,攻击时有几率追加一次攻击,50,mifa001a\n");
    // 40031 and 40032 are the items the rank needs in XNpc.csv ask for; changing either id here
    // breaks the rank counts.
    files.writeResource("config/XItem.csv",
                        "id,name,description,code,subType,sortIndex,quality,operation,dollar\n"
                        "40019,化神丹,化身所需,item019,材料,1,3,0,30\n"
                        "40031,灵石,进阶所需,item031,材料,2,2,0,20\n"
                        "40032,仙玉,进阶所需,item032,材料,3,3,0,50\n"
                        "40020,融合丹,融合所需,item020,材料,4,3,0,50\n");
    // The one magic row, which the companions name in geniusMagicType.
    files.writeResource("config/XMagic.csv",
                        "id,code,name,description,affectScope,quality,basePower,baseAttack,baseDefense,baseHp,"
                        "baseMagic,baseMagicPower,magicPowerType,canDessemble,baseBattlePower\n"
                        "20001,magic001,青锋剑诀,,0,2,100,40,0,0,0,10,4,1,40\n");
}

class CompanionScreenTest : public screentest::ScreenTest {
protected:
    // Static because the constructor calls it to build the base class's argument, before this
    // object's own members exist.
    static std::vector<std::string> observed(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> names = defaultObserved();
        names.insert(names.end(), extra.begin(), extra.end());
        for (const char* name : {"uiChangePanel", "UIShowNPCInfo", "UI_AdvanceResult", "UIReduceActor",
                                 "UI_HuashenOk", "UIUpdateNPC", "UI_AdvancePanelRefresh", "UIUpdateSoulNPCList", "UIChangeToRecharge",
                                 "UIGetTianYuanList", "UIShowTianyuanInfo"})
            names.push_back(name);
        return names;
    }
    explicit CompanionScreenTest(const std::vector<std::string>& extraObserved = {}, int windowHeight = 960)
        : ScreenTest(observed(extraObserved), windowHeight)
    {
        // The files must be in place before the next call reads them; the controllers and the
        // panel registration further down come after the loaded tables.
        writeCompanionTables(files);
        playermodel::loadCharacterTables();
        ItemManager::shareManager()->initMifa(nullptr, nullptr);
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            "image/element/character/renwuHead.plist");
        // The hooks are static and would carry over from an earlier test. They are cleared before
        // the companion feature registers, so that whatever the registration sets up stays.
        NPCInfo::resetHooksForTests();
        registerCompanionFeature();
        items = ItemController::create();
        // The fixture holds its own reference to each controller until the destructor releases it.
        items->retain();
        temple = TempleController::create();
        temple->retain();
        world.characterId = kMe;
    }
    ~CompanionScreenTest() override
    {
        // Each controller is unsubscribed while the fixture still holds its reference, because the
        // release may destroy it.
        items->unsubscribeAll();
        items->release();
        temple->unsubscribeAll();
        temple->release();
        NPCInfo::resetHooksForTests();
        UIEffectsManager::destroyForTests();
        // The host's device report started the HTTP client on this test's scheduler.
        marmot::extension::MMHttpClient::destroyInstance();
    }

    static constexpr int64_t kMe = 501;

    // Signs in through the stand-in server with the world's companions, then
    // takes its bag and spirit stones; the model is filled when it returns.
    Person* signIn(int level = 20, int vip = 0)
    {
        world.install(h.server);
        Vx::Protocol::CharacterInfo me = playermodel::character(kMe, "侠客", level);
        me.set_vip(vip);
        me.set_dollar(world.dollar);
        me.set_merit(world.merit);
        me.set_exp(150);
        me.set_nextlevelexp(300);
        h.withUserController();
        marmot::test::StandInPlayerState::answerLogin(h.server, me, world.npcRecords());
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        EXPECT_TRUE(h.runUntil("uiCreateHelpPage"));
        world.pushAll(h.server);
        Person* person = PersonManager::shareManager()->getMe();
        // The pushed data arrives over several frames, so this runs until the model holds at least
        // as many items and stones as the world. It gives up after 200 rounds without recording a
        // failure, and is skipped when there is no player, in which case null is returned.
        for (int i = 0; i < 200 && person &&
                        (person->getItemList()->count() < world.items.size() ||
                         person->getSoulNPCList()->count() < world.stones.size());
             ++i) {
            h.waitQuiet();
            h.frame();
        }
        // Sets the mark from which commands() counts, leaving out what the login sent.
        markCommands();
        return person;
    }

    // The panel host on the screen, on the panel of `type`; later commands count from here.
    HelpPage* openOn(int type)
    {
        openHost();
        switchTo(type);
        markCommands();
        return host;
    }
    // Runs frames until the server's answer was posted as `name` `count` times.
    void waitFor(const char* name, int count)
    {
        EXPECT_TRUE(h.runUntil(name, count)) << name;
        // The posting has been seen by now; these further frames let the screen settle before the
        // test reads it.
        frames();
    }
    // Reading doesn't use the list up. After a second press on a recruit button the same single
    // "RecruitBySpirit 3001" is read again, which shows that the press sent nothing.
    Texts commands(size_t atLeast = 0) { return commandsAfterLogin(atLeast); }

    template <typename T>
    T* topPopup()
    {
        // The last child is the topmost popup, and only that one is tried. The result is null when
        // there is no container, when it is empty, or when the top popup is of another type, even
        // if a T lies beneath it.
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        auto* children = container ? container->getChildren() : nullptr;
        if (children == nullptr || children->count() == 0) return nullptr;
        return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
    }
    // The texts of the open message boxes.
    Texts boxes() const { return h.kit.boxTexts(); }

    // The rows a table shows, top first.
    template <typename Row>
    std::vector<Row*> rowsOf(MMTableViewLayer* table)
    {
        return marmot::test::tableRows<Row>(table, 40);
    }

    // The magic item's frame and the icons of its shown lines on a companion
    // detail, as drawn: each keeps two pixels from every other (they once
    // overlapped each other and the frame's corner).
    void expectMagicIconsApart(NPCInfo* popup)
    {
        // The attack icon must exist, since its parent is where the frame is searched. The ASSERT
        // lines leave just this helper; the calling test goes on.
        marmot::MMSprite* first = popup->spriteNamed("m_sAttackSprite");
        ASSERT_NE(first, nullptr);
        // The frame: the last picture of the item's row at least 90 points
        // square (the item's icon over its quality frame).
        marmot::MMSprite* frame = nullptr;
        marmot::MMArray* siblings = first->getParent()->getChildren();
        for (unsigned int i = 0; siblings && i < siblings->count(); ++i) {
            auto* sprite = dynamic_cast<marmot::MMSprite*>(siblings->objectAtIndex(i));
            if (sprite == nullptr || !sprite->isVisible()) continue;
            const marmot::MMRect box = sprite->boundingBox();
            // The box must also cross the height 180 in the parent's coordinates: one from 130 to
            // 230 counts, one from 60 to 150 doesn't. Later children overwrite earlier matches, so
            // the last one wins.
            if (box.size.width >= 90 && box.size.height >= 90 && box.getMinY() < 180 && box.getMaxY() > 180)
                frame = sprite;
        }
        ASSERT_NE(frame, nullptr);
        std::vector<std::pair<std::string, marmot::MMRect>> drawn;
        // One box is reused for each measurement and copied into the list. It holds the drawn
        // pixels rather than the sprite's bounds, so transparent margins don't count as touching.
        marmot::MMRect box;
        ASSERT_TRUE(h.kit.inkBox(frame, box));
        drawn.push_back({"the item's frame", box});
        for (const char* name : {"m_sAttackSprite", "m_sBuffSprite", "m_sMagicAttackSprite"}) {
            marmot::MMSprite* icon = popup->spriteNamed(name);
            // A line the magic doesn't have is left out instead of failing.
            if (icon == nullptr || !icon->isVisible()) continue;
            ASSERT_TRUE(h.kit.inkBox(icon, box)) << name;
            drawn.push_back({name, box});
        }
        // The frame and at least two icons are needed; with fewer, the pair check below could pass
        // having compared almost nothing.
        ASSERT_GE(drawn.size(), 3u);
        auto apart = [](const marmot::MMRect& a, const marmot::MMRect& b) {
            const float gap = 2;
            // A gap along one axis is enough. With one box ending at x 50, another starting at 52
            // is apart, and one starting at 51 is not unless they are apart vertically.
            return a.getMaxX() + gap <= b.getMinX() || b.getMaxX() + gap <= a.getMinX() ||
                   a.getMaxY() + gap <= b.getMinY() || b.getMaxY() + gap <= a.getMinY();
        };
        // Takes each pair once, six for the frame and three icons, and reports every pair that
        // touches instead of stopping at the first.
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_TRUE(apart(drawn[i].second, drawn[j].second))
                    << drawn[i].first << " touches " << drawn[j].first;
    }

    // Fill this before signIn(): the login answer and the pushes are made from it, and its item
    // and stone counts tell the sign-in loop when to stop.
    standin::StandInCompanions world;
    ItemController* items = nullptr;
    TempleController* temple = nullptr;
};

}  // namespace companiontest
