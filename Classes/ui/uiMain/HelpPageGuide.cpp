// The panel host's progression steps: the level-up award, the announcement
// of a new feature, the guide's numbered steps and the end of the guide.

#include "Classes/ui/uiMain/HelpPage.h"

#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/AppChannelHooks.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::MMObject;
using Value = MainSceneHooks::PlayerValue;

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// A one-off step string that carries one extra reference for its receiver.
void postStep(const char* name, const char* value)
{
    marmot::MMString* text = marmot::MMString::create(value);
    text->retain();
    centre()->postNotification(name, text);
}

// Each hook is tested on its own and skipped silently when it is not installed, so hiding the
// guide works in a build where one or both are absent.
void hideGuide()
{
    if (MainSceneHooks::setGuideTouchEnable) MainSceneHooks::setGuideTouchEnable(false);
    if (MainSceneHooks::setGuideVisible) MainSceneHooks::setGuideVisible(false);
}

// Player values travel as text, so the number is parsed with atoi, and text that does not start
// with a number reads as 0. A missing hook also gives 0, after a log entry.
int playerNumber(Value which)
{
    if (!MainSceneHooks::playerValue) {
        MainSceneHooks::missing("PersonManager");
        return 0;
    }
    return std::atoi(MainSceneHooks::playerValue(which).c_str());
}

void setPlayer(Value which, const std::string& value)
{
    if (MainSceneHooks::setPlayerValue)
        MainSceneHooks::setPlayerValue(which, value);
    else
        MainSceneHooks::missing("PersonManager");
}

// The server's answer to the first temple task, made up while the guide runs.
void postFirstTempleTaskAnswer()
{
    // The body is built as the same protocol message and notification name a receiver would handle
    // for a real answer, so the guide needs no special path on the receiving side. The 100
    // believers match what step 2 adds to the player.
    Vx::Protocol::CompleteTempleTask answer;
    answer.set_merit(100);
    answer.set_believer(100);
    answer.set_nexttaskindex(51);
    answer.set_battlewin(true);
    Vx::Protocol::Award* award = answer.add_awardlist();
    award->mutable_shadowentity()->set_typeid_(20006);
    award->mutable_shadowentity()->set_count(1);
    award->set_entitytype(Vx::Protocol::ENTITY_TYPE_3);
    award->set_preview(true);
    award->set_satisfied(false);
    answer.set_horsetypeid(60007);

    // The size is taken before writing because Msg needs the real length, not the 1000 bytes of
    // the buffer. An answer that does not fit is dropped and nothing is posted.
    const int size = static_cast<int>(answer.ByteSizeLong());
    char* body = new char[1000];
    if (size > 1000 || !answer.SerializeToArray(body, 1000)) {
        delete[] body;
        return;
    }
    Msg* msg = new Msg();
    msg->setName("CompleteTempleTask");
    // On the failure path above the buffer is freed here; once it is handed to setBody this
    // function no longer frees it. Do not add a delete after this line.
    msg->setBody(body, size);
    centre()->postNotification("CompleteTempleTask", msg);
    // Drops the reference that came with new. A receiver that wants the message after the
    // notification has to hold its own.
    msg->release();
}

}  // namespace

// During a fight or a running temple action nothing is shown and the level-up flags in GameInfo
// stay set, so a later call still finds them.
void HelpPage::levelUpAward(MMObject* object)
{
    (void)object;
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsFightStart() || info->getTempleTaskActionRunning()) return;
    showLvUp(nullptr);
}

// Turns the level-up flags into one award type for showRealLvUp, or passes on to the new-function
// notification when no flag is set. The three tests are separate and run in order, so the last one
// that holds decides: character and temple together leave type 2, and alchemy with either leaves
// type 3.
void HelpPage::showLvUp(MMObject* object)
{
    (void)object;
    GameInfo* info = GameInfo::getInstance();
    const bool character = info->getIsCharacterLvUp();
    const bool temple = info->getIsTempleLvUp();
    const bool alchemy = info->getIsAlchemyLvUp();
    if (character) info->setLvUpAwardType(1);
    if (temple) info->setLvUpAwardType(2);
    if (alchemy) info->setLvUpAwardType(3);
    if (!character && !temple && !alchemy) {
        centre()->postNotification("UIShowNewFunAfterLvUp");
        return;
    }
    // Interval 0, repeat 0 and delay 1.0 give one call about a second later. The type travels
    // through GameInfo, so it must be stored before that call. The flags are cleared at once, and
    // another call during the wait finds none unless a new level-up has set them.
    schedule(schedule_selector(HelpPage::showRealLvUp), 0.0f, 0, 1.0f);
    if (character) info->setIsCharacterLvUp(false);
    if (temple) info->setIsTempleLvUp(false);
    if (alchemy) info->setIsAlchemyLvUp(false);
}

void HelpPage::showRealLvUp(float dt)
{
    (void)dt;
    // A level-up popup still open under this tag is taken away first, so two of them do not stack.
    Singleton<TipManager>::getInstance()->removeTipByTag(kLevelUpTag);
    const int awardType = GameInfo::getInstance()->getLvUpAwardType();
    if (marmot::MMNode* popup = buildPopup(Popup::LevelUpAward, nullptr, awardType)) {
        popup->setTag(kLevelUpTag);
        addTip(popup, SmartRes::sharedRes()->getCenter());
    }
    unschedule(schedule_selector(HelpPage::showRealLvUp));
    // Type 1 is the character level-up. The report goes out even when no popup could be built.
    if (awardType == 1) upInfoToChannel(1);
}

// Records that an announcement is due and shows nothing yet. showNewFunUI reads the mark later and
// clears it.
void HelpPage::newFuction(MMObject* object)
{
    (void)object;
    m_newFunctionPending = true;
}

// The battle power refresh is posted on every call, before the pending test. With an announcement
// pending, the sign of NewFunId picks the route: -1 goes to the guide hook with the index, while 0
// or above opens the popup with it.
void HelpPage::showNewFunUI(MMObject* object)
{
    (void)object;
    centre()->postNotification("UIUpdateBattlePower");
    if (!m_newFunctionPending) return;
    const int index = GameInfo::getInstance()->NewFunId;
    if (index < 0) {
        if (MainSceneHooks::addNewGuide)
            MainSceneHooks::addNewGuide(index);
        else
            MainSceneHooks::missing("NewGuideFunPanel");
    } else if (marmot::MMNode* popup = buildPopup(Popup::NewFunction, nullptr, index)) {
        addChild(popup, kNewFunZ);
        popup->setPosition(SmartRes::sharedRes()->getCenter());
    }
    // Cleared on both routes, even when the builder gave null or the hook is missing, so a failed
    // announcement is not tried again on the next call.
    m_newFunctionPending = false;
}

bool HelpPage::upInfoToChannel(int kind)
{
    if (!GameInfo::getInstance()->IsChannelLogin) return true;
    if (!MainSceneHooks::hasPlayer || !MainSceneHooks::hasPlayer()) return false;
    // The service is told whether the role is new: kind 2 passes true, and kind 1, sent after a
    // character level-up, passes false.
    AppChannelHooks::callUpRoleInfo(kind == 2);
    return true;
}

// Runs one guide step, named by a number in an MMString. Any other object is ignored. Text that is
// no number parses as 0 and so takes the first case, and numbers above 13 do nothing.
void HelpPage::showNewPlaerGuide(MMObject* step)
{
    auto* text = dynamic_cast<marmot::MMString*>(step);
    if (text == nullptr) return;
    // The steps make up the player's state (believers, an item, merit): a
    // player outside the guide gets none of it.
    if (!GameInfo::getInstance()->getIsNew()) {
        marmot::MMLog("HelpPage::showNewPlaerGuide: step %s outside the guide ignored", text->getCString());
        return;
    }
    switch (std::atoi(text->getCString())) {
    case 0:
    case 1:
        Singleton<TipManager>::getInstance()->removeAllTips();
        hideGuide();
        break;
    case 2:
        hideGuide();
        centre()->postNotification("UINEW_PlayerColseFightResult");
        // Believers are set to 1700, read back and raised by 100, which ends at 1800. Stamina
        // drops by one. All of this comes before the made-up answer is posted, so its receivers
        // read the new numbers.
        setPlayer(Value::BelieverNumber, "1700");
        setPlayer(Value::GodStamina, std::to_string(playerNumber(Value::GodStamina) - 1));
        setPlayer(Value::BelieverNumber, std::to_string(playerNumber(Value::BelieverNumber) + 100));
        postFirstTempleTaskAnswer();
        break;
    case 3:
        postStep("UINewPlayerTemple", "0");
        break;
    case 4:
        postStep("UINewPlayerTemple", "1");
        break;
    case 5:
        postStep("UINewPlayerTemple", "2");
        // The loading layer goes up here and is taken down at the end of updateOpacity, which runs
        // every 0.05 seconds until the screen is black.
        Singleton<UILoadingOfLocal>::getInstance()->setLoading(true, false);
        hideGuide();
        schedule(schedule_selector(HelpPage::updateOpacity), 0.05f);
        break;
    case 6:
        // The sub-index is stored before the panel change so that it is already in place while
        // panel 12 is being built.
        GameInfo::getInstance()->setXianyouSubIndex(2);
        changePanel(12);
        if (MainSceneHooks::addItemCopy)
            MainSceneHooks::addItemCopy("40019", "13");
        else
            MainSceneHooks::missing("ItemManager");
        setPlayer(Value::Merit, "6500");
        break;
    case 7:
        postStep("UINewPlayerXianyou", "1");
        break;
    case 8:
    case 9:
    case 10:
        centre()->postNotification("UINewPlayerHuashen");
        break;
    case 11:
        // The tag belongs to the card of a plain companion reveal and to the ten-draw reveal.
        // Fusion and mount cards are added without it and stay.
        removeChildByTag(kCardTag, true);
        break;
    case 12:
        // A new hero's campaign holds only what the guide answers: records
        // the login brought are asked for again, and the guide answers the
        // ask with none.
        if (MainSceneHooks::setFirstGetLevelData)
            MainSceneHooks::setFirstGetLevelData();
        else
            MainSceneHooks::missing("TaskManager");
        changePanel(2);
        break;
    case 13:
        if (MainSceneHooks::setGuideVisible) MainSceneHooks::setGuideVisible(false);
        if (MainSceneHooks::setGuideTouchEnable) MainSceneHooks::setGuideTouchEnable(false);
        finishGuide();
        break;
    default:
        break;
    }
}

// Ends the guide, from step 13 or from an answer to the message box. The new-player mark goes
// first, and from then on showNewPlaerGuide ignores further steps.
void HelpPage::finishGuide()
{
    GameInfo::getInstance()->setIsNew(false);
    // The skip answer removes the panel too: left in the scene, its touches
    // would lock the screen.
    if (MainSceneHooks::removeGuide) MainSceneHooks::removeGuide();
    if (MainSceneHooks::setFirstGetLevelData)
        MainSceneHooks::setFirstGetLevelData();
    else
        MainSceneHooks::missing("TaskManager");
    marmot::MMDirector::sharedDirector()->setDepthTest(false);
    GameManager* manager = GameManager::shareManager();
    manager->sendMessage("FinishUserGuide 11", true);
    manager->sendMessage("AttackLevel 50001", false);
    // The loading layer is still up when this returns; nothing in this method takes it down.
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(true, false);
}

// OK, cancel and close all finish the guide, so the player cannot stay in it by dismissing the
// box. The stored case keeps answers to other boxes from doing so.
void HelpPage::msgBoxCallBackOK(MMObject* obj)
{
    (void)obj;
    if (m_messageBoxCase == kFinishGuideCase) finishGuide();
}

void HelpPage::msgBoxCallBackCancel(MMObject* obj)
{
    (void)obj;
    if (m_messageBoxCase == kFinishGuideCase) finishGuide();
}

void HelpPage::msgBoxCallBackClose(MMObject* obj)
{
    (void)obj;
    if (m_messageBoxCase == kFinishGuideCase) finishGuide();
}

// One tick of the fade to black. The overlay is made on the first tick and found again by its tag
// on later ones. Opacity rises by 10 a tick, from 10 to 250 in 25 ticks and then to 255, so the
// fade takes 26 ticks, about 1.3 seconds.
void HelpPage::updateOpacity(float dt)
{
    (void)dt;
    auto* fade = dynamic_cast<marmot::MMLayerColor*>(getChildByTag(kFadeTag));
    if (fade == nullptr) {
        fade = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 0});
        addChild(fade, kFadeZ, kFadeTag);
    }
    // The sum is capped as an int before the cast. Without the cap, 250 + 10 = 260 would wrap to 4
    // as a uint8_t and the fade would start over.
    const int opacity = std::min(255, fade->getOpacity() + 10);
    fade->setOpacity(static_cast<uint8_t>(opacity));
    if (opacity < 255) return;
    // The timer stops before the rest, so this part runs once for each fade. The host is hidden
    // before panel 0 is opened, which keeps the change out of sight, and the loading layer from
    // step 5 comes down before the parent starts the comics.
    unschedule(schedule_selector(HelpPage::updateOpacity));
    removeChildByTag(kFadeTag, true);
    setVisible(false);
    changePanel(0);
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(false, false);
    if (auto* main = dynamic_cast<UIMain*>(getParent())) main->showOpeningComics();
}
