// The mount talents' popup, reached as a player reaches it: the talents are
// offered for a ridden mount only, and their priced buttons ask the world
// only with ingots in hand. So, from the home screen, the top-up screen
// first (the run's world credits its top-up on the first visit, RUN_TOP_UP),
// then the lineup's first member is given the four-talent mount to ride (its
// mount slot, the choice list, confirm), and then the mount list's ridden row
// opens the talents, where the first slot after the innate one is opened
// (its activation and the prompt's OK) and chosen, so that both refines and
// the next slot's activation ask the world.

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/framework/PanelType.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/HorseChoiceCell.h"
#include "Classes/ui/panel/horse/HorseChoiceList.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/horse/HorseTalentInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// The mount given to ride: the start kit's one of four talent slots.
const char* const kTalentMount = "60012";
// Ingots enough for the road's activation (3000) and the sweep's refines and
// next activation, with their replays: the run's top-up brings far more.
const long long kIngotsNeeded = 20000;

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

long long ingots()
{
    Person* hero = me();
    return hero ? std::atoll(hero->dollar.c_str()) : 0;
}

// The mount given to ride has a rider.
bool talentMountRidden()
{
    Person* hero = me();
    marmot::MMArray* mounts = hero ? hero->getHorseList(2) : nullptr;
    for (unsigned int i = 0; mounts != nullptr && i < mounts->count(); ++i) {
        auto* mount = dynamic_cast<HorseOne*>(mounts->objectAtIndex(i));
        if (mount != nullptr && mount->id == kTalentMount && hero->getNpcByID(mount->equiptorid) != nullptr)
            return true;
    }
    return false;
}

// The choice list's row of the mount given to ride; null when it shows none.
HorseChoiceCell* talentMountRow(HorseChoiceList* list)
{
    marmot::MMArray* mounts = list ? list->getList() : nullptr;
    for (unsigned int i = 0; mounts != nullptr && i < mounts->count(); ++i) {
        auto* mount = dynamic_cast<HorseOne*>(mounts->objectAtIndex(i));
        if (mount != nullptr && mount->id == kTalentMount) return row<HorseChoiceCell>(list->getTableView(), i);
    }
    return nullptr;
}

// The newest message box over the scene (its modal panel's), or null.
MessageBox* prompt()
{
    marmot::MMArray* children = marmot::MMDirector::sharedDirector()->getRunningScene()->getChildren();
    MessageBox* newest = nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* panel = dynamic_cast<MessageBoxPanel*>(children->objectAtIndex(i));
        if (panel != nullptr && panel->getTag() == MessageBoxManager::kPanelTag && panel->getMessageBox() != nullptr)
            newest = panel->getMessageBox();
    }
    return newest;
}

HorseTalentInfo* talents(const WalkContext& walk)
{
    return walk.settled() ? topPopup<HorseTalentInfo>() : nullptr;
}

// The first slot after the innate one is open: its select button shows.
bool firstSlotOpen(HorseTalentInfo* popup)
{
    marmot::MMNode* select = popup ? popup->getSelectButton(0) : nullptr;
    return select != nullptr && select->isVisible();
}

}  // namespace

void addMountTalentSteps(std::vector<WalkStep>& road)
{
    road.push_back(homeButtonStep("the home screen, opening the top-up screen for the talents' ingots", "onTopUp"));

    // The credit's notice ("充值成功…") comes over the top-up screen.
    WalkStep topUp;
    topUp.description = "the top-up screen, once the run's top-up is credited";
    topUp.ready = [](const WalkContext& walk) {
        return walk.settled() && topPopup<RechargeInfo>() != nullptr && ingots() >= kIngotsNeeded &&
               prompt() != nullptr;
    };
    topUp.settleFrames = 5;
    topUp.next = [](const WalkContext& walk) {
        // A notice's one button may be tied to any of the box's answers.
        MessageBox* notice = prompt();
        for (const char* answer : {"sure", "cancel", "close"})
            if (marmot::MMMenuItem* button = walk.item(notice, notice, notice, answer)) {
                walk.tapNode(button);
                return;
            }
    };
    road.push_back(topUp);

    WalkStep topUpClosed;
    topUpClosed.description = "the top-up screen, closed";
    topUpClosed.ready = [](const WalkContext& walk) {
        return walk.settled() && topPopup<RechargeInfo>() != nullptr && prompt() == nullptr;
    };
    topUpClosed.settleFrames = 5;
    topUpClosed.next = [](const WalkContext& walk) {
        if (CommonInfo* frame = find<CommonInfo>(topPopup<RechargeInfo>()))
            walk.tapNode(frame->getBtnByType(CommonInfo_BtnClose));
    };
    road.push_back(topUpClosed);

    road.push_back(bottomBarStep("the home screen, opening the lineup to give a member a mount", PanelType_RenWu));

    WalkStep lineup;
    lineup.description = "the lineup, the first member's mount slot";
    lineup.ready = [](const WalkContext& walk) {
        RenwuPanel* panel = shown<RenwuPanel>(walk);
        return panel != nullptr && panel->getCurrentIndex() == 0 &&
               walk.item(panel, panel, panel, "callBackHorseBtn") != nullptr;
    };
    lineup.settleFrames = 10;
    lineup.next = [](const WalkContext& walk) {
        RenwuPanel* panel = shown<RenwuPanel>(walk);
        walk.tapNode(walk.item(panel, panel, panel, "callBackHorseBtn"));
    };
    road.push_back(lineup);

    WalkStep choose;
    choose.description = "the mount choice list, choosing the four-talent mount";
    choose.ready = [](const WalkContext& walk) {
        HorseChoiceCell* row = talentMountRow(shown<HorseChoiceList>(walk));
        return row != nullptr && row->getSelectButton() != nullptr;
    };
    choose.settleFrames = 10;
    choose.next = [](const WalkContext& walk) {
        walk.tapNode(talentMountRow(shown<HorseChoiceList>(walk))->getSelectButton());
    };
    road.push_back(choose);

    WalkStep confirm;
    confirm.description = "the mount choice list, confirming the chosen mount";
    confirm.ready = [](const WalkContext& walk) {
        HorseChoiceList* list = shown<HorseChoiceList>(walk);
        return list != nullptr && !list->getSelectedId().empty();
    };
    confirm.settleFrames = 5;
    confirm.next = [](const WalkContext& walk) {
        HorseChoiceList* list = shown<HorseChoiceList>(walk);
        walk.tapNode(walk.item(list, list, menu_selector(HorseChoiceList::makeSureChange)));
    };
    road.push_back(confirm);

    WalkStep ridden;
    ridden.description = "the lineup again, its first member riding the mount";
    ridden.ready = [](const WalkContext& walk) {
        return shown<RenwuPanel>(walk) != nullptr && talentMountRidden() && BottomMenu::getInstance()->isVisible();
    };
    ridden.settleFrames = 5;
    ridden.next = [](const WalkContext& walk) {
        walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_Interface));
    };
    road.push_back(ridden);

    // From here the road starts at home: the sweep plays it again from this
    // step, with the mount ridden and the ingots held.
    road.push_back(homeButtonStep("the home screen, opening the mounts for the talents", "onHorse"));

    WalkStep mounts;
    mounts.description = "the mount list, the ridden mount's talents";
    mounts.ready = [](const WalkContext& walk) {
        HorsePanel* panel = shown<HorsePanel>(walk);
        return panel != nullptr && noPopup() && rowButton(walk, panel->getTableView(), 0, "onTalent") != nullptr;
    };
    mounts.settleFrames = 10;
    mounts.next = [](const WalkContext& walk) {
        walk.tapNode(rowButton(walk, shown<HorsePanel>(walk)->getTableView(), 0, "onTalent"));
    };
    road.push_back(mounts);

    // The first slot after the innate one is opened once per hero.
    WalkStep activate;
    activate.description = "the mount's talents, opening the first slot";
    activate.ready = [](const WalkContext& walk) { return talents(walk) != nullptr && prompt() == nullptr; };
    activate.settleFrames = 10;
    activate.next = [](const WalkContext& walk) {
        HorseTalentInfo* popup = talents(walk);
        if (!firstSlotOpen(popup)) walk.tapNode(popup->getActiveButton(0));
    };
    road.push_back(activate);

    WalkStep agree;
    agree.description = "the mount's talents, the activation's prompt";
    agree.ready = [](const WalkContext& walk) {
        HorseTalentInfo* popup = talents(walk);
        return popup != nullptr && (firstSlotOpen(popup) || prompt() != nullptr);
    };
    agree.settleFrames = 5;
    agree.next = [](const WalkContext& walk) {
        if (MessageBox* box = prompt()) walk.tapNode(walk.item(box, box, box, "sure"));
    };
    road.push_back(agree);

    WalkStep select;
    select.description = "the mount's talents, choosing the opened slot";
    select.ready = [](const WalkContext& walk) {
        HorseTalentInfo* popup = talents(walk);
        return firstSlotOpen(popup) && prompt() == nullptr;
    };
    select.settleFrames = 5;
    select.next = [](const WalkContext& walk) { walk.tapNode(talents(walk)->getSelectButton(0)); };
    road.push_back(select);

    WalkStep popup;
    popup.shot = "p13-mount-talents";
    popup.description = "a ridden mount's talents, its first slot opened and chosen";
    popup.ready = [](const WalkContext& walk) {
        HorseTalentInfo* shown = talents(walk);
        return shown != nullptr && shown->getSelectCase() == 0 && prompt() == nullptr;
    };
    popup.settleFrames = 20;
    popup.next = [](const WalkContext&) { Singleton<TipManager>::getInstance()->removeAllTips(); };
    road.push_back(popup);
}
