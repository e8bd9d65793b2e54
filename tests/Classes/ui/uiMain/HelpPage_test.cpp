// The panel host: switching by type through the registered builders, the
// level gates, back navigation, the top-up popup, the queued reveals, the
// award reminders, the level-up popup and the guide's end.

#include <cstdlib>
#include <filesystem>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/Msg.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/ui/panel/Award/AwardInfoOne.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "tests/Classes/ui/uiMain/MainSceneTest.h"

namespace mainscene {
namespace {

using Panels = std::vector<std::pair<std::string, std::string>>;

// Expected texts are read through WordController rather than typed into the tests, so a reworded
// entry does not break them.
std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

// Builds the expected refusal toast by filling the level into the keyed text. gate("Open_Pk", 15)
// is the Open_Pk entry with 15 put in its placeholder, so the level in the case table must match
// the one the host formats.
std::string gate(const char* key, int level)
{
    return WordFormat::format(word(key).c_str(), {level});
}

// Adds nothing to MainSceneTest. It only gives these tests their own suite name; the host, the
// player values, the builder counts and the kit they use are inherited.
class HelpPageTest : public MainSceneTest {};

TEST_F(HelpPageTest, SwitchesPanelsByTypeThroughTheRegisteredBuilders)
{
    registerPanels({0, 1, 2, 6, 12, 27});
    // Created before the host opens, so that reports sent while the home panel comes up are
    // recorded too.
    Posts posts({"CHANGE_PANEL_RESULT"});
    ASSERT_NE(openHost(), nullptr);
    // The home screen first, as the current (main) panel.
    EXPECT_EQ(currentType(), 0);
    EXPECT_EQ(host->getCurrentPanelType(), 0);

    switchTo(1);
    EXPECT_EQ(currentType(), 1);
    switchTo(27);  // a sub-panel: shown, but not the panel to return to
    EXPECT_EQ(currentType(), 27);
    // Two types are tracked: currentType() follows the panel on show (27), while the host's own
    // value stays at the last main panel (1).
    EXPECT_EQ(host->getCurrentPanelType(), 1);
    // The back request names no type. The host has to take it from the remembered main panel,
    // which is why the step above checks for 1 first.
    post("uiBackPanel");
    EXPECT_EQ(currentType(), 1);
    switchTo(6);
    switchTo(12);
    // Six panels were shown in turn (0, 1, 27, 1, 6, 12) but four reports are expected, so not
    // every switch reports. The repeated "1" shows that equal reports in a row are not merged.
    EXPECT_EQ(posts.of("CHANGE_PANEL_RESULT"), (std::vector<std::string>{"0", "1", "1", "6"}));

    // The panel shown is the one on stage in the panel registry.
    marmot::MMArray* onStage = PanelManager::shareManager()->getPanels();
    // Fatal on null, because the array is dereferenced on the next line.
    ASSERT_NE(onStage, nullptr);
    EXPECT_TRUE(onStage->containsObject(host->getCurPanel()));
    EXPECT_EQ(host->getChildrenCount() > 0, true);

    // The type already shown is not built again unless a switch is forced.
    const int before = built[12];
    // built counts builder runs for each type, so an unchanged count shows that this switch was
    // dropped and the panel on show was not replaced by a fresh copy.
    switchTo(12);
    EXPECT_EQ(built[12], before);
    // Panel 12 is still on show, so this flag is the only difference from the switch before it.
    // The count must now go up by exactly one.
    GameInfo::getInstance()->setIsForceChangePanel(true);
    switchTo(12);
    EXPECT_EQ(built[12], before + 1);
}

TEST_F(HelpPageTest, MissingPanelsAndTheCampaignReportOfAbMode3)
{
    registerPanels({0, 2});
    Posts posts({"CHANGE_PANEL_RESULT"});
    ASSERT_NE(openHost(), nullptr);
    // Set after the host has opened, so the home panel came up under the earlier mode and only the
    // next switch runs in mode 3.
    GameInfo::getInstance()->AbMode = 3;
    switchTo(2);
    EXPECT_EQ(currentType(), 2);
    // Panel 2 is on show, yet the list still holds just "0": the switch in this mode added no
    // report.
    EXPECT_EQ(posts.of("CHANGE_PANEL_RESULT"), (std::vector<std::string>{"0"}));

    // No builder for 11 (and none could be): the old panel is gone, a toast
    // says so, and the host shows no panel until the next switch.
    switchTo(11);
    EXPECT_EQ(host->getCurPanel(), nullptr);
    EXPECT_EQ(kit.toastText(), word("NetError_Refresh"));
    // The host records the requested type even though no panel was built. Code that reads this
    // type must therefore not assume that getCurPanel() is non-null.
    EXPECT_EQ(host->getCurrentPanelType(), 11);
    switchTo(0);
    EXPECT_EQ(currentType(), 0);
}

// A toast belongs to the screen it was raised on: a switch takes it away, so
// a notice of a closed popup does not drift over the next screen.
TEST_F(HelpPageTest, ASwitchTakesTheToastAway)
{
    registerPanels({0, 19});
    ASSERT_NE(openHost(), nullptr);
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("兑换成功");
    // Confirms that the toast was really up, so the empty text after the switch can only come from
    // the switch.
    EXPECT_EQ(kit.toastText(), "兑换成功");
    switchTo(19);
    EXPECT_EQ(currentType(), 19);
    EXPECT_EQ(kit.toastText(), "") << "the toast left with the panel it was shown over";
}

TEST_F(HelpPageTest, LevelGatesKeepTheCurrentPanel)
{
    registerPanels({0, 3, 5});
    ASSERT_NE(openHost(), nullptr);
    // The rows sit on both sides of each limit: 19 and 20, 44 and 45, 14 and 15. Type 3 has two
    // gates: at level 20 it passes the first, but sub-page 6 still needs 45. At level 44 sub-page
    // 7 is refused while sub-page 2 opens, so the second gate depends on the sub-page.
    const struct {
        int type;
        // Text rather than a number, because the player values are held as strings.
        const char* level;
        int subPage;
        std::string toast;  // "" when the switch happens
    } cases[] = {
        {3, "19", 0, gate("Open_Adventure", 20)},
        {3, "20", 6, gate("Open_Hero", 45)},
        {3, "44", 7, gate("Open_Hero", 45)},
        {3, "44", 2, ""},
        {3, "45", 6, ""},
        {5, "14", 0, gate("Open_Pk", 15)},
        {5, "15", 0, ""},
    };
    for (const auto& c : cases) {
        // Each row starts from the home panel, so a refused switch must leave type 0 and an
        // allowed one must visibly move away from it.
        switchTo(0);
        // The level and the sub-page have to be in place before the switch, since the gate is
        // decided during it.
        player[MainSceneHooks::PlayerValue::Level] = c.level;
        GameInfo::getInstance()->setLilianSubIndex(c.subPage);
        // Clears the toast of the row before. The second and third rows expect the same text, so a
        // leftover would let the third pass without a new toast.
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("");
        switchTo(c.type);
        // Names the failing row, for example "3 at level 19", in the expectations below.
        SCOPED_TRACE(std::to_string(c.type) + " at level " + c.level);
        if (c.toast.empty()) {
            EXPECT_EQ(currentType(), c.type);
        } else {
            EXPECT_EQ(currentType(), 0);
            EXPECT_EQ(kit.toastText(), c.toast);
        }
    }
}

TEST_F(HelpPageTest, TopUpPopupOpensByAbModeAndClosesOnSwitch)
{
    registerPanels({0, 1});
    int opened = 0;
    HelpPage::setPopupBuilder(HelpPage::Popup::Recharge, [&](HelpPage*, marmot::MMObject*, int) {
        ++opened;
        return TipLayer::create();
    });
    ASSERT_NE(openHost(), nullptr);
    AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
    GameInfo::getInstance()->AbMode = 2;
    post("ShowRechargeInfo");
    // In mode 2 the request is ignored and the builder is not even called; the same post in mode 0
    // opens the popup.
    EXPECT_EQ(opened, 0);

    GameInfo::getInstance()->AbMode = 0;
    post("ShowRechargeInfo");
    EXPECT_EQ(opened, 1);
    ASSERT_NE(container->getChildByTag(HelpPage::kRechargeTag), nullptr);
    // Open from the top-up notice: any switch closes it.
    GameInfo::getInstance()->setRechargeOpen(true);
    switchTo(1);
    EXPECT_EQ(container->getChildByTag(HelpPage::kRechargeTag), nullptr);
}

TEST_F(HelpPageTest, ASecondRevealWaitsForTheFirstAndEachShowsItsOwn)
{
    registerPanels({0, 12});
    std::vector<int> effects;
    int dimmingLifted = 0;
    // Returning true tells the host that an effect is playing, so the queue waits. No real
    // armature exists here; the test ends each effect by calling onArmatureOver itself.
    HelpPage::setRevealEffectPlayer([&](int effect, HelpPage*) {
        effects.push_back(effect);
        return true;
    });
    HelpPage::setRevealDimmingRemover([&] { ++dimmingLifted; });
    std::vector<std::string> companionCards;
    std::vector<std::string> mountCards;
    // The cast is unchecked and holds only because the posts below pass an MMString. Recording the
    // text shows which object reached which card.
    HelpPage::setPopupBuilder(HelpPage::Popup::CompanionCard, [&](HelpPage*, marmot::MMObject* data, int) {
        companionCards.push_back(static_cast<marmot::MMString*>(data)->getString());
        return marmot::MMLayer::create();
    });
    HelpPage::setPopupBuilder(HelpPage::Popup::MountCard, [&](HelpPage*, marmot::MMObject* data, int) {
        mountCards.push_back(static_cast<marmot::MMString*>(data)->getString());
        return marmot::MMLayer::create();
    });
    ASSERT_NE(openHost(), nullptr);

    post("UICharacterShowNPC", marmot::MMString::create("companion 11800"));
    post("UIShowGetHorse", marmot::MMString::create("mount 60007"));
    // The objects wait past the end of the frame that brought them.
    kit.frame();
    // Both reveals were posted, but only effect 0 has started; the mount's effect 18 must not play
    // over it.
    EXPECT_EQ(effects, (std::vector<int>{0}));
    // The reveal being played still counts as pending. It leaves the queue when its effect is
    // over, not when it starts.
    EXPECT_EQ(host->pendingReveals(), 2u);

    // The end of a loop is not the end of the effect. If it counted as one, a looping effect would
    // bring up its card too early.
    host->onArmatureOver(nullptr, marmot::extension::MOVEMENT_LOOP_COMPLETE, "play");
    EXPECT_TRUE(companionCards.empty());
    // One completion does two things: it shows the card of the finished reveal and starts the next
    // effect. The list becomes {0, 18} while the mount card still waits for its own completion.
    host->onArmatureOver(nullptr, marmot::extension::MOVEMENT_COMPLETE, "play");
    EXPECT_EQ(companionCards, (std::vector<std::string>{"companion 11800"}));
    EXPECT_NE(host->getChildByTag(HelpPage::kCardTag), nullptr);
    EXPECT_EQ(effects, (std::vector<int>{0, 18}));
    EXPECT_TRUE(mountCards.empty());

    host->onArmatureOver(nullptr, marmot::extension::MOVEMENT_COMPLETE, "play");
    EXPECT_EQ(mountCards, (std::vector<std::string>{"mount 60007"}));
    EXPECT_EQ(companionCards.size(), 1u);
    // Lifted once for each finished effect, so the companion and the mount make two.
    EXPECT_EQ(dimmingLifted, 2);
    EXPECT_EQ(host->pendingReveals(), 0u);

    // A fusion ends on the companions panel; an effect with nothing stored shows no card.
    post("UI_ShowCombineBudda", marmot::MMString::create("fused"));
    host->onArmatureOver(nullptr, marmot::extension::MOVEMENT_COMPLETE, "play");
    EXPECT_EQ(currentType(), 12);
    host->onArmatureOver(nullptr, marmot::extension::MOVEMENT_COMPLETE, "play");
    // The two cards are "companion 11800" and the fused one. The last completion found an empty
    // queue and must neither add a card nor read a missing entry.
    EXPECT_EQ(companionCards.size(), 2u);
}

TEST_F(HelpPageTest, RevealsPlayTheRealEffectUnderTheGreyBackgroundOrShowAtOnce)
{
    // The companion reveal's effect export from the staged bundle.
    const std::string effect = "image/effects/eft_jiemian_huodekapai";
    // A recursive copy creates its target folder but not missing parents, so the path above it has
    // to exist first.
    std::filesystem::create_directories(files.root() + "/res/image/effects");
    std::filesystem::copy(uikit::stagedResourceFolder() + "/" + effect, files.root() + "/res/" + effect,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    registerPanels({0});
    registerMainSceneFeature();
    int cards = 0;
    // Set after registerMainSceneFeature, so that a builder registered there for the same popup
    // cannot replace this counting one.
    HelpPage::setPopupBuilder(HelpPage::Popup::CompanionCard, [&](HelpPage*, marmot::MMObject*, int) {
        ++cards;
        return marmot::MMLayer::create();
    });
    ASSERT_NE(openHost(), nullptr);
    marmot::MMNode* container = Singleton<TipManager>::getInstance()->getContainer();

    post("UICharacterShowNPC", marmot::MMString::create("companion"));
    // Checked without running a frame: the grey background and the effect are in place as soon as
    // the post returns.
    EXPECT_NE(container->getChildByTag(UIEffectsManager::kGrayBgTag), nullptr);
    EXPECT_NE(dynamic_cast<marmot::extension::MMArmature*>(host->getChildByTag(0)), nullptr);
    // Stops at the first card. The limit of 300 frames keeps an effect that never finishes from
    // hanging the run; the count below then fails instead.
    for (int i = 0; i < 300 && cards == 0; ++i) kit.frame();
    EXPECT_EQ(cards, 1);
    EXPECT_NE(host->getChildByTag(HelpPage::kCardTag), nullptr);
    EXPECT_EQ(host->getChildByTag(0), nullptr);
    EXPECT_EQ(container->getChildByTag(UIEffectsManager::kGrayBgTag), nullptr);

    // An effect that cannot be made does not hold the queue: each card shows at once.
    HelpPage::setRevealEffectPlayer([](int, HelpPage*) { return false; });
    post("UICharacterShowNPC", marmot::MMString::create("first"));
    post("UICharacterShowNPC", marmot::MMString::create("second"));
    // One card from the real effect plus these two. No frame ran and no completion was reported,
    // so the host showed both within their posts.
    EXPECT_EQ(cards, 3);
    EXPECT_EQ(host->pendingReveals(), 0u);

    // This state is static and outlives the fixture, so it is cleared by hand to keep it out of
    // later tests.
    BattleController::setBattleScreenProbe(nullptr);
    CharacterHooks::reset();
    UIEffectsManager::destroyForTests();
    marmot::extension::MMArmatureDataManager::purge();
}

TEST_F(HelpPageTest, AwardRemindersByCountAndDisplayMode)
{
    // The UI kit's award popups, as start-up registers them.
    registerPanels({0});
    registerMainSceneFeature();
    ASSERT_NE(openHost(), nullptr);
    AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
    // Takes the last child of the tip container, where a newly opened popup is expected. It has to
    // be fetched again after each post that opens one.
    auto top = [container] { return container->getChildren()->lastObject(); };
    auto award = [](int kind, int playerValue, const char* count) {
        auto* data = new AwardData();
        // Hands the creation reference to the pool. The array retains what is added to it, so the
        // test has nothing to release.
        data->autorelease();
        data->kind = kind;
        data->isPlayerValue = playerValue;
        data->count = count;
        return data;
    };
    auto awards = [](std::vector<AwardData*> list) {
        marmot::MMArray* array = marmot::MMArray::create();
        for (AwardData* data : list) array->addObject(data);
        return array;
    };

    post("UIGetAwardRemind", awards({award(5, 0, "1"), award(7, 0, "2")}));
    auto* list = dynamic_cast<AwardInfoAll*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getAwards()->count(), 2u);
    EXPECT_EQ(std::string(list->getTitleLabel()->getString()), word("RewardTips"));

    // Uses the same list popup as the plain reminder, so the title and sub-title are what tell the
    // two posts apart.
    post("UIReturnGiftTaken", awards({award(5, 0, "1"), award(7, 0, "2"), award(8, 0, "3")}));
    list = dynamic_cast<AwardInfoAll*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getAwards()->count(), 3u);
    EXPECT_EQ(std::string(list->getTitleLabel()->getString()), word("Back_Tip"));
    EXPECT_EQ(std::string(list->getSubTitleLabel()->getString()), word("Back_Instro"));

    post("UIGetAwardRemind", awards({award(5, 0, "1")}));
    EXPECT_NE(dynamic_cast<AwardInfoOne*>(top()), nullptr);
    // Kept so that the later posts can be checked for opening no popup at all.
    marmot::MMObject* shown = top();
    // With the player-value flag set, kind 103 gives a toast with the count filled in instead of a
    // popup.
    post("UIGetAwardRemind", awards({award(103, 1, "30")}));
    EXPECT_EQ(kit.toastText(), WordFormat::format(word("Congratule_GetEnergy").c_str(), {std::string("30")}));
    post("UIGetAwardRemind", awards({award(5, 1, "30")}));
    // Kind 5 with the same flag leaves no toast text, although the energy toast was up just
    // before.
    EXPECT_EQ(kit.toastText(), "");
    // Nothing for no array or an empty one.
    post("UIGetAwardRemind", marmot::MMArray::create());
    post("UIGetAwardRemind");
    // Compared by pointer: none of the four posts since the single-award popup put anything above
    // it.
    EXPECT_EQ(top(), shown);
    BattleController::setBattleScreenProbe(nullptr);
}

TEST_F(HelpPageTest, LevelUpPopupASecondAfterTheFightAndTheNewFunctionAfterIt)
{
    registerPanels({0});
    std::vector<int> awardTypes;
    HelpPage::setPopupBuilder(HelpPage::Popup::LevelUpAward, [&](HelpPage*, marmot::MMObject*, int type) {
        awardTypes.push_back(type);
        return TipLayer::create();
    });
    std::vector<int> newFunctions;
    HelpPage::setPopupBuilder(HelpPage::Popup::NewFunction, [&](HelpPage*, marmot::MMObject*, int index) {
        newFunctions.push_back(index);
        return marmot::MMLayer::create();
    });
    Posts posts({"UIShowNewFunAfterLvUp", "UIUpdateBattlePower"});
    ASSERT_NE(openHost(), nullptr);
    GameInfo* info = GameInfo::getInstance();

    info->setIsCharacterLvUp(true);
    info->setIsFightStart(true);
    post("uiLevelUpAward");
    // Longer than the popup's one-second delay, so it is the running fight that holds the popup
    // back and not the timer.
    kit.frame(1.2);
    EXPECT_TRUE(awardTypes.empty());

    // After the fight: character and temple level-ups give one popup of type 2.
    info->setIsFightStart(false);
    info->setIsTempleLvUp(true);
    post("UIUpdateFightResult");
    // Both flags are cleared as soon as the result is handled, well before the popup opens. A
    // second result therefore cannot announce the same level-up again.
    EXPECT_FALSE(info->getIsCharacterLvUp());
    EXPECT_FALSE(info->getIsTempleLvUp());
    kit.frame(1.0 / 30);  // a new timer's first tick counts no time
    // 27 frames of 1/30 s make 0.9 s, just short of the delay.
    for (int i = 0; i < 27; ++i) kit.frame(1.0 / 30);
    EXPECT_TRUE(awardTypes.empty());
    // Six more frames bring the total to 1.1 s, past the one-second mark with a margin for
    // rounding.
    for (int i = 0; i < 6; ++i) kit.frame(1.0 / 30);
    EXPECT_EQ(awardTypes, (std::vector<int>{2}));
    EXPECT_NE(Singleton<TipManager>::getInstance()->getTipByTag(HelpPage::kLevelUpTag), nullptr);
    // Twice the delay passes without a second popup, so the timer fires only once.
    kit.frame(2.0);
    EXPECT_EQ(awardTypes.size(), 1u);

    // Without a level-up the announcement comes next; it opens only when a
    // new feature is pending.
    post("UIUpdateFightResult");
    // The count covers the whole test, so the level-up path before this had not sent the
    // announcement itself.
    EXPECT_EQ(posts.of("UIShowNewFunAfterLvUp").size(), 1u);
    EXPECT_TRUE(newFunctions.empty());
    info->NewFunId = 3;
    // NewFunId alone opens nothing. This post marks the feature as pending, and the announcement
    // after it hands the id, 3, to the builder and clears the mark.
    post("uiNewFun");
    post("UIShowNewFunAfterLvUp");
    EXPECT_EQ(newFunctions, (std::vector<int>{3}));
    EXPECT_FALSE(host->isNewFunctionPending());
    EXPECT_EQ(posts.of("UIUpdateBattlePower").size(), 2u);
}

TEST_F(HelpPageTest, GuideStepTwoMakesUpTheFirstTempleAnswer)
{
    registerPanels({0});
    ASSERT_NE(openHost(), nullptr);
    player[MainSceneHooks::PlayerValue::GodStamina] = "5";
    player[MainSceneHooks::PlayerValue::BelieverNumber] = "3";
    std::string body;
    // Copies the body inside the callback, so the check at the end does not depend on how long the
    // message object lives.
    struct Catcher : marmot::MMObject {
        std::string* body = nullptr;
        void on(marmot::MMObject* object)
        {
            auto* msg = dynamic_cast<Msg*>(object);
            // The length is passed because a serialized message may contain zero bytes, where a
            // plain C-string copy would stop.
            if (msg) body->assign(msg->getBody(), static_cast<size_t>(msg->getLength()));
        }
    };
    auto* catcher = new Catcher();
    catcher->body = &body;
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        catcher, callfuncO_selector(Catcher::on), "CompleteTempleTask", nullptr);

    // Outside the guide the step makes nothing up.
    post("UINewPlaerGuide", marmot::MMString::create("2"));
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(player[MainSceneHooks::PlayerValue::BelieverNumber], "3");
    GameInfo::getInstance()->setIsNew(true);
    post("UINewPlaerGuide", marmot::MMString::create("2"));
    GameInfo::getInstance()->setIsNew(false);
    // Unregistered before the release, so that the notification center is not left with a pointer
    // to a deleted object.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(catcher);
    catcher->release();

    EXPECT_EQ(player[MainSceneHooks::PlayerValue::GodStamina], "4");
    // The value is set, not added to: 3 becomes 1800, while the made-up answer itself carries 100
    // believers.
    EXPECT_EQ(player[MainSceneHooks::PlayerValue::BelieverNumber], "1800");
    Vx::Protocol::CompleteTempleTask answer;
    // Fatal, since after a failed parse the field checks below would only compare defaults. The
    // size check further down guards the access to entry 0 in the same way.
    ASSERT_TRUE(answer.ParseFromString(body));
    EXPECT_EQ(answer.merit(), 100);
    EXPECT_EQ(answer.believer(), 100);
    EXPECT_EQ(answer.nexttaskindex(), 51);
    EXPECT_TRUE(answer.battlewin());
    EXPECT_EQ(answer.horsetypeid(), 60007);
    ASSERT_EQ(answer.awardlist_size(), 1);
    EXPECT_EQ(answer.awardlist(0).shadowentity().typeid_(), 20006);
    EXPECT_EQ(answer.awardlist(0).entitytype(), Vx::Protocol::ENTITY_TYPE_3);
}

TEST_F(HelpPageTest, GuideStepFiveFadesToTheComicAndStepTwelveOpensTheCampaign)
{
    // The campaign's own start-up registration, its panel a test panel here.
    registerCampaignFeature();
    // Has to follow registerCampaignFeature, so that the test builder for type 2 is the one left
    // in place.
    registerPanels({0, 2});
    ASSERT_NE(openHost(), nullptr);
    GameInfo::getInstance()->setIsNew(true);
    // The login brought the hero's level records; a new hero's campaign asks
    // again, for the guide to answer.
    TaskManager::shareManager()->setIsFirstGetLevelData(false);
    post("UINewPlaerGuide", marmot::MMString::create("12"));
    EXPECT_EQ(currentType(), 2);
    EXPECT_TRUE(TaskManager::shareManager()->getIsFirstGetLevelData());
    // The temple screen takes the step and gives back the poster's reference.
    struct Temple : marmot::MMObject {
        std::vector<std::string> steps;
        void on(marmot::MMObject* object)
        {
            auto* step = static_cast<marmot::MMString*>(object);
            steps.push_back(step->getString());
            step->release();
        }
    };
    auto* temple = new Temple();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        temple, callfuncO_selector(Temple::on), "UINewPlayerTemple", nullptr);
    post("UINewPlaerGuide", marmot::MMString::create("5"));
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(temple);
    // The host does not pass its own step number on: guide step 5 reaches the temple as "2".
    EXPECT_EQ(temple->steps, (std::vector<std::string>{"2"}));
    temple->release();
    EXPECT_TRUE(kit.localLoadingShown());
    // 25 frames of 0.05 s make 1.25 s, with the fade still running over a visible host. The two
    // frames after them reach 1.35 s, by which time it must have ended.
    for (int tick = 0; tick < 25; ++tick) kit.frame(0.05);
    EXPECT_TRUE(host->isVisible());
    EXPECT_NE(host->getChildByTag(HelpPage::kFadeTag), nullptr);
    kit.frame(0.05);
    kit.frame(0.05);
    // The end of the fade hides the host, removes the fade node, returns to panel 0 and lifts the
    // local loading layer, all within those two frames.
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(host->getChildByTag(HelpPage::kFadeTag), nullptr);
    EXPECT_EQ(currentType(), 0);
    EXPECT_FALSE(kit.localLoadingShown());
    // The flag sits on the shared GameInfo, so it is put back to keep the guide's behaviour from
    // carrying over.
    GameInfo::getInstance()->setIsNew(false);
}

}  // namespace
}  // namespace mainscene
