// The collection book against the stand-in game server: the book's blocks,
// counts, bar and kept position, the tap filter of its portraits, the entry
// frame's tabs, and the four pages (fragment sources with the level
// records, companion detail, evolution chain, fusion recipes and the return
// from the fusion screen).

#include <filesystem>
#include <sstream>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/TuJian/TuJianNormal.h"
#include "Classes/ui/TuJian/TuJianPanel.h"
#include "Classes/ui/TuJian/TuJianWjJinHua.h"
#include "Classes/ui/TuJian/TuJianWjRongHe.h"
#include "Classes/ui/TuJian/TuJianWjSuiPian.h"
#include "Classes/ui/TuJian/TuJianWjWuJiang.h"
#include "Classes/ui/panel/xianyou/XianyouCombinePanel.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"
#include "tests/support/game/CampaignFixtures.h"
#include "tests/support/game/UiKitFixtures.h"
#include "tests/support/game/KitScreen.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/RichText.h"

using namespace companiontest;
using marmot::MMPlistValue;

namespace {

MMPlistValue lists(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries)
{
    MMPlistValue root = MMPlistValue::makeDictionary();
    for (const auto& entry : entries) {
        MMPlistValue list = MMPlistValue::makeArray();
        for (const std::string& item : entry.second) list.array.push_back(MMPlistValue::makeString(item));
        root.set(entry.first, list);
    }
    return root;
}

// The companion table with the quality of one row changed.
std::string withQuality(const std::string& table, const std::string& typeId, const std::string& quality)
{
    std::string out;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(typeId + ",", 0) == 0) {
            size_t at = 0;
            for (int field = 0; field < 5; ++field) at = line.find(',', at) + 1;
            line.replace(at, line.find(',', at) - at, quality);
        }
        out += line + "\n";
    }
    return out;
}

std::string text(marmot::MMLabelTTF* label)
{
    return label ? label->getString() : "<none>";
}

bool shown(marmot::MMNode* node)
{
    return node && node->isVisible();
}

class CollectionBook : public CompanionScreenTest {
protected:
    explicit CollectionBook(int windowHeight = 960)
        : CompanionScreenTest({"showTujian", "tujianPosY", "TujianSuipian", "NormalClose"}, windowHeight)
    {
        // Two top-tier companions of the fixed list beside the shared kinds, and a two-form chain.
        // The hero's forms are of his own grade, 6, as in the shipped table: no entries of the book.
        std::string npcs = withQuality(companionTable(), "10901", "6");
        npcs += npcRow({{"id", "10079"}, {"name", "九天玄女"}, {"code", "friend079"}, {"quality", "5"},
                        {"geniusMagicType", "20001"}, {"evoluationLevel", "2"}}) + "\n";
        npcs += npcRow({{"id", "10080"}, {"name", "太白金星"}, {"code", "friend080"}, {"quality", "5"},
                        {"geniusMagicType", "20001"}}) + "\n";
        npcs += npcRow({{"id", "10902"}, {"name", "女侠"}, {"code", "friend902"}, {"quality", "6"},
                        {"geniusMagicType", "20001"}, {"relationName1", "同心"}, {"relationDescription1", "攻击提升10%"},
                        {"relationName2", "师徒"}, {"relationDescription2", "防御提升10%"}}) + "\n";
        npcs += npcRow({{"id", "10013"}, {"name", "猎户"}, {"code", "friend013"}, {"quality", "1"},
                        {"geniusMagicType", "20001"}, {"evoluationLevel", "1"}}) + "\n";
        files.writeResource("config/XNpc.csv", npcs);
        campaign::writeCampaignTables(files);
        uikit::writePlist(files, "config/SoulFrom.dat",
                          lists({{"10021", {"chou", "50002", "50004", "50006", "59999"}}}), true);
        uikit::writePlist(files, "config/JinHua.dat",
                          lists({{"10011", {"10011", "10013"}},
                                 {"10021", {"10011", "10013", "10021", "10031"}},
                                 {"10001", {"10001", "10002", "10011", "10013", "10021", "10031"}}}),
                          true);
        uikit::writePlist(files, "config/RongHe.dat", lists({{"10011", {"10021", "10031", "10051"}}}), true);
        WordController::GetInstance()->loadData();
        // The book's table in place of the shared one, not beside it.
        PersonManager::resetForTests();
        playermodel::loadCharacterTables();
        campaign::loadCampaignTables();
        registerCollectionFeature();
        Vx::Protocol::GetLevelRecords records;
        records.set_currentsceneid(1);
        records.set_currentlevelid(50002);
        records.set_nextsweeptime(0);
        *records.add_recordlist() = campaign::record(50001, 3, 0);
        *records.add_recordlist() = campaign::record(50002, 2, 2);
        h.server.onCommand("GetLevelRecords",
                           {standin::StandInGameServer::Step::makeReply(51, records)});
    }

    void companion(int64_t id, int64_t type, int quality, int level = 10, int evolveLevel = 0)
    {
        standin::StandInCompanions::Companion c;
        c.typeId = type;
        c.quality = quality;
        c.level = level;
        c.evolveLevel = evolveLevel;
        world.companions[id] = c;
    }
    // The main hero (his own grade, 6), two of quality 2 and 1, and optionally a top-tier one.
    Person* owning(bool topTier, int level = 20)
    {
        companion(4000, 10901, 6, level);
        world.companions[4000].isMain = true;
        companion(4001, 10021, 2, 12, 1);
        companion(4002, 10011, 1);
        if (topTier) companion(4003, 10079, 5);
        world.stones[6001] = {10021, 7, 30};
        world.items[7101] = {40019, 3};
        world.merit = 880;
        Person* me = signIn(level);
        PersonManager::shareManager()->initTujianNpc();
        openHost();
        return me;
    }
    TuJianPanel* book()
    {
        switchTo(PanelType_Tujian);
        return panel<TuJianPanel>();
    }
    void showTujian(int kind, const std::string& id)
    {
        marmot::MMArray* pageAndId = marmot::MMArray::create();
        pageAndId->addObject(marmot::MMInteger::create(kind));
        pageAndId->addObject(marmot::MMString::create(id));
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("showTujian", pageAndId);
        frames();
    }
    // The book's rows of block i, top first.
    std::vector<TuJianCell*> rows(TuJianPanel* book, int block)
    {
        std::vector<TuJianCell*> out;
        marmot::MMArray* children = book->getContent()->getRowLayer(block)->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* row = dynamic_cast<TuJianCell*>(children->objectAtIndex(i))) out.push_back(row);
        return out;
    }
    // A touch on `row` at its first slot, then the list moved by dy, then the tap.
    void tapAfterMove(TuJianCell* row, float dy)
    {
        marmot::MMNode* button = row->getButton(0);
        const marmot::MMPoint at = button->getParent()->convertToWorldSpace(button->getPosition());
        marmot::MMTouch* touch = new marmot::MMTouch();
        const marmot::MMPoint screen = marmot::MMDirector::sharedDirector()->convertToUI(at);
        touch->setTouchInfo(0, screen.x, screen.y);
        row->mmTouchBegan(touch, nullptr);
        touch->release();
        marmot::MMNode* container = row->getParentScrollView()->getContainer();
        container->setPositionY(container->getPositionY() + dy);
        row->callBackBtn(button);
    }
    void checkBook(bool topTier);
    void shot(const std::string& name)
    {
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/collection";
        std::filesystem::create_directories(folder);
        frames();
        h.kit.screenshot(folder + "/" + name);
    }
};

}  // namespace

// The blocks, counts, heights and bar of a book with or without an owned top-tier companion.
void CollectionBook::checkBook(bool topTier)
{
    owning(topTier);
    TuJianPanel* panel = book();
    ASSERT_NE(panel, nullptr);
    TuJianCellOriginal* content = panel->getContent();
    ASSERT_NE(content, nullptr);
    PersonManager* people = PersonManager::shareManager();
    int total = 0;
    int rowsTotal = 0;
    for (int q = 0; q < 6; ++q) {
        EXPECT_EQ(content->getTypeCount(q), people->getTJCountByType(q));
        total += people->getTJCountByType(q);
        const int listed = q == 5 ? people->getTJShenOwnCount(5) : people->getTJCountByType(q);
        EXPECT_EQ(content->getLineCount(q), (listed + 4) / 5) << q;
        rowsTotal += content->getLineCount(q);
    }
    EXPECT_EQ(content->getTypeCount(5), 2);
    EXPECT_EQ(content->getOwnCount(1), 1);
    EXPECT_EQ(content->getOwnCount(2), 1);
    // The hero is in no group.
    EXPECT_EQ(content->getOwnCount(3), 0);
    for (int q = 0; q < 5; ++q) {
        marmot::MMArray* group = people->getNPCArray(q);
        for (unsigned int i = 0; i < group->count(); ++i)
            EXPECT_NE(dynamic_cast<Character*>(group->objectAtIndex(i))->typeId, "10901");
    }
    EXPECT_EQ(text(content->getBlockCount(0)), topTier ? "1/2" : "0/2");
    EXPECT_EQ(text(content->getBlockCount(4)), "1/" + std::to_string(people->getTJCountByType(1)));
    EXPECT_EQ(content->getContentSize().height, 64 * (topTier ? 6 : 5) + 136 * rowsTotal);
    EXPECT_EQ(shown(content->getBlock(0)), topTier);
    // Blocks stack from the top without gaps.
    marmot::MMNode* second = content->getBlock(1);
    EXPECT_EQ(second->getPositionY() + second->getContentSize().height,
              content->getContentSize().height - (topTier ? 136 + 64 : 0));

    // The player's companions but the player's own character.
    const int owned = static_cast<int>(people->getMe()->getNpcList()->count()) - 1;
    EXPECT_EQ(owned, topTier ? 3 : 2);
    EXPECT_EQ(text(panel->getCountLabel()), std::to_string(owned) + "/" + std::to_string(total));
    EXPECT_FLOAT_EQ(panel->getProgress()->getPercentage(), owned * 100.0f / total);
    EXPECT_EQ(panel->getScrollView()->getViewSize().height, 690);
    // The list starts at its top.
    EXPECT_EQ(panel->getScrollView()->getContainer()->getPositionY(), 690 - content->getContentSize().height);
    if (topTier) {
        shot("book.png");
        std::vector<TuJianCell*> top = rows(panel, 0);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_FALSE(shown(top[0]->getMask(0)));
        EXPECT_FALSE(shown(top[0]->getButton(1)));
    }
}

TEST_F(CollectionBook, NoOwnedTopTierGivesFiveTitleBars)
{
    checkBook(false);
}

TEST_F(CollectionBook, AnOwnedTopTierShowsItsBlockUnmasked)
{
    checkBook(true);
}

TEST_F(CollectionBook, PortraitsMaskWhatIsNotOwnedAndHideEmptySlots)
{
    owning(false);
    TuJianPanel* panel = book();
    marmot::MMArray* list = PersonManager::shareManager()->getNPCArray(1);
    const int count = static_cast<int>(list->count());
    std::vector<TuJianCell*> q1 = rows(panel, 4);
    ASSERT_EQ(static_cast<int>(q1.size()), (count + 4) / 5);
    Person* me = PersonManager::shareManager()->getMe();
    int ownedSeen = 0;
    for (int n = 0; n < static_cast<int>(q1.size()) * 5; ++n) {
        TuJianCell* row = q1[n / 5];
        const int s = n % 5;
        SCOPED_TRACE(n);
        if (n >= count) {
            // Past the end of the group: the slot is empty.
            EXPECT_FALSE(shown(row->getButton(s)));
            EXPECT_FALSE(shown(row->getMask(s)));
            EXPECT_FALSE(shown(row->getIcon(s)));
            continue;
        }
        auto* c = dynamic_cast<Character*>(list->objectAtIndex(n));
        const bool owns = me->isHavaNPC(c->typeId);
        ownedSeen += owns;
        EXPECT_EQ(text(row->getName(s)), c->name);
        EXPECT_EQ(shown(row->getMask(s)), !owns);
        EXPECT_EQ(row->getButton(s)->getTag(), n);
    }
    EXPECT_GE(ownedSeen, 1);
    EXPECT_NE(count % 5, 0) << "the fixture should leave empty slots";
}

TEST_F(CollectionBook, TapAfterNinePointsOpensTheCompanionPageAndTheListPositionIsKept)
{
    owning(false);
    TuJianPanel* panel = book();
    // The first row of the top block (quality 4: no top-tier companion is owned).
    TuJianCell* row = rows(panel, 1)[0];
    const std::string first =
        dynamic_cast<Character*>(PersonManager::shareManager()->getNPCArray(4)->objectAtIndex(0))->typeId;
    tapAfterMove(row, 10);
    frames();
    EXPECT_EQ(h.count("showTujian"), 0);
    EXPECT_EQ(topPopup<TuJianWjWuJiang>(), nullptr);

    tapAfterMove(row, 9);
    frames();
    EXPECT_EQ(h.count("showTujian"), 1);
    EXPECT_EQ(h.count("tujianPosY"), 1);
    const float kept = panel->getScrollView()->getContainer()->getPositionY();
    auto* page = topPopup<TuJianWjWuJiang>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getFrame()->getNpcId(), first);
    EXPECT_FALSE(page->getFrame()->getTab(1)->isEnabled());

    // Leaving and coming back: the list is where the tap left it, once.
    page->close();
    switchTo(PanelType_Xianyou);
    panel = book();
    EXPECT_EQ(panel->getScrollView()->getContainer()->getPositionY(), kept);
    switchTo(PanelType_Xianyou);
    panel = book();
    EXPECT_EQ(panel->getScrollView()->getContainer()->getPositionY(),
              690 - panel->getContent()->getContentSize().height);
    // The close button keeps the top for the next visit.
    panel->onCloseBtn(nullptr);
    EXPECT_EQ(h.count("tujianPosY"), 2);
}

// The book's close button (✕), clicked, leaves the player on the screen the
// book was opened from: the host keeps no screen under the book, so a book
// that only took itself away left the bars around an empty panel.
TEST_F(CollectionBook, TheCloseButtonGoesBackToTheScreenItWasOpenedFrom)
{
    owning(false);
    switchTo(PanelType_Xianyou);
    ASSERT_NE(host->getCurPanel(), nullptr);
    TuJianPanel* panel = book();
    ASSERT_NE(panel, nullptr);
    frames(3);
    marmot::MMArray* items = panel->getCloseMenu()->getChildren();
    ASSERT_TRUE(items != nullptr && items->count() > 0);
    tapNode(static_cast<marmot::MMNode*>(items->objectAtIndex(0)));
    frames(2);
    shot("closed-book.png");
    MMPanel* shown = host->getCurPanel();
    ASSERT_NE(shown, nullptr) << "an empty panel between the bars";
    EXPECT_EQ(shown->getPanelType(), PanelType_Xianyou);
    EXPECT_EQ(host->getCurrentPanelType(), PanelType_Xianyou);
}

TEST_F(CollectionBook, FrameTabsReplaceThePage)
{
    owning(false);
    showTujian(38, "10021");
    auto* companionPage = topPopup<TuJianWjWuJiang>();
    ASSERT_NE(companionPage, nullptr);
    const struct {
        int tab;
        int kind;
    } cases[] = {{2, 36}, {3, 39}, {0, 37}, {1, 38}};
    TuJianNormal* frame = companionPage->getFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(frame, nullptr);
        const int before = h.count("showTujian");
        frame->callBackBuild(frame->getTab(c.tab));
        frames();
        EXPECT_EQ(h.count("showTujian"), before + 1);
        AllInfoLayer* stack = Singleton<TipManager>::getInstance()->getContainer();
        EXPECT_EQ(stack->getChildrenCount(), 1u);
        marmot::MMNode* top = topPopup<marmot::MMNode>();
        switch (c.kind) {
        case 36: frame = dynamic_cast<TuJianWjJinHua*>(top)->getFrame(); break;
        case 37: frame = dynamic_cast<TuJianWjSuiPian*>(top)->getFrame(); break;
        case 38: frame = dynamic_cast<TuJianWjWuJiang*>(top)->getFrame(); break;
        case 39: frame = dynamic_cast<TuJianWjRongHe*>(top)->getFrame(); break;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getNpcId(), "10021");
        EXPECT_EQ(text(frame->getTitleLabel()),
                  WordController::GetInstance()->GetWordByKey(TuJianNormal::titleKeyOfTab(c.tab)));
        for (int t = 0; t < 4; ++t) EXPECT_EQ(frame->getTab(t)->isEnabled(), t != c.tab);
    }
    // "NormalClose" closes the open page; with none open it changes nothing.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("NormalClose");
    frames();
    EXPECT_EQ(topPopup<marmot::MMNode>(), nullptr);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("NormalClose");
    frames();
    // A type without a template opens no page.
    for (int kind = 36; kind <= 39; ++kind) {
        showTujian(kind, "19999");
        EXPECT_EQ(topPopup<marmot::MMNode>(), nullptr) << kind;
    }
}

TEST_F(CollectionBook, FragmentSourcesAskForTheLevelRecordsOncePerLogin)
{
    owning(false);
    markCommands();
    showTujian(37, "10021");
    waitFor("TujianSuipian", 1);
    auto* page = topPopup<TuJianWjSuiPian>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text(page->labelNamed("heroNums")), "7/30");
    EXPECT_EQ(text(page->labelNamed("FragmentName")), "铁剑客");
    EXPECT_EQ(text(page->labelNamed("heroDes")), "集齐30个灵魂石即可招募铁剑客");
    EXPECT_TRUE(shown(page->getHead()->getFragment()));
    std::vector<TuJianWjSuiPianCell*> sources = rowsOf<TuJianWjSuiPianCell>(page->getList());
    ASSERT_EQ(sources.size(), 5u);
    // The draw: its caption, no attack count.
    EXPECT_EQ(text(sources[0]->labelNamed("m_go")), "前往");
    EXPECT_FALSE(shown(sources[0]->labelNamed("mainFbNums")));
    EXPECT_EQ(text(sources[0]->labelNamed("mainFbName")), "抽奖");
    // Today's attacks over the daily limit (none known: 0); the go button
    // only for a scene the campaign has opened; a level missing from the table.
    EXPECT_EQ(text(sources[1]->labelNamed("mainFbNums")), "2/5");
    EXPECT_EQ(text(sources[1]->labelNamed("passName")), "关50002");
    EXPECT_EQ(text(sources[2]->labelNamed("mainFbNums")), "0/5");
    const int open = TaskManager::shareManager()->getTaskActiveCount();
    ASSERT_GE(open, 1);
    ASSERT_LT(open, 3);
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        const bool reachable = sources[k]->getGroupId() <= open;
        EXPECT_EQ(shown(sources[k]->getMenu()), reachable);
        EXPECT_EQ(shown(sources[k]->getOpenMark()), !reachable);
        EXPECT_EQ(shown(sources[k]->labelNamed("passName")), reachable);
    }
    EXPECT_EQ(sources[3]->getGroupId(), 3);
    EXPECT_EQ(text(sources[4]->labelNamed("mainFbName")), "XXX");
    EXPECT_EQ(text(sources[4]->labelNamed("passName")), "xx");
    EXPECT_FALSE(shown(sources[4]->getMenu()));
    EXPECT_TRUE(shown(sources[4]->getOpenMark()));
    shot("fragments.png");

    // A second visit after the same login builds at once.
    page->close();
    showTujian(37, "10021");
    frames(3);
    EXPECT_EQ(commands(), Texts{"GetLevelRecords"});
    page = topPopup<TuJianWjSuiPian>();
    ASSERT_NE(page, nullptr);
    sources = rowsOf<TuJianWjSuiPianCell>(page->getList());
    ASSERT_EQ(sources.size(), 5u);

    // The go buttons: the level's scene in the campaign; the draw to the shop.
    const int changes = h.count("uiChangePanel");
    sources[1]->callBackBtn(nullptr);
    frames();
    EXPECT_EQ(h.count("uiChangePanel"), changes + 1);
    EXPECT_EQ(topPopup<TuJianWjSuiPian>(), nullptr);
    EXPECT_EQ(host->getCurrentPanelType(), PanelType_Task);

    showTujian(37, "10021");
    page = topPopup<TuJianWjSuiPian>();
    ASSERT_NE(page, nullptr);
    GameInfo::getInstance()->setTujianTaskLevel(-1);
    rowsOf<TuJianWjSuiPianCell>(page->getList())[0]->callBackBtn(nullptr);
    frames();
    EXPECT_EQ(GameInfo::getInstance()->getTujianTaskLevel(), -1);
    EXPECT_EQ(topPopup<TuJianWjSuiPian>(), nullptr);
    EXPECT_EQ(h.count("uiChangePanel"), changes + 2);
    // The host switches to the shop (its screen comes with the shop's own feature).
    EXPECT_EQ(host->getCurrentPanelType(), 6);
}

TEST_F(CollectionBook, CompanionPageOwnedAgainstTemplate)
{
    owning(false);
    showTujian(38, "10021");
    auto* owned = topPopup<TuJianWjWuJiang>();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(text(owned->labelNamed("m_pLv")), "Lv.12");
    EXPECT_EQ(text(owned->labelNamed("m_pAttack")), "100");
    EXPECT_TRUE(shown(owned->labelNamed("m_pExpLabel")));
    owned->close();

    showTujian(38, "10031");
    auto* shownTemplate = topPopup<TuJianWjWuJiang>();
    ASSERT_NE(shownTemplate, nullptr);
    EXPECT_EQ(text(shownTemplate->labelNamed("m_pLv")), "Lv.1");
    EXPECT_FALSE(shown(shownTemplate->labelNamed("m_pExpLabel")));
    // The innate magic item's template rows: power, and magic power without "%".
    EXPECT_EQ(text(shownTemplate->labelNamed("m_lAttackFont")), "100%");
    EXPECT_TRUE(shown(shownTemplate->labelNamed("m_lMagicAttackFont")));
    frames();
    expectMagicIconsApart(shownTemplate);
    shot("companion.png");
    shownTemplate->close();

    // A hero form not owned: the hero's name and links (link 1 of the hero active).
    PersonManager::shareManager()->getMe()->getHeroNPC()->relation = "1";
    showTujian(38, "10902");
    auto* heroForm = topPopup<TuJianWjWuJiang>();
    ASSERT_NE(heroForm, nullptr);
    EXPECT_EQ(text(heroForm->labelNamed("m_pName")), PersonManager::shareManager()->getMe()->getHeroNPC()->name);
    EXPECT_EQ(heroForm->getShownNpc()->relation, "1");
    marmot::MMNode* holder = heroForm->getScrollView()->getContainer();
    marmot::MMNode* links = holder->getChildByTag(NPCInfo::kDestinyTag);
    ASSERT_NE(links, nullptr);
    // Links 3 to 6 of the form are empty and hidden; link 1 is lit.
    for (int k = 2; k < 6; ++k) EXPECT_FALSE(shown(links->getChildByTag(k)));
    auto* link1 = dynamic_cast<marmot::MMLabelTTF*>(links->getChildByTag(0));
    ASSERT_NE(link1, nullptr);
    EXPECT_EQ(text(link1), "[同心]攻击提升10%");
    EXPECT_EQ(link1->getColor().b, 0);
}

TEST_F(CollectionBook, EvolutionStripAndBonuses)
{
    owning(false);
    const struct {
        const char* id;
        float width;
        int firstSlot;
        int lastSlot;
        bool scrolls;
        const char* huashen;
        const char* next;
    } cases[] = {
        {"10011", 370, 2, 3, false, "0/0", "--"},  // owned, a chain of two, at its top level
        {"10021", 830, 0, 3, true, "1/3", "40%"},  // owned at evolution level 1
        {"10001", 830, 0, 3, true, "0/0", "--"},   // a chain of six shows four
        {"10031", 140, 2, 2, false, "0/0", "--"},  // no chain: the type alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        showTujian(36, c.id);
        auto* page = topPopup<TuJianWjJinHua>();
        ASSERT_NE(page, nullptr);
        TuJianWjJinHuaContainer* strip = page->getStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getContentSize().width, c.width);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(shown(strip->getHead(s)), s >= c.firstSlot && s <= c.lastSlot) << s;
        for (int a = 0; a < 3; ++a) EXPECT_EQ(shown(strip->getArrow(a)), a >= c.firstSlot && a < c.lastSlot) << a;
        EXPECT_EQ(page->getScrollView()->isTouchEnabled(), c.scrolls);
        EXPECT_EQ(text(page->labelNamed("m_lHuashenExp")), c.huashen);
        EXPECT_EQ(text(page->labelNamed("m_pNextAttack")), c.next);
        EXPECT_EQ(text(page->labelNamed("m_pHuaDanCount")), "3");
        EXPECT_EQ(text(page->labelNamed("m_pGongDe")), "880");
        // The marker sits under the page's own form.
        for (int s = 0; s < 4; ++s)
            if (shown(strip->getHead(s)) && strip->getHead(s)->getDetailButton()->getTag() == std::stoi(c.id))
                EXPECT_EQ(strip->getMarker()->getPositionX(), strip->getHead(s)->getPositionX());
        if (std::string(c.id) == "10021") shot("evolution.png");
        page->close();
        frames();
    }
}

TEST_F(CollectionBook, FusionRecipesOpenLevelAndTheReturn)
{
    owning(false, 89);
    // 10051: a recipe of four needs with an open level of 90, one level above.
    showTujian(39, "10051");
    auto* page = topPopup<TuJianWjRongHe>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text(page->labelNamed("desc")), "需要：铁剑客、游侠、山野村夫、青衣剑仙可融合获得");
    EXPECT_TRUE(shown(page->labelNamed("txtLimite")));
    EXPECT_EQ(text(page->labelNamed("txtLimite")), "90级开放");
    EXPECT_FALSE(shown(page->getButton()));
    EXPECT_TRUE(shown(page->labelNamed("noWay")));
    EXPECT_EQ(text(page->labelNamed("noWay")), "该伙伴不参与融合");
    page->close();

    // 10011 takes part in three recipes; it has none of its own.
    showTujian(39, "10011");
    page = topPopup<TuJianWjRongHe>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text(page->labelNamed("desc")), "该伙伴无法通过融合获得");
    EXPECT_FALSE(shown(page->getButton()));
    std::vector<TuJianWjRongHeCell*> recipes = rowsOf<TuJianWjRongHeCell>(page->getList());
    ASSERT_EQ(recipes.size(), 3u);
    // 10021 is owned: green, no button; 10031 (open level 30) can be made.
    EXPECT_EQ(text(recipes[0]->labelNamed("limite")), "已拥有");
    EXPECT_EQ(recipes[0]->labelNamed("limite")->getColor().g, 240);
    EXPECT_FALSE(shown(recipes[0]->getButton()));
    EXPECT_TRUE(shown(recipes[1]->getButton()));
    EXPECT_EQ(text(recipes[1]->labelNamed("des")), "需要：游侠可融合获得");
    EXPECT_FALSE(shown(recipes[2]->getButton()));
    EXPECT_NE(recipes[0]->getRichText(), nullptr);
    EXPECT_EQ(recipes[0]->getRichText()->getParent(), nullptr);
    shot("fusion.png");

    // The row's button leaves for the fusion screen with the row's product.
    recipes[1]->onRonghe(nullptr);
    frames();
    EXPECT_NE(panel<XianyouCombinePanel>(), nullptr);
    EXPECT_EQ(GameInfo::getInstance()->getNPCID(), "10031");
    EXPECT_EQ(GameInfo::getInstance()->getTujianFromIndex(), 3);
    EXPECT_EQ(topPopup<TuJianWjRongHe>(), nullptr);
    // Back to the book: the fusion page of the same type reopens, once.
    book();
    frames();
    page = topPopup<TuJianWjRongHe>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getFrame()->getNpcId(), "10011");
    EXPECT_EQ(GameInfo::getInstance()->getTujianFromIndex(), -1);
    // Only once: the next visit opens the book alone.
    page->close();
    switchTo(PanelType_Xianyou);
    book();
    frames();
    EXPECT_EQ(topPopup<TuJianWjRongHe>(), nullptr);
}

TEST_F(CollectionBook, FusionOpenLevelReachedKeepsTheButton)
{
    owning(false, 90);
    showTujian(39, "10051");
    auto* page = topPopup<TuJianWjRongHe>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown(page->labelNamed("txtLimite")));
    EXPECT_TRUE(shown(page->getButton()));
    page->onRonghe(nullptr);
    frames();
    EXPECT_EQ(GameInfo::getInstance()->getNPCID(), "10051");
    EXPECT_NE(panel<XianyouCombinePanel>(), nullptr);
}

// The list's height follows the design height: 895 from 1136 points up, else 690.
TEST_F(CollectionBook, ViewHeightFollowsTheWindowHeight)
{
    owning(false);
    marmot::MMEGLView* view = h.kit.harness().view();
    const marmot::MMSize design = view->getDesignResolutionSize();
    for (const auto& c : {std::make_pair(1136.0f, 895.0f), std::make_pair(1135.0f, 690.0f)}) {
        SCOPED_TRACE(c.first);
        view->setDesignResolutionSize(640, c.first, marmot::kResolutionShowAll);
        switchTo(PanelType_Xianyou);
        TuJianPanel* panel = book();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getScrollView()->getViewSize().height, c.second);
        EXPECT_EQ(panel->getScrollView()->getContainer()->getPositionY(),
                  c.second - panel->getContent()->getContentSize().height);
    }
    view->setDesignResolutionSize(design.width, design.height, marmot::kResolutionShowAll);
}

namespace {

// The book on a tall phone's window (640 x 1136 points), laid out as the
// client lays it out there.
class CollectionBookOnATallPhone : public CollectionBook {
protected:
    CollectionBookOnATallPhone() : CollectionBook(1136) {}
};

marmot::MMRect worldBoxOf(marmot::MMNode* node)
{
    const marmot::MMSize& size = node->getContentSize();
    return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                              node->nodeToWorldTransform());
}

}  // namespace

// The taller list stands between the bottom menu and the book's header,
// which stays under the top menu: the header's title, count and close button
// show whole and the list's rows take the rest.
TEST_F(CollectionBookOnATallPhone, TheTallerListKeepsClearOfTheHeader)
{
    owning(true);
    TuJianPanel* panel = book();
    ASSERT_NE(panel, nullptr);
    frames();
    EXPECT_EQ(panel->getScrollView()->getViewSize().height, 895);
    const marmot::MMRect list = panel->getScrollView()->getViewRect();
    EXPECT_LE(list.getMaxY(), worldBoxOf(panel->getProgress()).getMinY()) << "the list over the count";
    ASSERT_NE(BottomMenu::getInstance()->getButton(0), nullptr);
    EXPECT_GE(list.getMinY(), worldBoxOf(BottomMenu::getInstance()->getButton(0)).getMaxY())
        << "the list over the bottom menu's buttons";
    shot("book-1136.png");
}

// A source row reused for a level after the draw shows the level's caption
// and the drop line again.
TEST_F(CollectionBook, AReusedDrawRowShowsALevelAgain)
{
    owning(false);
    markCommands();
    showTujian(37, "10021");
    waitFor("TujianSuipian", 1);
    auto* page = topPopup<TuJianWjSuiPian>();
    ASSERT_NE(page, nullptr);
    TuJianWjSuiPianCell* row = rowsOf<TuJianWjSuiPianCell>(page->getList())[1];
    const std::string caption = text(row->labelNamed("m_go"));
    row->setData(marmot::MMString::create("chou"));
    EXPECT_FALSE(shown(row->labelNamed("drop")));
    EXPECT_EQ(text(row->labelNamed("m_go")), "前往");
    row->setData(marmot::MMString::create("50002"));
    EXPECT_TRUE(shown(row->labelNamed("drop")));
    EXPECT_EQ(text(row->labelNamed("m_go")), caption);
    EXPECT_EQ(text(row->labelNamed("passName")), "关50002");
}

// Before the collection lists are built the book counts nothing: 0/0 and an empty bar.
TEST_F(CollectionBook, AnEmptyBookShowsZeroPercent)
{
    auto* empty = dynamic_cast<TuJianPanel*>(UIHelper::getCCBLayer(
        "mmb/", "TuJianPanel", TuJianPanelLoader::loader(), nullptr, "TuJianCellOriginal",
        TuJianCellOriginalLoader::loader()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContent()->getAllCount(), 0);
    EXPECT_EQ(text(empty->getCountLabel()), "0/0");
    EXPECT_EQ(empty->getProgress()->getPercentage(), 0);
}

// A companion with a description and two links (as the book's 药童): the
// links' box stands under the description, its border clear of the words.
TEST_F(CollectionBook, TheLinksBoxStandsClearOfTheDescription)
{
    owning(false);
    Character* row = PersonManager::shareManager()->getCharacterByType("10031");
    ASSERT_NE(row, nullptr);
    row->name = "药童";
    row->description = "药童，丁品伙伴。";
    row->relationName[0] = "同心";
    row->relationDescription[0] = "与小沙弥同时上阵，攻击提升10%";
    row->relationName[1] = "师徒";
    row->relationDescription[1] = "与山野村夫同时上阵，防御提升10%";
    showTujian(38, "10031");
    auto* page = topPopup<TuJianWjWuJiang>();
    ASSERT_NE(page, nullptr);
    frames();
    shot("companion-links.png");
    marmot::MMNode* description = page->labelNamed("m_pDes");
    ASSERT_TRUE(shown(description));
    marmot::MMNode* links = page->getScrollView()->getContainer()->getChildByTag(NPCInfo::kDestinyTag);
    ASSERT_NE(links, nullptr);
    marmot::MMRect words, box;
    ASSERT_TRUE(uikit::KitScreen::inkBox(description, words));
    ASSERT_TRUE(uikit::KitScreen::inkBox(links, box));
    EXPECT_GE(words.getMinY(), box.getMaxY() + 4) << "the links' box reaches the description";
    page->close();
}
