/*
 * Keeps one lazily built set of session values that screens and connection code share. The
 * constructor gives the start values and loads one persisted flag from the user defaults;
 * initAllSubIndex later puts the navigation values back without touching the connection or login
 * fields. Some getters consume what they return, so the number of reads matters as well as their
 * order.
 */
#include "Classes/main/GameInfo.h"

#include <ctime>

#include "marmot/support/user_default/MMUserDefault.h"

namespace {

GameInfo* gameInfo = nullptr;

const char* const kDefaultServerIP = "127.0.0.1";

int64_t systemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

marmot::MMUserDefault* defaults()
{
    return marmot::MMUserDefault::sharedUserDefault();
}

} // namespace

int64_t (*GameInfo::s_clock)() = systemClock;


// ---- Instance ----

GameInfo* GameInfo::getInstance()
{
    if (!gameInfo) {
        gameInfo = new GameInfo();
        gameInfo->initAllSubIndex();
    }
    return gameInfo;
}

void GameInfo::destroyInstanceForTests()
{
    if (gameInfo) {
        // Has to precede release, which may delete the object.
        gameInfo->stopReviewRetry();
        gameInfo->release();
        gameInfo = nullptr;
    }
    s_clock = systemClock;
}

void GameInfo::setClockForTests(int64_t (*clock)())
{
    // Null selects the system clock, so s_clock always points to a callable function.
    s_clock = clock ? clock : systemClock;
}

// ServerIP keeps a bare pointer, not a copy. The default literal lives as long as the program; a
// string passed to setServerIP must likewise outlive its use.
GameInfo::GameInfo()
    : MacketSubIndex(0), MailSubIndex(0), FriendSubIndex(0), XianyouSubIndex(0), EquipSubIndex(0),
      HorseSubIndex(0), PKSubIndex(0), AdventrueSubIndex(18), LilianSubIndex(1), RechargeOpen(false),
      ServerPort(2346), SelectedIndex(-1), SocketConnect(false), ServerIP(kDefaultServerIP), IsNew(false),
      LastConnectTime(0), IsReconnect(false), PlayerNamed(false), PlayerStateCame(false), IsLoadOK(false),
      IsCardsPanel(false), IsOther(true),
      TableViewChangeCount(0), ActivitySubIndex(8), ShenmiaoSubIndex(0), IsCharacterLvUp(false),
      IsTempleLvUp(false), IsAlchemyLvUp(false), LvUpAwardType(1), IsForceChangePanel(false),
      IsCompleteTaskLvUp(false), ShareType(0), LoginActionScale(2), LoginActionTime(0.1f), BagSubIndex(0),
      IsSkipNewplayerGuide(false), IsFightStart(false), TempleTaskActionRunning(false), IsNeedshowGuide(true),
      IsShowBattlePowerEffect(true), Logined(false), IsDownLoadConfig(false), IsDownLoadResourceStart(false),
      IsUpdatePointPossible(false), GMTemple(false), GMFightOpen(false), TujianTaskLevel(-1),
      TujianFromIndex(-1), proID(-1), CurLevelId("50001"), NewFunId(-1), ChatFlashing(false), CanFenbao(true),
      FenbaoTotalDays(0), FenbaoAccDays(0), FenbaoExp(0), WinSize(0, 0), SentGhostCount(0), ZhumoCoolDown(0),
      LoginTime(-1), ActivityOpen0(false), ShowGiftCode(false), IsReview(false), GuideMode("1"),
      PingjiaClosed(false), OpenSaleTab(false), ShowBindAndDownload(false), OfferChannelBind(false),
      IsChannelLogin(false), IsPingjiaDone(false), PingjiaNum(0), IdfaSent(false), Scene(nullptr), AbMode(0),
      AbFightMode(0), AbBtnColor{0, 0, 0}, AbTaskNormalColor{0, 0, 0}, AbTaskDownColor{0, 0, 0},
      AbTaskDisableColor{0, 0, 0}, SubIndex(0), ChangedOffSet(0, 0), ChangedOffSetPanel(PanelType_Interface),
      IsSetChangeOffSet(false), SDKLogined(false), m_reviewRetryDelay(kFirstReviewRetry)
{
    // Restores what donePingjia stored, so the flag survives a restart.
    IsPingjiaDone = defaults()->getBoolForKey("_pingjia");
}

void GameInfo::initAllSubIndex()
{
    // ShenmiaoSubIndex is not among the values reset here and keeps its current one.
    setMacketSubIndex(0);
    setMailSubIndex(0);
    setFriendSubIndex(0);
    setXianyouSubIndex(0);
    setEquipSubIndex(0);
    setHorseSubIndex(0);
    setPKSubIndex(0);
    setAdventrueSubIndex(18);
    setLilianSubIndex(1);
    setActivitySubIndex(8);
    setRechargeOpen(false);
    setSelectedIndex(-1);
    setIsTempleLvUp(false);
    setIsCharacterLvUp(false);
    setIsCompleteTaskLvUp(false);
    setBagSubIndex(0);
    setIsSkipNewplayerGuide(false);
    setIsFightStart(false);
    setIsNeedshowGuide(true);
    // IsNew is left alone, so after setIsNew(true) this switches the effect back on; to keep it
    // off, setIsNew(true) has to follow this call.
    setIsShowBattlePowerEffect(true);
    setIsAlchemyLvUp(false);
    setLvUpAwardType(1);
    setIsForceChangePanel(false);
    setTempleTaskActionRunning(false);
}

void GameInfo::setIsNew(bool value)
{
    IsNew = value;
    // Works one way: setIsNew(false) does not switch the effect on again.
    if (value && IsShowBattlePowerEffect) {
        setIsShowBattlePowerEffect(false);
    }
}

ScrollPanelType GameInfo::getActivitySubIndex()
{
    // The value is copied before the reset because it is good for one read: after initAllSubIndex
    // the first call returns 8 and the next ones 0, until it is set again.
    ScrollPanelType value = ActivitySubIndex;
    ActivitySubIndex = 0;
    return value;
}

bool GameInfo::getIsCompleteTaskLvUp()
{
    // A raised flag is seen by one reader only; a second call returns false.
    bool value = IsCompleteTaskLvUp;
    IsCompleteTaskLvUp = false;
    return value;
}

void GameInfo::setChangedOffSet(::PanelType panel, marmot::MMPoint offset)
{
    // Does not raise IsSetChangeOffSet; that takes a separate call of setIsSetChangeOffSet.
    ChangedOffSetPanel = panel;
    ChangedOffSet = offset;
}

marmot::MMPoint GameInfo::getChangedOffSet(::PanelType panel)
{
    // The offset belongs to one panel. A query for another panel zeroes the stored value itself,
    // so the owning panel also gets (0, 0) afterwards, until setChangedOffSet runs again.
    if (panel != ChangedOffSetPanel) {
        ChangedOffSet = marmot::MMPoint(0, 0);
    }
    IsSetChangeOffSet = false;
    return ChangedOffSet;
}

bool GameInfo::isPingjia()
{
    // While IsReview is set the answer is true even if donePingjia has not run; clearing IsReview
    // brings back the stored state.
    return IsPingjiaDone ? true : IsReview;
}

void GameInfo::donePingjia()
{
    // The member makes isPingjia answer true at once, while the stored key does the same for the
    // next start, when the constructor reads it.
    IsPingjiaDone = true;
    defaults()->setBoolForKey("_pingjia", true);
    defaults()->flush();
}

int GameInfo::getPingjiaNum()
{
    isPingjia();
    return PingjiaNum;
}

