#include "tests/support/game/ReplyRoad.h"

#include <cstdint>
#include <cstring>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/Socket.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/Msg.h"
#include "Classes/main/Msgs.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/PersonConsistency.h"
#include "Classes/ui/panel/Settings/CDKeyPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/xianwang/MMXianWangOther.h"
#include "Classes/ui/xianwang/xianwangHistoryDoc.h"
#include "Classes/ui/xianwang/xianwangSupport.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/ReplySchema.h"
#include "tests/support/game/StagedGameResources.h"
#include "tests/support/game/WireQuiet.h"
#include "standin/world/StandInWorld.h"

namespace marmot {
namespace test {

namespace {

// Keeps the body of every message of the type table it hears, by type id,
// and the order they came in while `ordered` is on.
class BodyRecorder : public MMObject {
public:
    void on(MMObject* object)
    {
        auto* msg = dynamic_cast<Msg*>(object);
        if (msg == nullptr || msg->getName() == nullptr) return;
        const auto id = ids.find(msg->getName());
        if (id == ids.end()) return;
        std::string body;
        if (msg->getBody() && msg->getLength() > 0) body.assign(msg->getBody(), static_cast<size_t>(msg->getLength()));
        bodies.emplace(id->second, body);
        if (ordered) sequence.emplace_back(id->second, body);
    }
    // Whether the panel host asked for a panel since the last look.
    void onPanel(MMObject* object)
    {
        auto* type = dynamic_cast<MMInteger*>(object);
        panelAsked = type ? type->getValue() : -1;
    }
    std::map<std::string, int> ids;
    std::map<int, std::string> bodies;
    std::vector<std::pair<int, std::string>> sequence;
    bool ordered = false;
    int panelAsked = -2;
};

// The commands whose replies are kept as the valid bodies (the demo hero's
// ids: level 50001, item 40001, the arena's first foe).
const char* const kHarvest[] = {
    "GetLevelRecords", "AttackLevel 50001", "SweepLevel 50001 1", "BuyAttackLevelTimes 50001",
    "CoolDownSweepLevel", "GetFriends", "GetMyFans", "ReadMail", "Speak 你好", "TodayPeachStatus",
    "EatDailyPeach", "GetFenbaoStatus", "TryFenbao", "GetLevelAchievementStatus", "GetNewcomerAwardList",
    "TakeNewcomerAward 1", "BuyStamina", "BuyQi", "BuyGodStamina", "EatPeach 1", "ShareGame",
    "GetVipSalaryStatus", "BoughtVipGifts", "NewTopUpGoodList", "GetSaleList", "Buy 40006 1", "GetRanks",
    "AttackArena 1", "ConvertArenaPoints 1", "RetrieveFirstAchievedArenaAward 1", "TakeTopArenaAward",
    "LiudaoStatus", "GetLiudaoRanks", "GetLundaoStatus", "AdmireLundao", "GetCurrentTempleTask",
    "XianWangStatus", "UseActivationCode WELCOME", "ChangeName 新侠客", "RearrangeNpc",
};

}  // namespace

struct ReplyRoad::Impl {
    GameResourceFixture files;
    uikit::KitScreen kit{files};
    MMScheduler* scheduler = nullptr;
    std::unique_ptr<standin::StandInWorld> world;
    BodyRecorder* recorder = nullptr;
    HelpPage* host = nullptr;
    // The gift-code popup while the caller keeps it (retained).
    MMNode* kept = nullptr;
    KeptPopup keptKind = KeptPopup::None;

    // One frame of the main loop: the game's scheduler (the message queue)
    // and a drawn director frame, not read back (nothing looks at pixels).
    void frame()
    {
        quiet();
        scheduler->update(1.0f / 30.0f);
        HeadlessHarness::advanceClock(1.0 / 30);
        MMDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    // A frame of the main loop without drawing: the game's scheduler, the
    // director's (actions, timers) and the autorelease pool. Deliveries
    // use it; the drawn frames that follow them draw what they left.
    void step()
    {
        scheduler->update(1.0f / 30.0f);
        MMDirector::sharedDirector()->getScheduler()->update(1.0f / 30.0f);
        MMPoolManager::sharedPoolManager()->pop();
    }
    // Waits until the world's game server and the client have caught up.
    void quiet()
    {
        if (world && world->gamePort() != 0 && !waitWireQuiet(world->gameServer()))
            MMLog("ReplyRoad: the world's game server and the client never caught up");
    }
    // Frames until the world has answered and its answers are dispatched.
    void settle()
    {
        for (int i = 0; i < 400; ++i) {
            quiet();
            if (MessageHandler::shareMessageHandler()->pendingCount() == 0) return;
            frame();
        }
    }
    bool runUntilBody(int typeId, size_t before)
    {
        for (int i = 0; i < 400; ++i) {
            size_t n = 0;
            for (const auto& entry : recorder->sequence) n += entry.first == typeId ? 1 : 0;
            if (n > before) return true;
            frame();
        }
        return false;
    }
    size_t countOf(int typeId) const
    {
        size_t n = 0;
        for (const auto& entry : recorder->sequence) n += entry.first == typeId ? 1 : 0;
        return n;
    }
};

std::vector<int> ReplyRoad::typeIds()
{
    Msgs::initProtocolDic();
    std::vector<int> ids;
    for (int id = Vx::Protocol::GoogleProtoTypeFirst; id <= Vx::Protocol::GoogleProtoTypeLast; ++id) {
        if (std::strcmp(Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(id)), "DataUnkownType") != 0)
            ids.push_back(id);
    }
    return ids;
}

ReplyRoad::ReplyRoad() : m_impl(new Impl())
{
    Impl& d = *m_impl;
    if (!d.kit.ok()) {
        m_error = "no headless screen";
        return;
    }
    Socket::resetForTests();
    d.scheduler = new MMScheduler();
    MainScheduler::setForTests(d.scheduler);
    Msgs::initProtocolDic();

    // The tables, layouts and texts of this build.
    MMFileUtils::sharedFileUtils()->addSearchPath(uikit::stagedResourceFolder().c_str());
    searchStagedGameResources();
    standin::StandInWorld::Settings settings;
    if (!standin::StandInWorld::settingsFromBundle(uikit::stagedResourceFolder(), settings)) {
        m_error = "no bundle settings in " + uikit::stagedResourceFolder();
        return;
    }
    d.world.reset(new standin::StandInWorld(settings));
    if (!d.world->start()) {
        m_error = "the stand-in world did not start";
        return;
    }

    registerGameFeatures();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    MessageHandler::shareMessageHandler();
    d.frame();

    d.recorder = new BodyRecorder();
    auto* centre = MMNotificationCenter::sharedNotificationCenter();
    for (int id : typeIds()) {
        const char* name = Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(id));
        d.recorder->ids[name] = id;
        centre->addObserver(d.recorder, callfuncO_selector(BodyRecorder::on), name, nullptr);
    }
    centre->addObserver(d.recorder, callfuncO_selector(BodyRecorder::onPanel), "uiChangePanel", nullptr);

    // The demo account's hero is made on a first connection; the second
    // login brings the whole state, as a returning player's does.
    const std::string token = d.world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(d.world->gamePort());
    d.recorder->ordered = true;
    manager->initConnection("demo", token);
    if (!d.runUntilBody(1, 0)) {
        m_error = "no login reply";
        return;
    }
    manager->creatAccount("侠客", 1);
    if (!d.runUntilBody(16, 0) && !d.runUntilBody(1, 1)) {
        m_error = "no hero made";
        return;
    }
    d.settle();
    d.world->withState([](standin::WorldState& state) {
        for (auto& hero : state.characters) hero.second.guideStep = 11;
    });
    manager->closeSocket();
    d.recorder->sequence.clear();
    manager->initConnection("demo", token);
    if (!d.runUntilBody(1, 0)) {
        m_error = "no second login reply";
        return;
    }
    d.settle();
    m_loginFrames = d.recorder->sequence;
    if (PersonManager::shareManager()->getMe() == nullptr) {
        m_error = "no player record after the login";
        return;
    }
    GameInfo::getInstance()->setIsNew(false);

    for (const char* command : kHarvest) {
        manager->sendMessage(command);
        d.settle();
    }
    d.recorder->ordered = false;
    m_worldBodies = d.recorder->bodies;
    for (int id : typeIds()) m_validBodies[id] = makeValidBody(id);

    // From here on every message comes from the caller.
    manager->endSession();
    d.world->stop();

    // The bars outlive a road, but an earlier road's director took their
    // observers with it: this road's host gets bars that hear its replies.
    TopMenu::resetForTests();
    BottomMenu::resetForTests();
    d.host = HelpPage::create();
    if (d.host == nullptr) {
        m_error = "no panel host";
        return;
    }
    d.host->retain();
    d.kit.scene()->addChild(d.host);
    restore();
    if (currentPanel() != 0) m_error = "the home screen did not open";
}

ReplyRoad::~ReplyRoad()
{
    Impl& d = *m_impl;
    closeKeptPopup();
    if (d.host) {
        d.host->removeFromParentAndCleanup(true);
        d.host->release();
    }
    if (d.recorder) {
        MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(d.recorder);
        d.recorder->release();
    }
    if (d.scheduler) d.frame();
    GameManager::resetForTests();
    GameManager::clearStartupSlotsForTests();
    d.world.reset();
    uikit::KitScreen::resetKit();
    MessageHandler::resetForTests();
    Socket::resetForTests();
    PersonManager::resetForTests();
    HelpPage::clearRegistrationsForTests();
    // Its shared marks are nodes of this road's window.
    UIHelper::resetForTests();
    GameInfo::destroyInstanceForTests();
    if (d.scheduler) {
        MainScheduler::setForTests(nullptr);
        d.scheduler->release();
    }
}

std::string ReplyRoad::validBody(int typeId) const
{
    const auto made = m_validBodies.find(typeId);
    return made == m_validBodies.end() ? std::string() : made->second;
}

std::string ReplyRoad::makeValidBody(int typeId) const
{
    const auto world = m_worldBodies.find(typeId);
    if (world != m_worldBodies.end() && !world->second.empty()) return world->second;
    const std::string message = ReplySchema::messageOfType(typeId);
    return message.empty() ? std::string() : ReplySchema::shared().filled(message, static_cast<uint32_t>(typeId));
}

std::string ReplyRoad::requiredOnlyBody(int typeId)
{
    const std::string message = ReplySchema::messageOfType(typeId);
    return message.empty() ? std::string() : ReplySchema::shared().requiredOnly(message);
}

void ReplyRoad::deliver(int typeId, const std::string& body)
{
    auto* msg = new Msg();
    msg->setName(Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(typeId)));
    char* bytes = new char[body.size() + 1];
    std::memcpy(bytes, body.data(), body.size());
    msg->setBody(bytes, static_cast<int>(body.size()));
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
    m_impl->step();
}

void ReplyRoad::frames(int count)
{
    for (int i = 0; i < count; ++i) m_impl->frame();
}

void ReplyRoad::steps(int count)
{
    for (int i = 0; i < count; ++i) m_impl->step();
}

size_t ReplyRoad::pending() const
{
    return MessageHandler::shareMessageHandler()->pendingCount();
}

void ReplyRoad::restore()
{
    restoreModel();
    closePopups();
    openPanel(0);
}

void ReplyRoad::restoreModel()
{
    Impl& d = *m_impl;
    // Whatever a step left queued goes first, undrawn: drawing is the
    // caller's (a frame under the sanitizers costs as much as the login).
    for (int i = 0; i < 64 && pending() > 0; ++i) d.step();
    // The login's frames straight to their observers: the road under test is
    // the caller's, this only sets the scene.
    for (const auto& frame : m_loginFrames) {
        auto* msg = new Msg();
        msg->setName(Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(frame.first)));
        char* bytes = new char[frame.second.size() + 1];
        std::memcpy(bytes, frame.second.data(), frame.second.size());
        msg->setBody(bytes, static_cast<int>(frame.second.size()));
        MessageHandler::shareMessageHandler()->handlerMessage(msg);
        msg->release();
    }
    for (int i = 0; i < 64 && pending() > 0; ++i) d.step();
    m_restoredModel = modelFingerprint();
}

bool ReplyRoad::restoreModelIfChanged()
{
    if (pending() == 0 && modelFingerprint() == m_restoredModel) return false;
    restoreModel();
    return true;
}

std::string ReplyRoad::modelFingerprint() const
{
    Person* p = PersonManager::shareManager()->getMe();
    if (p == nullptr) return "no player";
    std::string out = std::to_string(reinterpret_cast<uintptr_t>(p)) + "|";
    for (const std::string* figure :
         {&p->id, &p->name, &p->level, &p->exp, &p->nextLevelExp, &p->dollar, &p->coin, &p->vip, &p->vipExp,
          &p->stamina, &p->buyStaminaTime, &p->qi, &p->buyQiTime, &p->qishi, &p->merit, &p->battlePower,
          &p->oldBattlePower, &p->newBattlePower, &p->towerLevel, &p->jinshenLevel, &p->templeLevel,
          &p->believerNumber, &p->godStamina, &p->buyGodStaminaTime, &p->toppedUpTotal, &p->consumedDollar,
          &p->topUpAwardToppedUp, &p->costAwardConsumed})
        out += *figure + "|";
    for (bool flag : {p->hasToppedUp, p->hasTakenFirstTopUpAward, p->secondToppedUp, p->hasTakenSecondTopUpAward,
                      p->monthVipActivated, p->vipSalaryTakenToday, p->CurrentTaskStatus, p->InvitationCodeEntered})
        out += flag ? '1' : '0';
    for (bool flag : p->activityOpening) out += flag ? '1' : '0';
    for (bool flag : p->mainCharacterSkillEnabled) out += flag ? '1' : '0';
    for (bool flag : p->levelAwardRetrieved) out += flag ? '1' : '0';
    out += "|" + std::to_string(p->CurrentTaskId) + "|" + std::to_string(reinterpret_cast<uintptr_t>(p->currentNpc));
    // The records the lists hold, by identity: a reply that replaces a list
    // or a record shows; one that edits a record in place does not.
    for (MMArray* list : {p->getNpcList(), p->getEquipList(), p->getWugongList(), p->getSoulNPCList(),
                          p->getFriendsList(), p->getMailList(), p->getEquipNpcList(false, 0),
                          p->getUnEquipNpcList(false, 0), p->getItemList(), p->getHorseList(2), p->topUpAwards,
                          p->costAwards, p->onceTopUpAwards, p->gemSaleItems, p->treasureAwards,
                          p->topConsumptionList, p->topConsumptionAwards, p->announcements, p->sectShopItems,
                          p->sectRankInfos, p->sectCreditAwards}) {
        out += "[";
        MMObject* object = nullptr;
        if (list != nullptr) {
            MMARRAY_FOREACH(list, object) out += std::to_string(reinterpret_cast<uintptr_t>(object)) + ",";
        }
        out += "]";
    }
    return out;
}

void ReplyRoad::closePopups()
{
    Impl& d = *m_impl;
    if (keptPopup() != KeptPopup::None) {
        // The popup container holds it: the rest goes.
        MMNode* container = d.kept->getParent();
        std::vector<MMNode*> others;
        MMObject* child = nullptr;
        MMARRAY_FOREACH(container->getChildren(), child) {
            if (child != d.kept) others.push_back(static_cast<MMNode*>(child));
        }
        for (MMNode* other : others) other->removeFromParentAndCleanup(true);
    } else {
        Singleton<TipManager>::getInstance()->removeAllTips();
    }
    // Popups the panel host stacks itself (level-up awards, announcements).
    std::vector<MMNode*> popups;
    std::vector<MMNode*> open{d.kit.scene()};
    while (!open.empty()) {
        MMNode* node = open.back();
        open.pop_back();
        if (dynamic_cast<TipLayer*>(node) != nullptr) {
            if (node != d.kept) popups.push_back(node);
            continue;
        }
        MMObject* child = nullptr;
        MMARRAY_FOREACH(node->getChildren(), child) open.push_back(static_cast<MMNode*>(child));
    }
    // The cards and reveals the host lays over every screen (a draw's card,
    // the ten-draw reveal) wait for their own button.
    // The popup container shares their depth and stays.
    AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
    if (d.host != nullptr) {
        MMObject* child = nullptr;
        MMARRAY_FOREACH(d.host->getChildren(), child) {
            auto* node = static_cast<MMNode*>(child);
            if (node->getZOrder() == HelpPage::kCardZ && node != container) popups.push_back(node);
        }
    }
    for (MMNode* popup : popups) popup->removeFromParentAndCleanup(true);
    // A login reply takes the container away (the login screen does); the
    // host holds it again, as the host made after a login does.
    if (d.host != nullptr && container != nullptr && container->getParent() == nullptr)
        d.host->addChild(container, HelpPage::kContainerZ);
    for (int i = 0; i < 16 && !d.kit.boxes().empty(); ++i) Singleton<MessageBoxManager>::getInstance()->removeMsg();
    Singleton<MMToast>::getInstance()->complete();
    Singleton<UILoading>::getInstance()->removeLoading();
}

bool ReplyRoad::openKeptPopup(KeptPopup which)
{
    Impl& d = *m_impl;
    if (which == keptPopup()) return true;
    closeKeptPopup();
    TipLayer* popup = nullptr;
    switch (which) {
    case KeptPopup::None: return true;
    case KeptPopup::GiftCode:
        if (auto* codes = dynamic_cast<CDKeyPanel*>(UIHelper::getCCBLayer(
                "mmb/", "CDKeyPanel", CDKeyPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()))) {
            codes->setPosition(SmartRes::sharedRes()->getCenter());
            popup = codes;
        }
        break;
    case KeptPopup::RankedHistory:
        // As the home page's history button opens it: the first tier, one tab.
        if (auto* history = dynamic_cast<xianwangHistoryDoc*>(UIHelper::getCCBLayer(
                "mmb/", "xianwangHistoryDoc", xianwangHistoryDocLoader::loader(), nullptr))) {
            history->setAnchorPoint(MMPoint(0, 0));
            history->setPosition(MMPoint(0, 0));
            history->startIdx(0, 1, true);
            popup = history;
        }
        break;
    case KeptPopup::RankedBet:
        // As a bracket position's detail opens it, for an empty record.
        if (auto* bet = dynamic_cast<xianwangSupport*>(UIHelper::getCCBLayer(
                "mmb/", "xianwangSupport", xianwangSupportLoader::loader(), nullptr))) {
            bet->setUIData(MMXianWangOther::create(Vx::Protocol::XianWangOther()), 0, "");
            popup = bet;
        }
        break;
    }
    if (popup == nullptr) return false;
    Singleton<TipManager>::getInstance()->addTip(popup);
    if (popup->getParent() == nullptr) return false;
    popup->retain();
    d.kept = popup;
    d.keptKind = which;
    return true;
}

void ReplyRoad::closeKeptPopup()
{
    Impl& d = *m_impl;
    if (d.kept == nullptr) return;
    if (d.kept->getParent() != nullptr) d.kept->removeFromParentAndCleanup(true);
    d.kept->release();
    d.kept = nullptr;
    d.keptKind = KeptPopup::None;
}

ReplyRoad::KeptPopup ReplyRoad::keptPopup() const
{
    const Impl& d = *m_impl;
    return d.kept != nullptr && d.kept->getParent() != nullptr ? d.keptKind : KeptPopup::None;
}

int ReplyRoad::openPanel(int type)
{
    if (currentPanel() == type) return type;
    MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel", MMInteger::create(type));
    frames(2);
    return currentPanel();
}

int ReplyRoad::currentPanel() const
{
    MMPanel* panel = shownPanel();
    return panel ? panel->getPanelType() : -1;
}

MMPanel* ReplyRoad::shownPanel() const
{
    return m_impl->host ? m_impl->host->getCurPanel() : nullptr;
}

std::string ReplyRoad::toast() const
{
    return m_impl->kit.toastText();
}

std::vector<std::string> ReplyRoad::boxTexts() const
{
    return m_impl->kit.boxTexts();
}

void ReplyRoad::screenshot(const std::string& path)
{
    m_impl->quiet();
    m_impl->scheduler->update(1.0f / 30.0f);
    // The harness's frame reads the pixels back.
    m_impl->kit.frame();
    m_impl->kit.screenshot(path);
}

std::string ReplyRoad::modelProblem() const
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return "no player record";
    return checkPersonConsistency(me);
}

bool ReplyRoad::answersTap()
{
    Impl& d = *m_impl;
    // The waits a player sees end: the server answers, boxes and popups
    // are read and closed.
    for (int i = 0; i < 64 && pending() > 0; ++i) d.frame();
    // A popup may come a frame later (a level-up's congratulation).
    for (int i = 0; i < 3; ++i) {
        closePopups();
        frames(1);
    }

    // A screen that lowers the bar has a way back of its own; the bar's
    // button stands for it.
    BottomMenu* bar = BottomMenu::getInstance();
    bar->showUp();
    // The home button, or from the home screen the next one.
    const int index = currentPanel() == 0 ? 1 : 0;
    MMSprite* button = bar->getButton(index);
    if (button == nullptr || button->getParent() == nullptr) return false;
    const MMSize size = button->getContentSize();
    const MMPoint at = button->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
    d.recorder->panelAsked = -2;
    d.kit.tap(at.x, at.y);
    frames(2);
    if (d.recorder->panelAsked != index)
        marmot::MMLog("ReplyRoad: the tap at %g,%g on button %d asked for panel %d on panel %d", at.x, at.y, index,
              d.recorder->panelAsked, currentPanel());
    return d.recorder->panelAsked == index;
}

}  // namespace test
}  // namespace marmot
