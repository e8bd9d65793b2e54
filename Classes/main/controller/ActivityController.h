#pragma once

#include "marmot/base_nodes/MMNode.h"

namespace Vx {
namespace Protocol {
class GetAllOnceTopUpAwards;
class GetVIPShopItems;
}  // namespace Protocol
}  // namespace Vx

// Turns the server's activity replies (collection goals, accumulated top-up
// and spending tiers, VIP salary, level awards, single top-up offers, the VIP
// and gem shops, fate, treasure exchange, the top-spenders ranking and the
// treasure bowl) into the player record and ActivityManager, and tells the
// pages with UI notifications. It observes its 23 names from init on, for
// the life of the process (it is never on the scene). A reply is used as far
// as it parsed; parallel lists are walked as far as the shortest, and a
// record takes no more award texts than it has room for (both logged).
// Awards granted go to the shared award handling, which shows them. Main
// thread only.
class ActivityController : public marmot::MMNode {
public:
    // Autoreleased; GameManager keeps one.
    static ActivityController* create();
    bool init() override;
    // Stops observing every name init observes.
    void onExit() override;

    static int subscriptionCount();
    static const char* subscriptionName(int index);

    void collectionAchievementStatus(marmot::MMObject* msg);
    void takeCollectionAchievement(marmot::MMObject* msg);
    void getTopUpAwardList(marmot::MMObject* msg);
    void takeTopUpAward(marmot::MMObject* msg);
    void getVipSalaryStatus(marmot::MMObject* msg);
    void collectTodayVipSalary(marmot::MMObject* msg);
    void levelAchievementStatus(marmot::MMObject* msg);
    void takeLevelAchievementAward(marmot::MMObject* msg);
    void getGetAllOnceTopUpAwardsData(marmot::MMObject* msg);
    void getTakeOnceTopUpAwardsData(marmot::MMObject* msg);
    void getGetVIPShopItemsData(marmot::MMObject* msg);
    void getBuyVIPShopItemData(marmot::MMObject* msg);
    void getGetCurrentFateInfoData(marmot::MMObject* msg);
    void getTakeFateData(marmot::MMObject* msg);
    void getGemSaleListData(marmot::MMObject* msg);
    void getBuyGemShopItemData(marmot::MMObject* msg);
    void getTreasureAwardListData(marmot::MMObject* msg);
    void getTakeTreasueAwardData(marmot::MMObject* msg);
    void getTopConsumptionListData(marmot::MMObject* msg);
    void gettocostAwardList(marmot::MMObject* msg);
    void taketocostAward(marmot::MMObject* msg);
    void getJubaopenStatusData(marmot::MMObject* msg);
    void getLevelUpJubaopenData(marmot::MMObject* msg);

    void parseTopupOnceStatus(Vx::Protocol::GetAllOnceTopUpAwards status);
    void parseGetVIPShopItems(Vx::Protocol::GetVIPShopItems items);

private:
    ActivityController() = default;
};
