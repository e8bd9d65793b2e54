#pragma once

#include "Classes/main/Controller.h"

namespace marmot {
class MMArray;
}
namespace Vx {
namespace Protocol {
class FenbaoStatus;
class SaleItem;
class SaleList;
}
}  // namespace Vx
namespace sClient {
class SaleItemData;
}

// Turns the server's item replies and pushes (equipping, equipment
// strengthening, item use and purchase, equipment and magic-item updates,
// equipment evolution) into the player model and tells the open screens
// with UI notifications. It observes its names from init on, for the life of
// the process. A reply is used as far as it parsed: a
// record id the player does not have is skipped, a missing value the handler
// would write leaves the model's value alone (with a log line), absent
// optional numbers read as 0. Main thread only.
class ItemController : public Controller {
public:
    // Autoreleased; GameManager keeps one.
    static ItemController* create();
    ~ItemController() override = default;
    bool init() override;
    // Tests: takes the controller's observers off the notification centre.
    void unsubscribeAll();
    static int subscriptionCount();
    static const char* subscriptionName(int index);
    static bool subscriptionHandled(int index);

    // "EquipEquip": a piece onto a companion; posts "uiBackPanel".
    void equipEquip(marmot::MMObject* msg);
    // "MagicEquip": a magic item into a companion's slot; posts "uiBackPanel".
    void equipMagic(marmot::MMObject* msg);
    // "LvUpEquip": a piece's new level, main stat and battle power; posts
    // "UIQianghuaUpdate" with the piece, then "UIUpdateEquip".
    void equipLvUp(marmot::MMObject* msg);
    // "ItemUse": new counts of the used and the consumed item (a stack at 0
    // leaves the bag), the awards shown, the reply's message as a toast;
    // posts "uiUpdataBag".
    void itemUse(marmot::MMObject* msg);
    // "ItemBuy": a VIP gift marked bought, the purchase toast; posts "uiUpdataBag".
    void itemBuy(marmot::MMObject* msg);
    // "DataUpdateMagic": owned magic items refreshed (never added).
    void getUpdateMagicData(marmot::MMObject* msg);
    // "UpdateEquip": owned pieces refreshed; posts "UIUpdateEquip".
    void updateEquip(marmot::MMObject* msg);
    // "DataEquipEvolve": posts "UIShowQualityUpEqip" with a new record of the
    // evolved piece (the model is not changed), then "UIUpdateEquipPanelList".
    void getEquipEvolveData(marmot::MMObject* msg);
    // "UpdateHorse": owned mounts refreshed (mounts not owned are skipped,
    // none added); posts nothing.
    void updateHorse(marmot::MMObject* msg);

    // "GetFenbaoStatus": the worship state into GameInfo; posts
    // "UIGetFenbaoStatus" with the award preview (an MMArray of AwardData).
    void getFenbaoStatus(marmot::MMObject* msg);
    // "GetFenbaoResult": the same from its status, the experience gained,
    // the awards shown; then the toast "WorshipSuAndGainE".
    void getFenbaoResult(marmot::MMObject* msg);
    // Appends one AwardData per previewed award of a kind the preview shows
    // (2, 10, 3, 5, 7, 8, 101), in order.
    static void optFenbaoStatus(const Vx::Protocol::FenbaoStatus& status, marmot::MMArray* array);

    // "DataSaleList": the timed sale rebuilt in ItemManager (entries of
    // unknown kinds skipped); posts "UIUpdateSaleList" with "1" when the
    // reply carried entries, else "0".
    void getSaleListData(marmot::MMObject* msg);
    // "DataBuySaleItem": the sale rebuilt from the reply's list as above, then
    // the bought goods shown (display only; the server's pushes change the bag).
    void getBuySaleItemData(marmot::MMObject* msg);
    // The wire entry's numbers as decimal text into the sale fields.
    static void paseSaleItem(sClient::SaleItemData* entry, const Vx::Protocol::SaleItem& wire);
    // Rebuilds the sale from a list (the time left held when the list lacks
    // it) and posts "UIUpdateSaleList".
    static void takeSaleList(const Vx::Protocol::SaleList& list);

    // Stand-in for the names whose handler another subsystem adds.
    void notBuiltYet(marmot::MMObject* msg);

private:
    ItemController() = default;
};
