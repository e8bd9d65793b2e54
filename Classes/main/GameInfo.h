#ifndef CLASSES_MAIN_GAMEINFO_H
#define CLASSES_MAIN_GAMEINFO_H

#include <atomic>
#include <cstdint>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMLayer;
namespace extension {
class MMHttpClient;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot

typedef int LvUpAwardType;
typedef int ShareType;

#define GAMEINFO_PROPERTY(varType, varName)                     \
protected:                                                      \
    varType varName;                                            \
                                                                \
public:                                                         \
    virtual varType get##varName() { return varName; }          \
    virtual void set##varName(varType value) { varName = value; }

#define GAMEINFO_TEXT_PROPERTY(varName)                                          \
protected:                                                                       \
    std::string varName;                                                         \
                                                                                 \
public:                                                                          \
    virtual std::string get##varName() { return varName; }                       \
    virtual void set##varName(std::string value) { varName = std::move(value); }

// The process-wide session state that many subsystems share, and the app
// HTTP services (review state, version check, client codes, binding check,
// advertising-id report).
class GameInfo : public marmot::MMObject {
public:
    static GameInfo* getInstance();
    // Tests: forget the instance (the next getInstance builds a fresh one).
    static void destroyInstanceForTests();
    static void setClockForTests(int64_t (*clock)());

    void initAllSubIndex();

    // ---- Fields with accessors, in declaration order ----
    GAMEINFO_PROPERTY(int, MacketSubIndex)
    GAMEINFO_PROPERTY(int, MailSubIndex)
    GAMEINFO_PROPERTY(int, FriendSubIndex)
    GAMEINFO_PROPERTY(int, XianyouSubIndex)
    GAMEINFO_PROPERTY(int, EquipSubIndex)
    GAMEINFO_PROPERTY(int, HorseSubIndex)
    GAMEINFO_PROPERTY(int, PKSubIndex)
    GAMEINFO_PROPERTY(ScrollPanelType, AdventrueSubIndex)
    GAMEINFO_PROPERTY(ScrollPanelType, LilianSubIndex)
    GAMEINFO_PROPERTY(bool, RechargeOpen)

    // Read by the connect thread.
protected:
    std::atomic<int> ServerPort;

public:
    virtual int getServerPort() { return ServerPort; }
    virtual void setServerPort(int value) { ServerPort = value; }

    GAMEINFO_PROPERTY(int, SelectedIndex)

    // Cleared by the socket reader thread, read before every send.
protected:
    std::atomic<bool> SocketConnect;

public:
    virtual bool getSocketConnect() { return SocketConnect; }
    virtual void setSocketConnect(bool value) { SocketConnect = value; }

    GAMEINFO_TEXT_PROPERTY(QianghuaEquip)

    // Not owned; read by the connect thread.
protected:
    std::atomic<const char*> ServerIP;

public:
    virtual const char* getServerIP() { return ServerIP; }
    virtual void setServerIP(const char* value) { ServerIP = value; }

    GAMEINFO_TEXT_PROPERTY(QianghuaMagic)
    GAMEINFO_TEXT_PROPERTY(NPCID)
    GAMEINFO_TEXT_PROPERTY(HorseID)

protected:
    bool IsNew;

public:
    virtual bool getIsNew() { return IsNew; }
    virtual void setIsNew(bool value);

    GAMEINFO_PROPERTY(int64_t, LastConnectTime)
    GAMEINFO_PROPERTY(bool, IsReconnect)
    // The latest connection's login named the player (a login reply with his
    // record); the game is built only for a player the server has named.
    GAMEINFO_PROPERTY(bool, PlayerNamed)
    // ... and brought his whole state (the all-info reply), after which the
    // game is built for him.
    GAMEINFO_PROPERTY(bool, PlayerStateCame)
    GAMEINFO_PROPERTY(bool, IsLoadOK)
    GAMEINFO_PROPERTY(bool, IsCardsPanel)
    GAMEINFO_PROPERTY(bool, IsOther)
    GAMEINFO_PROPERTY(int, TableViewChangeCount)

protected:
    ScrollPanelType ActivitySubIndex;

public:
    // Reading it resets it to 0.
    virtual ScrollPanelType getActivitySubIndex();
    virtual void setActivitySubIndex(ScrollPanelType value) { ActivitySubIndex = value; }

    GAMEINFO_PROPERTY(int, ShenmiaoSubIndex)
    GAMEINFO_PROPERTY(bool, IsCharacterLvUp)
    GAMEINFO_PROPERTY(bool, IsTempleLvUp)
    GAMEINFO_PROPERTY(bool, IsAlchemyLvUp)

protected:
    ::LvUpAwardType LvUpAwardType;

public:
    virtual ::LvUpAwardType getLvUpAwardType() { return LvUpAwardType; }
    virtual void setLvUpAwardType(::LvUpAwardType value) { LvUpAwardType = value; }

    GAMEINFO_PROPERTY(bool, IsForceChangePanel)

protected:
    bool IsCompleteTaskLvUp;

public:
    // Reading it clears it.
    virtual bool getIsCompleteTaskLvUp();
    virtual void setIsCompleteTaskLvUp(bool value) { IsCompleteTaskLvUp = value; }


protected:
    ::ShareType ShareType;

public:
    virtual ::ShareType getShareType() { return ShareType; }
    virtual void setShareType(::ShareType value) { ShareType = value; }

    GAMEINFO_PROPERTY(int, LoginActionScale)
    GAMEINFO_PROPERTY(float, LoginActionTime)
    GAMEINFO_PROPERTY(int, BagSubIndex)
    GAMEINFO_PROPERTY(bool, IsSkipNewplayerGuide)
    GAMEINFO_PROPERTY(bool, IsFightStart)
    GAMEINFO_PROPERTY(bool, TempleTaskActionRunning)
    GAMEINFO_PROPERTY(bool, IsNeedshowGuide)
    GAMEINFO_PROPERTY(bool, IsShowBattlePowerEffect)
    GAMEINFO_TEXT_PROPERTY(Token)
    GAMEINFO_TEXT_PROPERTY(TempTime)
    GAMEINFO_PROPERTY(bool, Logined)
    GAMEINFO_PROPERTY(bool, IsDownLoadConfig)
    GAMEINFO_PROPERTY(bool, IsDownLoadResourceStart)
    GAMEINFO_PROPERTY(bool, IsUpdatePointPossible)

protected:
    bool GMTemple;
    bool GMFightOpen;

public:
    virtual bool getGMTemple() const { return GMTemple; }
    virtual void setGMTemple(bool value) { GMTemple = value; }
    virtual bool getGMFightOpen() const { return GMFightOpen; }
    virtual void setGMFightOpen(bool value) { GMFightOpen = value; }

    GAMEINFO_PROPERTY(int, TujianTaskLevel)
    GAMEINFO_PROPERTY(int, TujianFromIndex)
    GAMEINFO_TEXT_PROPERTY(CurTujianNpcId)

protected:
    std::atomic<int> proID;

public:
    // The session's sequence value stays -1: the setter stores nothing.
    virtual int getproID() { return proID; }
    virtual void setproID(int) {}

    // ---- Fields without accessors, used directly ----
    std::string AccountName;
    std::string CreateName;
    std::string CurLevelId;
    int NewFunId;
    bool ChatFlashing;
    bool CanFenbao;
    int FenbaoTotalDays;
    int FenbaoAccDays;
    int FenbaoExp;
    marmot::MMSize WinSize;
    int SentGhostCount;
    int64_t ZhumoCoolDown;
    std::string DeviceId;
    std::string ShortVersion;
    std::string BundleId;
    std::string AppVersionId;
    std::string ServerId;  // written by the connect thread only
    int64_t LoginTime;
    bool ActivityOpen0;
    bool ShowGiftCode;
    bool IsReview;
    std::string GuideMode;
    bool PingjiaClosed;
    bool OpenSaleTab;
    std::string ChannelCode;
    bool ShowBindAndDownload;
    bool OfferChannelBind;
    bool IsChannelLogin;
    bool IsPingjiaDone;
    int PingjiaNum;
    bool IdfaSent;
    marmot::MMLayer* Scene;  // not owned
    int AbMode;
    int AbFightMode;
    marmot::mmColor3B AbBtnColor;
    marmot::mmColor3B AbTaskNormalColor;
    marmot::mmColor3B AbTaskDownColor;
    marmot::mmColor3B AbTaskDisableColor;

    // ---- Non-virtual operations ----
    void setScene(marmot::MMLayer* scene) { Scene = scene; }
    void setSubIndex(int value) { SubIndex = value; }
    void setSubValue(std::string value) { SubValue = std::move(value); }
    std::string getSubValue() { return SubValue; }
    void setChangedOffSet(::PanelType panel, marmot::MMPoint offset);
    marmot::MMPoint getChangedOffSet(::PanelType panel);
    void setIsSetChangeOffSet(bool value) { IsSetChangeOffSet = value; }
    bool getIsSetChangeOffSet() { return IsSetChangeOffSet; }
    bool getSDKLogined() { return SDKLogined; }
    void setSDKLogined(bool value) { SDKLogined = value; }
    std::string getSDKUid() { return SDKUid; }
    void setSDKUid(std::string value) { SDKUid = std::move(value); }
    std::string getSDKToken() { return SDKToken; }
    void setSDKToken(std::string value) { SDKToken = std::move(value); }
    bool isSendIdfa() { return IdfaSent; }
    bool isPingjia();
    void donePingjia();
    int getPingjiaNum();

    // ---- App HTTP services ----
    void isPing();
    void isNormalReview();
    void sendAppAuth();
    void sendAppId();
    void setAppIdClient(const std::string& text);
    void isChannelBind(const std::string& platformOld, const std::string& usernameOld, const std::string& platform);
    void sendIdfa(const std::string& report, bool withAttribution);

    void isPingCallBack(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void isNormalReviewCallBack(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void onAppAuthCompleted(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void onAppIdCompleted(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void isChannelBindCallBack(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void onIdfaCompleted(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);

    // Pause before the review check starts again after a failed "real"
    // request: 2 s, doubled after each further failure, at most 64 s.
    float getReviewRetryDelay() const { return m_reviewRetryDelay; }
    void retryReviewCheck(float delta);
    void stopReviewRetry();

    // The content object of "ping", "real", "upgrade" and "client" as sent.
    std::string buildTimestampContent(const std::string& version);
    // The scrambled request body: content and envelope, both scrambled.
    std::string buildRequestBody(const std::string& content, const std::string& urlType);
    // The request address of a service kind with its tail.
    std::string buildServiceUrl(int kind, const std::string& tail, bool userRoot);
    // The reply text after unscrambling.
    static std::string unscrambleReply(marmot::extension::MMHttpResponse* response);
    // Posts `content` to `url` as a scrambled body for `urlType`, tagged with
    // `tag` (may be null); the request retains `target` until `onDone` is
    // called with the answer.
    void postServiceRequest(const std::string& url, const std::string& urlType, const std::string& content,
                            const char* tag, marmot::MMObject* target,
                            void (marmot::MMObject::*onDone)(marmot::extension::MMHttpClient*,
                                                             marmot::extension::MMHttpResponse*));

private:
    GameInfo();

    void sendServiceRequest(int kind, const std::string& urlType, const std::string& content, const std::string& url,
                            const char* tag, void (GameInfo::*handler)(marmot::extension::MMHttpClient*,
                                                                      marmot::extension::MMHttpResponse*));
    void postChannelBind(int code, const std::string* message);
    static std::string nowTimeText();

    int SubIndex;
    std::string SubValue;
    marmot::MMPoint ChangedOffSet;
    ::PanelType ChangedOffSetPanel;
    bool IsSetChangeOffSet;
    bool SDKLogined;
    std::string SDKUid;
    std::string SDKToken;
    float m_reviewRetryDelay;

    static constexpr float kFirstReviewRetry = 2.0f;
    static int64_t (*s_clock)();
};

#undef GAMEINFO_PROPERTY
#undef GAMEINFO_TEXT_PROPERTY

// A/B play report entry point; it does nothing.
extern "C" void ab_submit_playInfo(int kind, const char* playerId, const char* name, int level,
                                   const char* serverNumber, const char* serverName, int dollar, int vip);

#endif
