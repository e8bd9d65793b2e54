// Screens a player opens from another one, each from the home screen: the
// lineup's replace list (a companion of the lineup, its replace button), a
// companion-set goal's detail (a tap on its row), the announcements (the
// player info's settings), and a six-path tower player's popup (the tower's
// ranking, a tap on its first row).

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/ui/panel/Settings/SystemSetting.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"
#include "Classes/ui/panel/liudao/LiudaoRankLayer.h"
#include "Classes/ui/panel/liudao/LiudaoRankTip.h"
#include "Classes/ui/panel/tianyuan/TianyuanCell.h"
#include "Classes/ui/panel/tianyuan/TianyuanInfo.h"
#include "Classes/ui/panel/tianyuan/TianyuanLayer.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "Classes/ui/tips/announcements/GongGao.h"
#include "Classes/ui/panel/liudao/LiudaoLayer.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// The lineup's member whose replace list the walk opens: the first one after
// the hero, who has no replace button.
const int kReplacedMember = 1;

// A popup `T` on top of the stack once `ready` holds for it, photographed;
// then every popup closed.
template <typename T>
WalkStep popupShot(const char* shot, const char* description, std::function<bool(T*)> ready)
{
    // The caller's condition is handed on unchanged, and only the exit is fixed here. It ignores
    // the popup it is given and clears the whole popup stack, so a popup opened from another one,
    // such as the tower player's over the ranking, needs no close button and no second step for
    // the one beneath.
    return popupStep<T>(shot, description, ready, [](const WalkContext&, T*) {
        Singleton<TipManager>::getInstance()->removeAllTips();
    });
}

// A tap at the middle of what a node draws (a strip's heads stand on their corner).
void tapMiddle(const WalkContext& walk, marmot::MMNode* node)
{
    // With no node there is nothing to measure or to aim at, so no tap is sent.
    if (node == nullptr) return;
    const marmot::MMSize& size = node->getContentSize();
    // The point is worked out in the node's own space and then carried through its world
    // transform, so the node's place and scale on screen count. A node of 100 by 80 is tapped at
    // its local (50, 40), wherever its anchor lies.
    walk.tapAt(node, marmot::MMPointApplyAffineTransform(marmot::MMPoint(size.width / 2, size.height / 2),
                                                         node->nodeToWorldTransform()));
}

// A tap on a table row beside its buttons: at the left quarter of its middle line.
void tapRow(const WalkContext& walk, marmot::MMNode* row, float height)
{
    // Unlike tapMiddle, this does not test its node, so the caller must have made sure that the
    // row exists. The width comes from the row itself and the height from the caller: a row 600
    // wide with a height of 120 is tapped at its local (150, 60).
    const marmot::MMSize& size = row->getContentSize();
    const marmot::MMPoint local(size.width / 4, height / 2);
    walk.tapAt(row, marmot::MMPointApplyAffineTransform(local, row->nodeToWorldTransform()));
}

}  // namespace

// ---- the lineup's replace list

WalkStep replaceHomeStep()
{
    return backHomeStep("home again for the lineup's replace list");
}

WalkStep homeToReplaceStep()
{
    return bottomBarStep("the home screen, opening the lineup", PanelType_RenWu);
}

// Picks the companion by tapping its head in the strip; the replace button is left to the next
// step, which waits until the selection has changed.
WalkStep lineupToReplaceStep()
{
    WalkStep step;
    step.description = "the lineup, choosing the companion after the hero";
    step.ready = [](const WalkContext& walk) {
        RenwuPanel* lineup = shown<RenwuPanel>(walk);
        // The tests run in this order so that each pointer is known before it is used. The count
        // must exceed the index: a lineup with the hero alone has 1 member, 1 > 1 fails, and the
        // step does not become ready. With 2 members, index 1 exists.
        return lineup != nullptr && lineup->getStrip() != nullptr &&
               lineup->getStrip()->getMemberCount() > kReplacedMember;
    };
    // The lineup slides in: its strip's heads are where they stay once it is still.
    step.settleFrames = 30;
    step.next = [](const WalkContext& walk) {
        // The panel and its strip are used unchecked because the ready condition above has already
        // found both.
        tapMiddle(walk, shown<RenwuPanel>(walk)->getStrip()->getHead(kReplacedMember));
    };
    return step;
}

WalkStep lineupReplaceButtonStep()
{
    WalkStep step;
    step.description = "the lineup on the companion after the hero, opening its replace list";
    step.ready = [](const WalkContext& walk) {
        RenwuPanel* lineup = shown<RenwuPanel>(walk);
        // The index test ties this step to the head tapped before it: until the lineup has turned
        // to member 1, the replace list could open for someone else. The menu must also be
        // visible, since having been created is not enough for it to be tapped.
        return lineup != nullptr && lineup->getReplaceMenu() != nullptr && lineup->getReplaceMenu()->isVisible() &&
               lineup->getCurrentIndex() == kReplacedMember;
    };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        RenwuPanel* lineup = shown<RenwuPanel>(walk);
        // The button is found by its target and callback rather than by a position, so it can move
        // in the layout without breaking the step.
        walk.tapNode(walk.item(lineup, lineup, menu_selector(RenwuPanel::changePerson)));
    };
    return step;
}

WalkStep replaceListStep()
{
    WalkStep step;
    step.shot = "79-lineup-replace-list";
    step.description = "the companions that can take the place of a lineup's member";
    step.ready = [](const WalkContext& walk) {
        TeamPanel* team = shown<TeamPanel>(walk);
        // TeamPanel has more than one show type, so finding the panel is not enough: it must be in
        // replace mode. A first row is required too, which keeps an empty list out of the picture;
        // with no candidate at all the step stays unready.
        return team != nullptr && team->getShowType() == TeamPanel::Show_Replace &&
               hasRow(team->getCandidateTable());
    };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        TeamPanel* team = shown<TeamPanel>(walk);
        // Leaves through the panel's own cancel item, without tapping a candidate.
        walk.tapNode(walk.item(team, team, menu_selector(TeamPanel::cancelChange)));
    };
    return step;
}

// ---- a companion-set goal's detail

WalkStep goalDetailHomeStep()
{
    return backHomeStep("home again for a companion-set goal's detail");
}

WalkStep homeToGoalDetailStep()
{
    return homeButtonStep("the home screen, opening the companion-set goals", "onKarma");
}

WalkStep goalsToDetailStep()
{
    WalkStep step;
    step.description = "the companion-set goals, opening the first one's detail";
    step.ready = [](const WalkContext& walk) {
        TianyuanLayer* goals = topPopup<TianyuanLayer>();
        // The popup can be on top before it has rows, so the first row is waited for; the tap
        // below uses it without a check.
        return goals != nullptr && goals->getRow(0) != nullptr && walk.settled();
    };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) { walk.tapNode(topPopup<TianyuanLayer>()->getRow(0)->getTapArea()); };
    return step;
}

// The detail belongs to the same TianyuanLayer as the list, so the class of the top popup cannot
// tell the two apart. The condition therefore looks at the detail itself: it must exist, be
// visible and have been given a goal.
WalkStep goalDetailStep()
{
    return popupShot<TianyuanLayer>("80-goal-detail", "a companion-set goal's detail: its companions and awards",
                                     [](TianyuanLayer* goals) {
                                         TianyuanInfo* detail = goals->getDetail();
                                         return detail != nullptr && detail->isVisible() &&
                                                detail->getGoal() != nullptr;
                                     });
}

// ---- the announcements

WalkStep announcementsHomeStep()
{
    return backHomeStep("home again for the announcements");
}

WalkStep homeToAnnouncementsStep()
{
    return homeButtonStep("the home screen, opening the player info for the settings", "callBackBaseInfo");
}

WalkStep playerInfoToSettingsStep()
{
    WalkStep step;
    step.description = "the player info, opening the settings";
    step.ready = [](const WalkContext& walk) { return topPopup<BaseInfo>() != nullptr && walk.settled(); };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        // The settings have no callback name to search for here; they are reached through the
        // right button of the popup's frame, the same one renameClosedStep uses in the player
        // info's own walk.
        walk.tapNode(topPopup<BaseInfo>()->getFrame()->getBtnByType(CommonInfo_BtnRight));
    };
    return step;
}

WalkStep settingsToAnnouncementsStep()
{
    WalkStep step;
    step.description = "the settings, opening the announcements";
    step.ready = [](const WalkContext& walk) { return topPopup<SystemSetting>() != nullptr && walk.settled(); };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        SystemSetting* settings = topPopup<SystemSetting>();
        walk.tapNode(button(walk, settings, "onAnnounce"));
    };
    return step;
}

WalkStep announcementsStep()
{
    // A content height of 0 means that no announcement has been laid out yet, so the popup alone
    // does not trigger the picture.
    return popupShot<GongGao>("81-announcements", "the announcements, the newest on top",
                              [](GongGao* list) { return list->getContentHeight() > 0; });
}

// ---- a six-path tower player's popup

WalkStep towerPlayerHomeStep()
{
    return backHomeStep("home again for the six-path tower's ranking");
}

WalkStep homeToTowerPlayerStep()
{
    return bottomBarStep("the home screen, opening the trials", PanelType_Lilian);
}

WalkStep trialsToTowerRankingStep()
{
    WalkStep step;
    step.description = "the trials hub, turning to the six-path tower";
    step.ready = [](const WalkContext& walk) {
        LilianPanel* hub = shown<LilianPanel>(walk);
        // It is enough here that the hub holds the tower's page. Whether that page is the one in
        // front is the next step's question, once the icon has been tapped.
        return hub != nullptr && hub->getPanel(ScrollPanelType_Liudao) != nullptr;
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) { tapPageIcon(walk, shown<LilianPanel>(walk), ScrollPanelType_Liudao); };
    return step;
}

WalkStep towerToRankingStep()
{
    WalkStep step;
    step.description = "the six-path tower, opening its ranking";
    // Waits for the hub to have turned to the tower's page, a stronger condition than the previous
    // step's, which the page already met while another one was showing.
    step.ready = [](const WalkContext& walk) { return onPage<LilianPanel>(walk, ScrollPanelType_Liudao) != nullptr; };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        // The hub hands out its pages by type, so the page is cast to the tower's class before its
        // ranking button is looked up on it.
        auto* tower = dynamic_cast<LiudaoLayer*>(shown<LilianPanel>(walk)->getPanel(ScrollPanelType_Liudao));
        walk.tapNode(button(walk, tower, "onRank"));
    };
    return step;
}

WalkStep rankingToPlayerStep()
{
    WalkStep step;
    step.description = "the six-path tower's ranking, opening its first player";
    step.ready = [](const WalkContext& walk) {
        LiudaoRankLayer* ranking = topPopup<LiudaoRankLayer>();
        // The first row must be there and of the ranking's cell class, because the tap below takes
        // the cell at index 0 without testing it. An empty ranking keeps the step waiting.
        return ranking != nullptr && walk.settled() && row<LiudaoRankCell>(ranking->getTable(), 0) != nullptr;
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        LiudaoRankLayer* ranking = topPopup<LiudaoRankLayer>();
        MMTableViewLayer* table = ranking->getTable();
        marmot::extension::MMTableViewCell* cell = table->getTableView()->cellAtIndex(0);
        // The row's height is asked of the table's data source, which is what the table lays its
        // rows out by, while tapRow reads the width from the cell.
        tapRow(walk, cell, table->getTableView()->getDataSource()->tableCellSizeForIndex(table->getTableView(), 0).height);
    };
    return step;
}

WalkStep towerPlayerStep()
{
    // The popup counts as shown only once it has its player's data, so it is not photographed
    // blank.
    return popupShot<LiudaoRankTip>("82-six-path-player", "a player of the six-path tower's ranking",
                                    [](LiudaoRankTip* tip) { return tip->getData() != nullptr; });
}
