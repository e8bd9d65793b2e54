#include "Classes/main/MessageHandler.h"

#include "Classes/main/Msg.h"
#include "Classes/ui/uiMain/UILoading.h"

#include "Classes/main/MainScheduler.h"
#include "marmot/MMScheduler.h"
#include "marmot/support/MMNotificationCenter.h"

#include <algorithm>
#include <cstring>

namespace {

MessageHandler* s_sharedHandler = nullptr;

// Replies that end a request's wait: their arrival hides the loading indicator.
// The sale purchase's reply, "DataBuySaleItem", is among them on purpose: it is
// the only answer to "BuySaleItem", and without it the indicator would hold
// every touch until its 4-s time-out and then tell the player the network is
// unstable (a second purchase in a row would even reconnect), after a purchase
// that went through.
const char* const kLoadingList[] = {
    "CharacterLogin", "CharacterAllInfo", "CreateCharacterResult", "CharacterUpProperty", "NpcUpProperty",
    "ChangeNpcPosition", "EquipGet", "EquipEquip", "LvUpEquip", "MagicGet", "MagicEquip", "DataLevelUpMagic",
    "DataNpcEaten", "DataEquipHorse", "DataSellHorse", "ItemGet", "HorseGet", "ItemUse", "DataAttackArena",
    "ArenaDataGet", "DataAttackLevel", "GetLevelRecordsToClient", "BuyAttackLevelTimes", "SweepLevelRes",
    "CoolDownSweepLevel", "ArenaDataPointsGet", "ArenaDataAwardGet", "GetLiudaoStatus", "GetLiudaoSummary",
    "GetAttackLiudao", "Buy_LiudaoReviveTime", "GetLiudaoRankList", "DataGetRecruitInfo", "DataRecruitNpc",
    "RecruitBySpiritNPC", "DataReleaseSoul", "DataEvolveLevel", "DataEvolve", "DataCombineBudda",
    "ReadMaikl", "SendMail", "MailGetMail", "DataGetAttach", "AddFriendsToClient", "GetFriendsToClient",
    "DataGetFans", "Speak", "AllAnnouncements", "CashOutDailyExp", "EatDailyPeach", "GetMyCollections",
    "ItemBuy", "generalError", "AnotherOnline", "AccountFrozen", "DataBoughtVipGifts", "RetrieveLevelAward",
    "DataTodayPeachStatus", "DataSignToday", "RearrangeNpc", "DataEatPeach", "DataDeleteFriend",
    "DataGetFirstTopUpAward", "DataBuyStamina", "DataViewTeam", "DataTopUp", "DataBuyQi", "ExecutionError",
    "LevelUpAward", "DailyTempleAward", "CurrentTempleTask", "NextTempleTask", "GhostStatus",
    "SendGhostResult", "KickGhost", "UITempleAssistants", "TempleRanks", "DataBuyGodStamina",
    "DataCaptureHorseResult", "DataCaptureHorseEvent", "DataUpdateMagic", "UpdateEquip", "UpdateHorse",
    "DataFinishGuide", "GetFenbaoResult", "GetFenbaoStatus", "GetWeiboAward", "UseActivationCode",
    "LiudaoNextDay", "SystemMessage", "DataActivateHorseGenius", "DataRefreshHorseGenius",
    "GetGhostLordList", "FightGhostLord", "SummonGhostLord", "LevelUpTower", "KickedOff", "DataDeleteNpc",
    "DataJubaopenStatus", "DataLevelUpJubaopen", "DataSaleList", "DataBuySaleItem", "CollectionAchievementStatus",
    "TakeCollectionAchievement", "TopUpAwardList", "TakeTopUpAward", "VipSalaryStatus",
    "CollectTodayVipSalary", "LevelAchievementStatus", "TakeLevelAchievementAward", "DataChangeName",
    "DataLundaoStatus", "DataAdmireLundao", "DataAttackLundao", "DataTakeTopArenaAward", "TakeDownloadAward",
    "DataTaskFinished", "MonthVipStatus", "TakeDailyMonthVipAward", "DessembleEquip", "DessembleMagic",
    "CombineEquip", "DataGetAllOnceTopUpAwards", "DataTakeOnceTopUpAwards", "DataGetNewcomerAwardList",
    "DataTakeNewcomerAward", "DataGetVIPShopItems", "DataBuyVIPShopItem", "DataShilianchou",
    "DataGetCurrentFateInfo", "DataGetSecondTopUpAward", "DataTakeFate", "DataGetDailyTopUpAward",
    "DataEquipEvolve", "DataTianYuanCollectStatus", "DataTakeTianYuanCollectAward", "DataGemSaleList",
    "DataBuyGemShopItem", "DataGetTreasureAwardsList", "DataTakeTreasureAwards", "DataSelectSect",
    "DataChangeSect", "DataGetSectAllJobInfo", "DataTakeSectTitleAward", "DataGetSectItemList",
    "DataBuySectItem", "DataGetTempleListOfMap", "DataGetSectRankInfo", "DataChangeTempleMap",
    "DataTakeSectCreditAward", "DataClearChangeTempleMapTime", "DataAttackTemple", "DataBuyTaoFaLing",
    "DataGetMapTempleCount", "DataSectAttackReportList", "DataSectStrikeback", "DataUpgradeActorRank",
    "DataReduceActorRank", "DataGetTopConsumptionList", "GetConsumptionAwardList", "TakeConsumptionAward",
    "ReturnGiftTaken", "DataSectViewTeam", "DataUpdateBattlePower", "DataAttackTempleNeedRefresh",
    "DataSectStrikebackResult", "DataSectTempleReturnToBase", "DataGetAlchimestStatus", "DataMakeAlchimest",
    "DataHasUnopitionStatus", "CompleteTempleTask", "DataTakeBelieverRankAward", "DataTopUpGoodList",
    "DataTakeCommentAward", "XianWangStatus", "XianWangBaoMing", "XianWangXiaZhu", "XianWangHistory",
    "XianWangLast", "XianWangBaiXian", "XianWangRecord", "TypeOneAttackArena", "TypeOneDessembleEquip",
    "ShareGameStatus", "ShareGameResult",
};

// Requests that cost the player something (ingots, silver, held items,
// scrolls, stamina), each with the replies that answer it. The server sends
// the hero's new figures and holdings first, and those replies are on the
// loading list too: were they to hide the indicator, the button that sent the
// request would take a second press (a double click) before the page knew the
// first one's outcome. A refusal ends the wait as well: the error replies end
// any wait, and a screen whose refusal is its own status (the page as it
// stands) names that status here. Every request a screen sends for a price
// must be here; the world's ledger test fails on one that is not.
struct PaidRequest {
    const char* verb;
    const char* answer;
    const char* refusal;  // the screen's status that answers a refusal, or null
};
const PaidRequest kPaidRequests[] = {
    {"BuyVIPShopItem", "DataBuyVIPShopItem", nullptr},
    {"TakeTreasureAwards", "DataTakeTreasureAwards", nullptr},
    {"LevelUpJubaopen", "DataLevelUpJubaopen", nullptr},
    {"Buy", "ItemBuy", nullptr},
    {"BuySaleItem", "DataBuySaleItem", nullptr},
    {"RecruitNpc", "DataRecruitNpc", nullptr},
    {"RecruitNpcInBatch", "DataShilianchou", nullptr},
    {"ChangeName", "DataChangeName", nullptr},
    {"SummonGhostLord", "SummonGhostLord", "GetGhostLordList"},
    {"MakeAlchemist", "DataMakeAlchimest", "DataGetAlchimestStatus"},
    {"ConvertArenaPoints", "ArenaDataPointsGet", nullptr},
    {"BuyAttackLevelTimes", "BuyAttackLevelTimes", nullptr},
    {"CoolDownSweepLevel", "CoolDownSweepLevel", nullptr},
    {"BuyLiudaoReviveTime", "Buy_LiudaoReviveTime", nullptr},
    {"BuyStamina", "DataBuyStamina", nullptr},
    {"BuyQi", "DataBuyQi", nullptr},
    {"BuyGodStamina", "DataBuyGodStamina", nullptr},
    {"UseItem", "ItemUse", nullptr},
    {"UseItemInBatch", "ItemUse", nullptr},
    {"RefreshHorseGenius", "DataRefreshHorseGenius", nullptr},
    {"ActivateHorseGenius", "DataActivateHorseGenius", nullptr},
    {"FightGhostLord", "FightGhostLord", "GetGhostLordList"},
    {"CaptureDefeatedHorse", "DataCaptureHorseResult", nullptr},
    {"CaptureHorseEvent", "DataCaptureHorseEvent", nullptr},
    {"LvUpEquip", "LvUpEquip", nullptr},
    // The magic items fed in are held items the feed takes.
    {"LvUpMagic", "DataLevelUpMagic", nullptr},
    {"LvUpMagicAll", "DataLevelUpMagic", nullptr},
    {"upgradeActorRank", "DataUpgradeActorRank", nullptr},
    {"EvolveLevel", "DataEvolveLevel", nullptr},
    {"CombineBudda", "DataCombineBudda", nullptr},
    {"RecruitBySpirit", "RecruitBySpiritNPC", nullptr},
    {"ReleaseSoul", "DataReleaseSoul", nullptr},
    {"ChooseBuff", "GetLiudaoStatus", nullptr},
    // Stamina, challenge energy, god stamina and scrolls.
    {"AttackLevel", "DataAttackLevel", nullptr},
    {"SweepLevel", "SweepLevelRes", nullptr},
    {"AttackArena", "DataAttackArena", nullptr},
    {"OneAttackArena", "TypeOneAttackArena", nullptr},
    {"AttackLundao", "DataAttackLundao", "DataLundaoStatus"},
    {"CompleteNormalTempleTask", "CompleteTempleTask", nullptr},
    {"CompleteBattleTempleTask", "CompleteTempleTask", nullptr},
    {"CompleteAutoTempleTask", "CompleteTempleTask", nullptr},
};

const PaidRequest* paidRequest(const std::string& command)
{
    const std::string verb = command.substr(0, command.find(' '));
    for (const PaidRequest& request : kPaidRequests)
        if (verb == request.verb) return &request;
    return nullptr;
}

// Replies that end whatever request waits: the server's refusals and the
// session's ends.
const char* const kEndsAnyWait[] = {"generalError", "ExecutionError", "SystemMessage",
                                    "AnotherOnline", "AccountFrozen",  "KickedOff"};

}  // namespace

std::vector<std::string> MessageHandler::answersTo(const std::string& command)
{
    std::vector<std::string> answers;
    if (const PaidRequest* request = paidRequest(command)) {
        answers.push_back(request->answer);
        if (request->refusal) answers.push_back(request->refusal);
    }
    return answers;
}

MessageHandler* MessageHandler::shareMessageHandler()
{
    if (s_sharedHandler == nullptr) {
        s_sharedHandler = create();
        if (s_sharedHandler) s_sharedHandler->retain();
    }
    return s_sharedHandler;
}

MessageHandler* MessageHandler::create()
{
    auto* handler = new MessageHandler();
    if (!handler->init()) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

void MessageHandler::resetForTests()
{
    if (s_sharedHandler == nullptr) return;
    MessageHandler* handler = s_sharedHandler;
    s_sharedHandler = nullptr;
    if (handler->m_scheduled) {
        MainScheduler::get()->unscheduleSelector(
            schedule_selector(MessageHandler::update), handler);
        handler->m_scheduled = false;
    }
    handler->release();
}

MessageHandler::~MessageHandler()
{
    for (Msg* msg : m_queue) msg->release();
    m_queue.clear();
}

bool MessageHandler::init()
{
    pushBackProtoc();
    MainScheduler::get()->scheduleSelector(
        schedule_selector(MessageHandler::update), this, 0.0f, false);
    m_scheduled = true;
    return true;
}

void MessageHandler::pushBackProtoc()
{
    for (const char* name : kLoadingList) m_loadingList.push_back(name);
}

void MessageHandler::postMessage(Msg* msg)
{
    if (msg == nullptr || msg->getName() == nullptr) return;
    std::lock_guard<std::mutex> lock(m_queueLock);
    msg->retain();
    m_queue.push_back(msg);
}

void MessageHandler::postAndRelease(Msg* msg)
{
    if (msg == nullptr) return;
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (msg->getName() != nullptr) {
        msg->retain();
        m_queue.push_back(msg);
    }
    msg->release();
}

void MessageHandler::postEvent(const char* name)
{
    auto* msg = new Msg();
    msg->setName(name);
    postAndRelease(msg);
}

size_t MessageHandler::pendingCount()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

size_t MessageHandler::pendingCount(bool (*which)(const Msg& msg))
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return static_cast<size_t>(
        std::count_if(m_queue.begin(), m_queue.end(), [which](const Msg* msg) { return which(*msg); }));
}

void MessageHandler::update(float dt)
{
    (void)dt;
    Msg* msg = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_queue.empty()) return;
        // The queue's reference becomes this frame's reference.
        msg = m_queue.front();
        m_queue.pop_front();
    }
    handlerMessage(msg);
    msg->release();
}

void MessageHandler::handlerMessage(Msg* msg)
{
    const char* name = msg->getName();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, msg);
    bool listed = false;
    for (const char* entry : m_loadingList) listed = listed || std::strcmp(entry, name) == 0;
    UILoading* loading = Singleton<UILoading>::getInstance();
    bool endsWait = loading->awaitsAnswer() ? loading->awaits(name) : listed;
    for (const char* end : kEndsAnyWait) endsWait = endsWait || std::strcmp(end, name) == 0;
    if (endsWait) loading->removeLoading();
    if (listed) loading->resetTimeoutCount();
}
