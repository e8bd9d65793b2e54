#pragma once

#include <cstdint>

#include "Classes/main/Controller.h"

namespace Vx::Protocol {
class CharacterSectInfo;
class GetSectShopItemList;
class SectCreditAward;
}  // namespace Vx::Protocol
class TempleOneInfoData;
namespace replybody {
class LeftOut;
}  // namespace replybody

// Turns the server's temple replies into the temple store, the player model
// and UI notifications: the ghost state and its results, the tower level-up
// notice, the believer ranking award, the two companion rank replies the
// server sends under the temple's names, and the sect pushes (the sect store,
// the player's sect fields, toasts and notifications; no sect screen reads
// them yet). The temple task replies are not
// here: the panel host and the temple screen observe those themselves. It
// observes its names from init on, for the life of the process. Main thread
// only.
class TempleController : public Controller {
public:
    // Autoreleased; GameManager keeps one.
    static TempleController* create();
    ~TempleController() override = default;
    bool init() override;
    // Tests: takes the controller's observers off the notification centre.
    void unsubscribeAll();
    static int subscriptionCount();
    static const char* subscriptionName(int index);

    // "GhostStatus": the whole ghost state. The store's believers become the
    // message's friends (ghost marks where the player's ghosts are), the
    // ghosts in the temple and the results are rebuilt (a returned ghost
    // whose target is no believer is dropped); then "uiUpdataTemple" and
    // "uiShowTempleResult".
    void getGoastStatus(marmot::MMObject* msg);
    // "SendGhostResult": error 0 (or none) marks the targets and posts
    // "uiUpdataXintu" after a toast; errors 1 and 2 show their box only.
    void getSendResult(marmot::MMObject* msg);
    // "KickGhost": posts "uiKickGhost" with a KickGhosts record; the store is
    // not changed.
    void getKickGoast(marmot::MMObject* msg);
    // "LevelUpTower": posts "UILevelUpTower"; the body is not read.
    void getLevelUpTower(marmot::MMObject* msg);
    // "DataTakeBelieverRankAward": the awards are shown (display only); a
    // refused claim shows a toast instead.
    void getTakeBelieverRankAwardData(marmot::MMObject* msg);

    // "DataUpgradeActorRank": posts "UI_AdvanceResult" with an MMBool of the
    // success flag (false when the reply lacks it). The model is changed by
    // the companion update the server sends before it.
    void getAdvanceResult(marmot::MMObject* msg);
    // "DataReduceActorRank": the returned items are shown (display only; the
    // server's pushes bring them into the bag), the lineup and bench lists
    // are rebuilt, and "UIReduceActor" is posted.
    void getReduceActorRankData(marmot::MMObject* msg);

    // ---- Sect pushes ----
    // Each ends with its notification; a map, defender or report the store
    // does not hold skips its update with a log line and still posts.
    void selectSect(marmot::MMObject* msg);
    // Sect type, then map; toast "ChangeDenominationS"; "UI_UpdateSectarianBaseInfo".
    void changeSect(marmot::MMObject* msg);
    void getChangeTempleMapData(marmot::MMObject* msg);
    void getClearChangeTempleMapTimeData(marmot::MMObject* msg);
    void getGetTempleListOfMapData(marmot::MMObject* msg);
    void GetSectItemListData(marmot::MMObject* msg);
    void BuySectItem(marmot::MMObject* msg);
    void TypeTakeSectTitleAward(marmot::MMObject* msg);
    void GetSectRankAward(marmot::MMObject* msg);
    void GetSectRankInfoData(marmot::MMObject* msg);
    void getSectAllJobInfo(marmot::MMObject* msg);
    void getAttackTempleData(marmot::MMObject* msg);
    void getBuyTaoFaLingData(marmot::MMObject* msg);
    void getGetMapTempleCountData(marmot::MMObject* msg);
    void getSectAttackReportListData(marmot::MMObject* msg);
    // Posts "UISectStrikeback" with the target's record (not stored).
    void getSectStrikebackData(marmot::MMObject* msg);
    void getAttackTempleNeedRefreshData(marmot::MMObject* msg);
    void getSectStrikebackResultData(marmot::MMObject* msg);
    void getSectTempleReturnToBaseData(marmot::MMObject* msg);

    // Writes every field of `record` from `info`, numbers as decimal text;
    // nothing when the record is null.
    static void parseTempleOneInfoData(const Vx::Protocol::CharacterSectInfo& info, TempleOneInfoData* record);

private:
    TempleController() = default;
    void applyShopList(const Vx::Protocol::GetSectShopItemList& list);
    static bool keepNamedShopItems(replybody::LeftOut& leftOut, Vx::Protocol::GetSectShopItemList* list);
    void applyCreditAward(const Vx::Protocol::SectCreditAward& status);
    void applyMapCount(int32_t mapIndex, int32_t templeCount, const char* handler);
};
