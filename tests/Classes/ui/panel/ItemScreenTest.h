#pragma once
// The equipment and magic item screens on the headless screen, signed in
// against the stand-in server whose item replies change the model: the
// item tables of these screens, the sheets they show, the popup stack and
// helpers to find rows, tap nodes and read the commands the server saw.

#include "tests/Classes/main/controller/CharacterControllerHarness.h"

#include <filesystem>
#include <functional>
#include <map>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "standin/StandInItems.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/StandInPlayerState.h"
#include "tests/support/game/TableRows.h"

namespace itemscreens {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Equipment kinds: slot 1 quality 2 (growth 5, cost 100), slot 2 quality 3,
// slot 1 quality 5, slot 3 quality 4, slot 3 quality 1, slot 1 quality 4.
inline const char kEquip[] =
    "id,name,description,type,quality,code,baseAttack,baseDefense,baseHp,baseMagic,baseStrengthenCost,"
    "attackGrowth,defenseGrowth,hpGrowth,talentTypeId,gallaryIndex,canDessemble\n"
    "30012,布衣,布衣一件,2,0,equip012,0,15,0,0,100,0,4,0,0,12,1\n"
    "30001,青锋剑,锋利的剑,1,2,equip001,20,0,0,0,100,5,0,0,0,1,1\n"
    "30002,玄铁甲,厚重的甲,2,3,equip002,0,25,0,0,200,0,6,0,0,2,1\n"
    "30003,轩辕剑,上古神兵,1,5,equip003,60,0,0,0,500,9,0,0,0,3,1\n"
    "30004,玉佩,温润的玉,3,4,equip004,0,0,120,0,300,0,0,12,0,4,1\n"
    "30005,草鞋,一双草鞋,3,1,equip005,0,0,40,0,100,0,0,3,0,5,1\n"
    "30006,龙泉剑,名匠之剑,1,4,equip006,45,0,0,0,300,7,0,0,0,6,1\n";

// Magic kinds: id,code,name,…: single 20010 (quality 2), group 20011
// (quality 4), boost 20012 (quality 1, cannot be dismantled), single
// 20013 (quality 0), the excluded 20001/20002, scope 5 20014 (quality 5).
inline const char kMagic[] =
    "id,code,name,description,affectScope,quality,category,basePower,baseAttack,baseDefense,baseHp,baseMagic,"
    "attackGrowth,defenseGrowth,hpGrowth,magicGrowth,baseMagicPower,magicPowerIncrement,magicPowerType,increment,"
    "canDessemble,baseBattlePower\n"
    "20001,magic001,青锋剑诀,剑诀,0,0,4,100,40,0,0,0,4,3,20,4,10,2,4,5,1,40\n"
    "20002,magic002,烈火符,火符,1,0,6,100,0,30,0,0,4,3,20,4,10,2,6,5,1,40\n"
    "20010,magic010,紫金铃,单体法宝,0,2,4,100,40,0,0,0,4,0,0,0,0,0,0,5,1,40\n"
    "20011,magic011,翻天印,群体法宝,1,4,4,120,0,30,0,0,0,3,0,0,20,2,4,6,1,60\n"
    "20012,magic012,定风珠,增益法宝,2,1,7,0,0,0,200,0,0,0,20,0,0,0,0,4,0,30\n"
    "20013,magic013,乾坤圈,单体法宝,0,0,4,80,20,0,0,0,2,0,0,0,0,0,0,3,1,20\n"
    "20014,magic014,混元伞,奇异法宝,5,5,4,150,0,0,0,50,0,0,0,5,30,3,7,8,1,90\n";

// Strengthen multiples 1 (levels 1-10), 2 (11-20), 3 (21-30) … and their totals.
inline std::string strengthenTable()
{
    std::string out = "strengthenMultiple,total\n";
    int total = 0;
    for (int level = 1; level <= 100; ++level) {
        const int multiple = 1 + (level - 1) / 10;
        total += multiple;
        out += std::to_string(multiple) + "," + std::to_string(total) + "\n";
    }
    return out;
}

// Cumulative experience of levels 1 to 10, per quality column (100 × level
// for every quality).
inline std::string magicExpTable()
{
    std::string out = "talismanEXPSS,talismanEXPJ,talismanEXPY,talismanEXPB,talismanEXPD,talismanEXPS\n";
    for (int level = 1; level <= 10; ++level) {
        const std::string v = std::to_string(100 * level);
        out += v + "," + v + "," + v + "," + v + "," + v + "," + v + "\n";
    }
    return out;
}

class ItemScreenTest : public charactertest::ControllerTest {
protected:
    ItemScreenTest()
        : ControllerTest({"uiCreateHelpPage", "uiChangePanel", "uiBackPanel", "UIUpdateEquip", "UIUpdateMagic",
                          "UIQianghuaUpdate", "UIMagicWeaponExpAward", "uiQiHuaEquip", "uiUpdataBag"})
    {
        files.writeResource("config/XEquip.csv", kEquip);
        files.writeResource("config/XMagic.csv", kMagic);
        files.writeResource("config/XEquipStrengthen.csv", strengthenTable());
        files.writeResource("config/XMagicExp.csv", magicExpTable());
        ItemManager* tables = ItemManager::shareManager();
        tables->initEquip(nullptr, nullptr);
        tables->initMagic(nullptr, nullptr);
        tables->initEquipLvUpCost(nullptr, nullptr);
        tables->initMagicExp(nullptr, nullptr);
        // The lineup's own sheet too: the lineup opens the item screens.
        for (const char* folder : {"image/element/character", "image/ui/equip", "image/ui/zhenrong"}) {
            fs::create_directories(fs::path(files.root()) / "res" / folder);
            fs::copy(fs::path(uikit::stagedResourceFolder()) / folder, fs::path(files.root()) / "res" / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFramesWithFile("image/element/character/renwuHead3.plist");
        frames->addSpriteFramesWithFile("image/element/character/renwuHead2.plist");
        frames->addSpriteFramesWithFile("image/ui/equip/equipUI.plist");
        items = ItemController::create();
        items->retain();
        h.kit.scene()->addChild(Singleton<TipManager>::getInstance()->getContainer(), 100);
    }
    ~ItemScreenTest() override
    {
        if (screen) screen->removeFromParentAndCleanup(true);
        items->unsubscribeAll();
        items->release();
        // The panel host's start-up request made the HTTP client on this
        // test's scheduler; the next test has another.
        marmot::extension::MMHttpClient::destroyInstance();
    }

    // The hero 9001 (level 30) and the companion 9002, the world's pieces
    // and magic items; the player at `level` with `silver`.
    Person* signIn(int level = 30, const std::string& silver = "100000")
    {
        world.install(h.server);
        h.withUserController();
        Vx::Protocol::Npc hero = playermodel::npc(9001, 10002, 1);
        hero.set_ismain(true);
        hero.set_level(30);
        hero.set_name("主角");
        Vx::Protocol::Npc friend_ = playermodel::npc(9002, 10003, 2);
        friend_.set_name("伙伴");
        marmot::test::StandInPlayerState::answerLogin(h.server, playermodel::character(501, "侠客", level),
                                                      {hero, friend_});
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        EXPECT_TRUE(h.runUntil("uiCreateHelpPage"));
        world.pushAll(h.server);
        Person* me = PersonManager::shareManager()->getMe();
        for (int i = 0; i < 300 && me &&
                        (me->getEquipList()->count() < world.pieces.size() ||
                         me->getWugongList()->count() < world.magics.size() || me->getNpcList()->count() < 2);
             ++i) {
            h.waitQuiet();
            h.frame();
        }
        EXPECT_EQ(me ? me->getEquipList()->count() : 0u, world.pieces.size());
        EXPECT_EQ(me ? me->getWugongList()->count() : 0u, world.magics.size());
        if (me) me->coin = silver;
        return me;
    }

    template <typename T>
    T* show(T* panel)
    {
        screen = panel;
        panel->setPosition(marmot::MMPoint(320, 480));
        h.kit.scene()->addChild(panel);
        h.kit.frame();
        return panel;
    }

    // The rows of a list on screen, top first.
    template <typename Row>
    static std::vector<Row*> rowsOf(MMTableViewLayer* layer)
    {
        return marmot::test::tableRows<Row>(layer, 60);
    }
    // The row showing `record`, scrolled into view (row index = list index).
    template <typename Row, typename Record>
    Row* rowFor(MMTableViewLayer* layer, marmot::MMArray* list, Record* record,
                std::function<Record*(Row*)> shown)
    {
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            if (list->objectAtIndex(i) != record) continue;
            layer->setContainOffSetByIndex(static_cast<int>(i));
            h.kit.frame();
            for (Row* row : rowsOf<Row>(layer)) {
                if (shown(row) == record) return row;
            }
        }
        return nullptr;
    }

    // A tap on the centre of a node, as the player makes it.
    void tapNode(marmot::MMNode* node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->isVisible());
        const marmot::MMSize size = node->getContentSize();
        const marmot::MMPoint at = node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        h.kit.tap(at.x, at.y);
        h.kit.frame();
    }
    // The menu item under `root` whose selector answers `selector`.
    static marmot::MMMenuItem* itemCalling(marmot::MMNode* root, marmot::MMObject* target,
                                           marmot::SEL_MenuHandler selector)
    {
        marmot::MMMenuItem* found = nullptr;
        std::function<void(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
            auto* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count() && !found; ++i) {
                auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
                auto* item = dynamic_cast<marmot::MMMenuItem*>(child);
                if (item && item->getTarget() == target && item->getSelector() == selector) found = item;
                walk(child);
            }
        };
        walk(root);
        return found;
    }

    // Waits until the server saw `count` more commands than `before`; the
    // lines without their sequence number, optionally after a notification.
    std::vector<std::string> commandsAfter(size_t before, size_t count, const char* until = nullptr)
    {
        h.server.waitForCommands(before + count);
        if (until) {
            EXPECT_TRUE(h.runUntil(until, h.count(until) + 1)) << until;
        }
        std::vector<std::string> lines;
        for (const auto& command : h.server.commands()) {
            if (command.verb == "PlatformLogin") continue;
            lines.push_back(command.line.substr(command.line.find(' ') + 1));
        }
        return lines;
    }
    size_t commandCount() { return h.server.commands().size(); }
    // Lets the server's pushes that follow a reply arrive.
    void settle(int frames = 10)
    {
        for (int i = 0; i < frames; ++i) {
            h.waitQuiet();
            h.frame();
        }
    }

    template <typename T>
    T* topPopup()
    {
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        auto* children = container ? container->getChildren() : nullptr;
        if (children == nullptr || children->count() == 0) return nullptr;
        return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
    }
    // Answers the newest message box with its confirm button.
    void confirmBox()
    {
        std::vector<MessageBox*> boxes = h.kit.boxes();
        ASSERT_FALSE(boxes.empty());
        boxes.back()->sure();
        h.kit.frame();
    }

    void screenshot(const std::string& name)
    {
        fs::create_directories(uikit::stagedResourceFolder() + "/../screenshots/items");
        h.kit.frame();
        h.kit.screenshot(uikit::stagedResourceFolder() + "/../screenshots/items/" + name);
    }

    standin::StandInItems world;
    ItemController* items = nullptr;
    marmot::MMNode* screen = nullptr;
};

}  // namespace itemscreens
