/*
 * Turns the numeric type of a received frame into the text name its message is posted under. The
 * rows sit in a constant array, which initProtocolDic copies into one map shared by the whole
 * program; valueForProtocol and entryCount then read that map. Filling has to come first: until
 * then every id gets the fallback name and the count is 0. Nothing here takes a lock, so the map
 * must be complete before another thread looks up a name, and lookups leave it unchanged.
 */
#include "Classes/main/Msgs.h"

#include <map>

namespace {

// One row of the table. The names are string literals, which live as long as the program, so the
// map and a Msg can keep the bare pointer without copying or freeing it. A name built at run time
// would break that.
struct Entry {
    // A plain int keeps the rows short; initProtocolDic casts it to the enum.
    int id;
    const char* name;
};

// The server's ids and the names every observer listens for. 402 and 403 are
// crossed against the lists they carry; the observers expect it.
const Entry kEntries[] = {
    {1, "CharacterLogin"}, {2, "CharacterInfo"}, {3, "MagicGet"}, {4, "CharacterAllInfo"},
    {5, "EquipGet"}, {6, "EquipEquip"}, {7, "MagicEquip"}, {8, "CharacterUpProperty"},
    {9, "NpcUpProperty"}, {10, "LvUpEquip"}, {11, "DataLevelUpMagic"}, {13, "ChangeNpcPosition"},
    {14, "BattleResult"}, {15, "GetNpc"}, {16, "CreateCharacterResult"}, {18, "ItemGet"},
    {19, "AwardGet"}, {20, "ArenaDataGet"}, {21, "ReadMaikl"}, {22, "SendMail"},
    {23, "MailGetMail"}, {24, "MailReceived"}, {25, "AddFriendsToClient"}, {26, "GetFriendsToClient"},
    {28, "DataDeleteFriend"}, {29, "DataGetAttach"}, {30, "Speak"}, {31, "AllAnnouncements"},
    {33, "DataGetFans"}, {41, "DataGetRecruitInfo"}, {42, "DataRecruitNpc"}, {43, "DataShilianchou"},
    {51, "GetLevelRecordsToClient"}, {61, "ItemUse"}, {62, "ItemBuy"}, {63, "DataBoughtVipGifts"},
    {71, "DataGetSpirit"}, {72, "RecruitBySpiritNPC"}, {91, "CashOutDailyExp"}, {92, "EatDailyPeach"},
    {93, "DataTodayPeachStatus"}, {94, "DataSignToday"},

    {101, "ArenaDataAwardGet"}, {102, "ArenaDataPointsGet"}, {111, "GetLiudaoSummary"},
    {112, "GetLiudaoStatus"}, {113, "GetAttackLiudao"}, {115, "Buy_LiudaoReviveTime"},
    {116, "GetLiudaoRankList"}, {121, "HorseGet"}, {124, "DataEquipHorse"},
    {126, "DataUpdateHorseProperty"}, {127, "DataNpcEaten"}, {130, "DataSellHorse"},
    {133, "DataActivateHorseGenius"}, {134, "DataRefreshHorseGenius"}, {151, "DataAttackLevel"},
    {152, "BuyAttackLevelTimes"}, {153, "DataEatPeach"}, {154, "SweepLevelRes"},
    {155, "DataAttackArena"}, {156, "CoolDownSweepLevel"}, {157, "RearrangeNpc"},
    {158, "DataViewTeam"}, {159, "DataTakeTopArenaAward"}, {161, "DataReleaseSoul"},
    {162, "DataEvolveLevel"}, {163, "DataEvolve"}, {164, "DataCombineBudda"},
    {171, "DataBuyStamina"}, {172, "DataBuyQi"}, {173, "DataBuyGodStamina"},
    {181, "GetMyCollections"}, {191, "DataTopUp"}, {192, "DataGetFirstTopUpAward"},
    {193, "DataGetSecondTopUpAward"}, {194, "DataGetDailyTopUpAward"},

    {211, "RetrieveLevelAward"}, {212, "LevelUpAward"}, {213, "CurrentTempleTask"},
    {214, "CompleteTempleTask"}, {215, "NextTempleTask"}, {216, "DailyTempleAward"},
    {217, "TempleRanks"}, {218, "UITempleAssistants"}, {219, "SendGhostResult"},
    {221, "GhostStatus"}, {222, "KickGhost"}, {223, "DataCaptureHorseResult"},
    {224, "LevelUpTower"}, {252, "DataFinishGuide"}, {261, "UpdateEquip"},
    {262, "DataUpdateMagic"}, {263, "UpdateHorse"}, {271, "GetFenbaoStatus"},
    {272, "GetFenbaoResult"}, {283, "GetWeiboAward"}, {284, "UseActivationCode"},

    {301, "DataGetAllAwardList"}, {302, "DataUpdateNpcList"}, {311, "GetGhostLordList"},
    {312, "FightGhostLord"}, {313, "SummonGhostLord"}, {321, "DataDeleteNpc"},
    {331, "DataJubaopenStatus"}, {332, "DataLevelUpJubaopen"}, {341, "DataSaleList"},
    {342, "DataBuySaleItem"}, {343, "CollectionAchievementStatus"}, {344, "TakeCollectionAchievement"},
    {345, "LevelAchievementStatus"}, {346, "TakeLevelAchievementAward"}, {347, "TopUpAwardList"},
    {348, "TakeTopUpAward"}, {349, "CollectTodayVipSalary"}, {350, "VipSalaryStatus"},
    {353, "TakeConsumptionAward"}, {354, "GetConsumptionAwardList"}, {355, "DataGetTopConsumptionList"},
    {356, "ReturnGiftTaken"}, {361, "DataTakeCommentAward"},

    {401, "AllNpc"}, {402, "AllMagic"}, {403, "AllEquip"}, {404, "AllHorse"}, {405, "AllSpirit"},
    {406, "AllItem"}, {407, "AllFragment"}, {421, "DataChangeName"}, {451, "Get_CurrentTask"},
    {452, "Get_TaskAward"}, {453, "Notify_TaskComplished"}, {454, "DataTaskFinished"},
    {461, "DataLundaoStatus"}, {462, "DataAttackLundao"}, {463, "DataAdmireLundao"},
    {471, "TakeDownloadAward"}, {491, "MonthVipStatus"}, {492, "TakeDailyMonthVipAward"},
    {501, "DessembleEquip"}, {502, "CombineEquip"}, {503, "DessembleMagic"},
    {511, "DataUpdateBattlePower"},

    {1001, "generalError"}, {1002, "AnotherOnline"}, {1003, "AccountFrozen"}, {1004, "ExecutionError"},
    {1005, "KickedOff"}, {1006, "LiudaoNextDay"}, {1007, "SystemMessage"}, {1008, "VersionTooLow"},

    {1101, "DataTakeOnceTopUpAwards"}, {1102, "DataGetAllOnceTopUpAwards"},
    {1110, "DataGetNewcomerAwardList"}, {1111, "DataTakeNewcomerAward"}, {1120, "DataGetVIPShopItems"},
    {1121, "DataBuyVIPShopItem"}, {1140, "DataGetCurrentFateInfo"}, {1141, "DataTakeFate"},
    {1151, "DataUpgradeActorRank"}, {1152, "DataReduceActorRank"}, {1160, "DataTakeTreasureAwards"},
    {1161, "DataGetTreasureAwardsList"}, {1170, "DataGemSaleList"}, {1171, "DataBuyGemShopItem"},
    {1180, "DataEquipEvolve"}, {1190, "DataTianYuanCollectStatus"}, {1191, "DataTakeTianYuanCollectAward"},

    {1200, "DataSelectSect"}, {1201, "DataChangeSect"}, {1202, "DataChangeTempleMap"},
    {1203, "DataClearChangeTempleMapTime"}, {1204, "DataGetTempleListOfMap"}, {1205, "DataGetSectItemList"},
    {1206, "DataBuySectItem"}, {1207, "DataTakeSectTitleAward"}, {1208, "DataTakeSectCreditAward"},
    {1209, "DataGetSectRankInfo"}, {1210, "DataGetSectAllJobInfo"}, {1211, "DataAttackTemple"},
    {1213, "DataBuyTaoFaLing"}, {1214, "DataGetMapTempleCount"}, {1215, "DataSectAttackReportList"},
    {1216, "DataSectStrikeback"}, {1217, "DataSectViewTeam"}, {1218, "DataAttackTempleNeedRefresh"},
    {1219, "DataSectStrikebackResult"}, {1220, "DataSectTempleReturnToBase"}, {1221, "DataGetAlchimestStatus"},
    {1222, "DataMakeAlchimest"}, {1223, "DataTakeBelieverRankAward"}, {1224, "DataHasUnopitionStatus"},
    {1225, "DataTopUpGoodList"}, {1228, "DataCaptureHorseEvent"}, {1238, "XianWangStatus"},
    {1239, "XianWangBaoMing"}, {1240, "XianWangXiaZhu"}, {1241, "XianWangHistory"},
    {1242, "XianWangLast"}, {1243, "XianWangBaiXian"}, {1244, "XianWangRecord"},
    {1245, "TypeOneAttackArena"}, {1246, "TypeOneDessembleEquip"}, {1300, "ShareGameStatus"},
    {1301, "ShareGameResult"},
};

// Gives the one map that the filling and the lookups share. It is returned by reference, so
// initProtocolDic changes the map itself and not a copy.
std::map<Vx::Protocol::GoogleProtoType, const char*>& protocolDic()
{
    // Built on the first call, so it is ready even if another file's static initialiser asks for
    // it. The language guards only this construction against several threads, not later use of the
    // map.
    static std::map<Vx::Protocol::GoogleProtoType, const char*> dic;
    return dic;
}

}  // namespace

void Msgs::initProtocolDic()
{
    auto& dic = protocolDic();
    for (const Entry& entry : kEntries) {
        // insert leaves an id that is already there alone, which is why a second call changes
        // nothing. For the same reason, if two rows had the same id, the earlier one would win.
        // The cast is well defined for ids without an enumerator of their own, such as 402,
        // because the enum has a fixed underlying type.
        dic.insert({static_cast<Vx::Protocol::GoogleProtoType>(entry.id), entry.name});
    }
}

// Id 1 gives "CharacterLogin"; 12, which lies in a gap of the table, gives the fallback. The
// result is never null, so a caller can use it as a name without a check.
const char* Msgs::valueForProtocol(Vx::Protocol::GoogleProtoType id)
{
    const auto& dic = protocolDic();
    // find, unlike the map's operator[], adds no entry for an unknown id, so a lookup neither
    // changes entryCount nor disturbs other readers.
    const auto found = dic.find(id);
    // The fallback's spelling is part of the result; code that compares against it needs exactly
    // these letters.
    return found == dic.end() ? "DataUnkownType" : found->second;
}

// Counts the distinct ids in the map rather than the rows of the array, so a repeated id would
// count once.
int Msgs::entryCount()
{
    return static_cast<int>(protocolDic().size());
}
