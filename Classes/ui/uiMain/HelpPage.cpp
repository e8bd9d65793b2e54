// The panel host: construction, the registries and panel switching.

#include "Classes/ui/uiMain/HelpPage.h"

#include <map>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMObject;

namespace {

std::map<int, HelpPage::PanelBuilder>& panelBuilders()
{
    static std::map<int, HelpPage::PanelBuilder> builders;
    return builders;
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Where the host puts the panel of a type, and whether the switch is
// reported to the bottom menu.
struct PanelPlace {
    bool raised;  // 5 points above the centre
    bool reports;
};

// Returns false for a type with no place, such as 11, 26 or 32, and leaves `place` as it was;
// changePanel then shows the error message instead of a panel. Only types 0 to 6, which the bottom
// menu has buttons for, are reported.
bool placeOf(int type, PanelPlace& place)
{
    switch (type) {
    case 0: place = {false, true}; return true;
    case 1: case 2: case 3: case 4: case 5: case 6: place = {true, true}; return true;
    case 7: case 8: case 9: case 12: case 13: case 14: case 15: case 16:
    case 20: case 21: case 22: case 23: case 24: case 30: case 31:
        place = {true, false};
        return true;
    case 10: case 17: case 18: case 19: case 25: case 27: case 28: case 29:
        place = {false, false};
        return true;
    default:
        return false;
    }
}

int playerLevel()
{
    if (!MainSceneHooks::playerValue) {
        MainSceneHooks::missing("PersonManager");
        // Level 0 is below both entry levels in showPanel, so without the hook panels 3 and 5 stay
        // closed.
        return 0;
    }
    return std::atoi(MainSceneHooks::playerValue(MainSceneHooks::PlayerValue::Level).c_str());
}

// `level` is the level the player must reach, filled into the word's text, not the player's own
// level.
void gateToast(const char* key, int level)
{
    const std::string text =
        WordFormat::format(100, WordFormat::Cut::Character, WordController::GetInstance()->GetWordByKey(key), {level});
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

}  // namespace

void HelpPage::setPanelBuilder(int type, PanelBuilder build)
{
    panelBuilders()[type] = std::move(build);
}

bool HelpPage::hasPanelBuilder(int type)
{
    auto it = panelBuilders().find(type);
    return it != panelBuilders().end() && it->second;
}

HelpPage* HelpPage::create()
{
    HelpPage* host = new HelpPage();
    if (host->init()) {
        host->autorelease();
        return host;
    }
    delete host;
    return nullptr;
}

HelpPage::~HelpPage()
{
    // An entry still in the list owns one reference to its object, given back here; an entry
    // without an object is passed over.
    for (Reveal& reveal : m_reveals)
        if (reveal.object) reveal.object->release();
}

bool HelpPage::init()
{
    if (!marmot::MMLayer::init()) return false;
    if (MainSceneHooks::makeEffectLayer) {
        if (marmot::MMNode* effects = MainSceneHooks::makeEffectLayer()) {
            effects->setPosition(marmot::MMPoint(0, 0));
            addChild(effects, kEffectLayerZ);
        }
    } else {
        MainSceneHooks::missing("AllEffectLayer");
    }
    // The order matters: initUI resets the current type to -1 and initData fills the list that
    // isSubPanel reads, and changePanel uses both. The first switch thus records 0 as current and
    // -1 as previous.
    initUI();
    initData();
    changePanel(0);
    m_newFunctionPending = false;
    return true;
}

void HelpPage::initUI()
{
    m_currentPanelType = -1;
    m_previousPanelType = -1;
    const marmot::MMPoint centre = SmartRes::sharedRes()->getCenter();
    m_background = marmot::MMSprite::create("image/ui/common/disable/bg_017.jpg");
    if (m_background != nullptr) {
        m_background->setPosition(centre);
        // The three pictures lie behind the panel at z-order 0: frame at -10, band at -9,
        // background at -8, so a visible background covers the other two where they overlap.
        addChild(m_background, -8);
    }
    if (auto* frame = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_19.png")) {
        frame->setPreferredSize(marmot::MMSize(640, 1138));
        frame->setPosition(centre);
        addChild(frame, -10);
    }
    if (auto* band = marmot::MMSprite::createWithSpriteFrameName("bg_059.png")) {
        band->setPosition(marmot::MMPoint(centre.x, centre.y + 220));
        addChild(band, -9);
    }
    // Pointers to the hooks, not copies, so that the address tells which name to log. A hook not
    // set is logged; one that returns null just leaves its bar out.
    for (const auto* menu : {&MainSceneHooks::topMenu, &MainSceneHooks::bottomMenu}) {
        if (!*menu) {
            MainSceneHooks::missing(menu == &MainSceneHooks::topMenu ? "TopMenu" : "BottomMenu");
            continue;
        }
        marmot::MMNode* bar = (*menu)();
        if (bar == nullptr) continue;
        // A bar is process-wide: it moves over from an earlier host.
        if (bar->getParent() != nullptr) bar->removeFromParentAndCleanup(false);
        addChild(bar, kMenuZ);
    }
    marmot::MMNode* container = Singleton<TipManager>::getInstance()->getContainer();
    if (container != nullptr) {
        // The popup container is shared between hosts too, so it is detached from the old one
        // first; no cleanup, as it goes on being used.
        if (container->getParent() != nullptr) container->removeFromParentAndCleanup(false);
        addChild(container, kContainerZ);
    }
}

void HelpPage::initData()
{
    m_subPanelTypes.clear();
    // Types 20 to 39 are the ones changePanel leaves out of its history, so that backToPanel can
    // return to the panel they were opened from.
    for (int type = 20; type <= 39; ++type) m_subPanelTypes.push_back(type);
}

bool HelpPage::isSubPanel(int type) const
{
    for (int sub : m_subPanelTypes)
        if (sub == type) return true;
    return false;
}

MMPanel* HelpPage::getCurPanel()
{
    // Null when no child has the tag or when the child is not an MMPanel; showPanel then goes
    // ahead with the switch.
    return dynamic_cast<MMPanel*>(getChildByTag(kPanelTag));
}

void HelpPage::showBgByType(int type)
{
    if (m_background == nullptr) return;
    // Values other than 0 and 1 leave the visibility as it is.
    if (type == 0) m_background->setVisible(false);
    if (type == 1) m_background->setVisible(true);
}

int HelpPage::getMessageBoxCase()
{
    return m_messageBoxCase;
}

void HelpPage::setMessageBoxCase(int messageBoxCase)
{
    m_messageBoxCase = messageBoxCase;
}

void HelpPage::sendIDFA()
{
    StoreUtils::shareUtils()->sendIdfa();
}

void HelpPage::onEnter()
{
    marmot::MMLayer::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    struct Observation {
        const char* name;
        marmot::SEL_CallFuncO handler;
    };
    const Observation observations[] = {
        {"uiChangePanel", callfuncO_selector(HelpPage::showPanel)},
        {"uiBackPanel", callfuncO_selector(HelpPage::backToPanel)},
        {"UIChangeToRecharge", callfuncO_selector(HelpPage::changeToRecharge)},
        {"UIFightFailedChangeToEquipe", callfuncO_selector(HelpPage::showFightFailedChangeToEquipe)},
        {"tujianPosY", callfuncO_selector(HelpPage::setTujianPos)},
        {"CurrentTempleTask", callfuncO_selector(HelpPage::showTemple)},
        {"MailResponse", callfuncO_selector(HelpPage::showResponse)},
        {"UICharacterShowNPC", callfuncO_selector(HelpPage::showDiscipleInfo)},
        {"UI_HuashenOk", callfuncO_selector(HelpPage::optHuashenOk)},
        {"UI_ShowCombineBudda", callfuncO_selector(HelpPage::ShowCombineBuddaUI)},
        {"UIShowGetHorse", callfuncO_selector(HelpPage::showHorseInfo)},
        {"UIShowShilianchouNPC", callfuncO_selector(HelpPage::showShilianchouNPC)},
        {"UIGetAwardRemind", callfuncO_selector(HelpPage::showGetAwardRemind)},
        {"UIReturnGiftTaken", callfuncO_selector(HelpPage::showhuigui)},
        {"UISweepLevel", callfuncO_selector(HelpPage::showSweepLevel)},
        {"UIShowPreViewVIPAward", callfuncO_selector(HelpPage::showPreViewVIPAwardUI)},
        {"UIVIPAwardList", callfuncO_selector(HelpPage::showVIPAwardList)},
        {"UIShowNPCInfo", callfuncO_selector(HelpPage::showAllNPCInfo)},
        {"UIViewTeam", callfuncO_selector(HelpPage::showPlayerInfo)},
        {"showTujian", callfuncO_selector(HelpPage::showTujian)},
        {"UIOneAttackArena", callfuncO_selector(HelpPage::tenChanllenge)},
        {"ShowRechargeInfo", callfuncO_selector(HelpPage::showRechargeInfo)},
        {"uiLevelUpAward", callfuncO_selector(HelpPage::levelUpAward)},
        {"UIUpdateFightResult", callfuncO_selector(HelpPage::showLvUp)},
        {"uiNewFun", callfuncO_selector(HelpPage::newFuction)},
        {"UIShowNewFunAfterLvUp", callfuncO_selector(HelpPage::showNewFunUI)},
        {"UINewPlaerGuide", callfuncO_selector(HelpPage::showNewPlaerGuide)},
    };
    // The observers are in place before the post below, so the host's own handlers miss nothing
    // that post sets off.
    for (const Observation& o : observations) centre()->addObserver(this, o.handler, o.name, nullptr);
    centre()->postNotification("UIUpdatePersonData");
    GameManager::shareManager()->askForScreen(this, "NewTopUpGoodList", false);
    sendIDFA();
}

void HelpPage::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    centre()->removeAllObservers(this);
    marmot::MMLayer::onExit();
}

void HelpPage::changePanel(int type)
{
    // A notice belongs to the screen it was raised on: it does not drift over the next one.
    Singleton<MMToast>::getInstance()->complete();
    // A sub-panel does not touch the history. From panel 5, opening 22 keeps 5 as current, so
    // backToPanel asks for 5; opening 5 again keeps the previous type too.
    if (!isSubPanel(type)) {
        if (type != m_currentPanelType) m_previousPanelType = m_currentPanelType;
        m_currentPanelType = type;
    }
    removeChildByTag(kPanelTag, true);
    // Hidden before the build, so that a builder can turn the background on with showBgByType(1)
    // and have it stay.
    showBgByType(0);

    marmot::MMNode* panel = nullptr;
    PanelPlace place{false, false};
    if (placeOf(type, place)) {
        auto it = panelBuilders().find(type);
        if (it != panelBuilders().end() && it->second) {
            panel = it->second(this);
        } else {
            marmot::MMLog("HelpPage: the panel of type %d (%s) is not built", type,
                          type >= 0 && type <= 35 ? PanelName[type] : "?");
        }
    }
    if (panel != nullptr) {
        marmot::MMPoint position = SmartRes::sharedRes()->getCenter();
        if (place.raised) position.y += 5;
        panel->setPosition(position);
        // The bottom menu moves its highlight on this report. Panel 2 is shown without one while
        // AbMode is 3, so the highlight stays where it was.
        const bool reports = place.reports && !(type == 2 && GameInfo::getInstance()->AbMode == 3);
        if (reports) centre()->postNotification("CHANGE_PANEL_RESULT", marmot::MMInteger::create(type));
        addChild(panel, 0, kPanelTag);
    } else {
        // Three cases end here: a type without a place, no builder, or a builder that returned
        // null.
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("NetError_Refresh"));
    }
    // The collection book's offset serves one switch only.
    if (type == 19) m_tujianOffset = 0;
    // Last, once the new panel holds its textures, so pictures shared by both panels are not
    // loaded twice.
    marmot::MMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

float HelpPage::takeTujianOffset()
{
    // Read and cleared together, so a second call gets 0 until setTujianPos stores a new offset.
    const float offset = m_tujianOffset;
    m_tujianOffset = 0;
    return offset;
}

void HelpPage::showPanel(MMObject* object)
{
    auto* number = dynamic_cast<marmot::MMInteger*>(object);
    if (number == nullptr) return;
    const int type = number->getValue();
    GameInfo* info = GameInfo::getInstance();

    // The level is read only for the two gated types. Panel 3 opens at level 20 and panel 5 at 15;
    // sub-indices 6 and 7 of panel 3 wait for 45, so level 44 with sub-index 6 gets the
    // "Open_Hero" toast while sub-index 5 passes.
    if (type == 3 || type == 5) {
        const int level = playerLevel();
        if (type == 3 && level < 20) {
            gateToast("Open_Adventure", 20);
            return;
        }
        const int sub = info->getLilianSubIndex();
        if (type == 3 && level <= 44 && (sub == 6 || sub == 7)) {
            gateToast("Open_Hero", 45);
            return;
        }
        if (type == 5 && level < 15) {
            gateToast("Open_Pk", 15);
            return;
        }
    }
    // A request for the panel already on show is dropped unless a forced change asks for it to be
    // rebuilt.
    if (!info->getIsForceChangePanel()) {
        MMPanel* current = getCurPanel();
        if (current != nullptr && current->getPanelType() == type) return;
    }
    if (type == 1) info->setSubIndex(0);
    if (info->getRechargeOpen()) {
        // The top-up popup hangs in the container under the tag AllInfoLayer::showPopup gave it,
        // and would otherwise stay over the new panel.
        if (AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer())
            container->removeChildByTag(kRechargeTag, true);
    }
    changePanel(type);
}

void HelpPage::backToPanel(MMObject* object)
{
    (void)object;
    // Goes through showPanel, so the level gates and the same-panel check apply again.
    showPanel(marmot::MMInteger::create(m_currentPanelType));
}

void HelpPage::changeToRecharge(MMObject* object)
{
    (void)object;
    GameInfo::getInstance()->setRechargeOpen(true);
    // Calls changePanel directly, so none of showPanel's checks run and the popup removal there is
    // skipped.
    changePanel(6);
}

void HelpPage::showFightFailedChangeToEquipe(MMObject* choice)
{
    auto* number = dynamic_cast<marmot::MMInteger*>(choice);
    if (number == nullptr) return;
    const int value = number->getValue();
    // The poster gave the integer one extra reference.
    number->release();
    // Maps the choice to a panel type: 0 opens 13, 2 opens 18 and 5 opens 14. Other values open
    // nothing.
    static const int kTypes[] = {13, 15, 18, 12, 6, 14};
    if (value >= 0 && value <= 5) changePanel(kTypes[value]);
}

void HelpPage::setTujianPos(MMObject* offset)
{
    // Kept until takeTujianOffset reads it or a switch to panel 19 ends, so it must be sent before
    // that switch.
    if (auto* value = dynamic_cast<marmot::MMFloat*>(offset)) m_tujianOffset = value->getValue();
}

void HelpPage::showTemple(MMObject* message)
{
    // A task that does not parse opens no temple: the screen stays as it is.
    Vx::Protocol::CurrentTempleTask task;
    if (!replybody::parseBytes(message, task, "HelpPage::showTemple")) return;
    if (!task.has_index()) {
        replybody::refuse("HelpPage::showTemple", "no task index");
        return;
    }
    if (MainSceneHooks::setTempleTaskIndex)
        MainSceneHooks::setTempleTaskIndex(std::to_string(task.index()));
    else
        MainSceneHooks::missing("TempleManager");
    // The temple takes the panel's tag without going through changePanel: the recorded type stays,
    // so backToPanel asks for that panel, and the next changePanel removes the temple like a
    // panel.
    removeChildByTag(kPanelTag, true);
    if (!MainSceneHooks::makeTempleRun) {
        MainSceneHooks::missing("TempleRun");
        return;
    }
    if (marmot::MMNode* temple = MainSceneHooks::makeTempleRun(message)) {
        addChild(temple, 0, kPanelTag);
        temple->setPosition(marmot::MMPoint(320, 480));
    }
}
