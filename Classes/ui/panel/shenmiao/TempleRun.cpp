/*
 * Runs the temple screen: it shows the player's figures, opens the task dialogue, applies each
 * task's result and moves on to the next task. A tap reaches onXianLingClick, which adds a
 * TempleRun_wish popup and locks the button through m_itemCtrl. The result arrives as a
 * CompleteTempleTask notification, and __updateCompleteTaskData stores the next index in
 * TempleManager, refills the labels and starts the fades whose end unlocks the button. During an
 * automatic run a one-second tick drives the same loop and clears popups that have stopped
 * changing. Observers and tick last from onEnter to onExit, and the side popups are reached
 * through TempleRunHooks.
 */
#include "Classes/ui/panel/shenmiao/TempleRun.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/RemindManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TempleLevelData.h"
#include "Classes/main/object/TempleTaskData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageCenter.h"
#include "Classes/ui/panel/shenmiao/TempleCatchHorse.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMFadeIn.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMMoveBy.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

using marmot::MMPoint;

namespace {

// The automatic run's watchdog: idle ticks, and the popups seen at the last tick.
int _t_hit_i = 0;
// Besides a real count this holds two markers: 0 after a reset and -1 after a pressed dialogue.
// Neither equals the count of a non-empty container, so the next tick that sees a popup records it
// instead of acting on it.
int _s_tipCount = 0;
marmot::MMObject* _s_tipPtr = nullptr;  // compared only, never dereferenced

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

TipManager* tips()
{
    return Singleton<TipManager>::getInstance();
}

// The handler name only labels the parse, as "TempleRun::" plus the name. On false the message
// holds nothing to use, and the callers return at once.
template <typename Message>
bool parseMsg(marmot::MMObject* object, Message& message, const char* handler)
{
    return replybody::parseBytes(object, message, (std::string("TempleRun::") + handler).c_str());
}

// Empty or non-numeric text gives 0, so a player whose stamina field is blank counts as having
// none.
long long number(const std::string& text)
{
    return std::atoll(text.c_str());
}

// A red dot (tag 1000) on a button, made on first use.
marmot::MMNode* redDot(marmot::MMNode* button)
{
    if (button == nullptr) return nullptr;
    marmot::MMNode* dot = button->getChildByTag(TempleRun::kRedDotTag);
    if (dot == nullptr) {
        dot = marmot::MMSprite::createWithSpriteFrameName("bg_072.png");
        if (dot == nullptr) return nullptr;
        dot->setPosition(MMPoint(74, 74));
        button->addChild(dot, 5, TempleRun::kRedDotTag);
    }
    return dot;
}

// The frame sheet is loaded in init and dropped again in the destructor, so both must name the
// same file.
const char* const kSheet = "image/ui/shenmiao/shenmiao.plist";

}  // namespace

// The watchdog values are file-level and outlive a single screen, so a fresh TempleRun does not
// clear them by itself.
void TempleRun::resetWatchdogForTests()
{
    _t_hit_i = 0;
    _s_tipCount = 0;
    _s_tipPtr = nullptr;
}

// Forgets the remembered count, so a popup already open gets at least one full tick before it is
// treated as stuck.
void TempleRun::startWatchdog()
{
    _s_tipCount = 0;
}

// One tick of the automatic run. With no popup open it presses the button; with popups open it
// waits until two ticks in a row see the same count and the same first popup, then presses a lone
// dialogue or clears everything.
void TempleRun::autoRunSchedule(float)
{
    if (!S_AUTO_TEMPLE_RUN) return;
    AllInfoLayer* container = tips()->getContainer();
    marmot::MMArray* children = container ? container->getChildren() : nullptr;
    const int n = children ? static_cast<int>(children->count()) : 0;
    if (n == 0) {
        // The counter moves only while the button is locked, because the left test is made first.
        // Starting from 0, five ticks see 0 to 4 and the sixth sees 5 and unlocks; setData presets
        // 4 during a run, so there the second tick unlocks.
        if (!m_itemCtrl && _t_hit_i++ >= 5) {
            _t_hit_i = 0;
            m_itemCtrl = true;
        }
        // Called even while the button is still locked; onXianLingClick then returns without doing
        // anything.
        onXianLingClick();
        return;
    }
    marmot::MMObject* first = children->objectAtIndex(0);
    // The pointer test catches one popup replaced by another while the count stays the same. Any
    // change restarts the wait.
    if (n != _s_tipCount || first != _s_tipPtr) {
        _s_tipCount = n;
        _s_tipPtr = first;
        return;
    }
    if (n == 1) {
        if (auto* dialogue = dynamic_cast<TempleRun_wish*>(first)) {
            // Set before the press so that a dialogue which stays open is recorded anew on the
            // next tick and pressed again on the one after, not cleared.
            _s_tipCount = -1;
            dialogue->onHelpClick();
            return;
        }
    }
    _s_tipCount = 0;
    clearStalePopups();
    _t_hit_i = 0;
}

// Empties the popup container in three stages: gather what the popups still owe, remove them, then
// run the gathered steps.
void TempleRun::clearStalePopups()
{
    // What the removed popups would have done on their own end: a thank-you
    // layer's completion step still runs, and an encounter goes back to the
    // encounter button (it sends nothing).
    std::vector<std::function<void()>> steps;
    AllInfoLayer* container = tips()->getContainer();
    marmot::MMArray* children = container ? container->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i) {
        marmot::MMObject* popup = children->objectAtIndex(i);
        if (auto* action = dynamic_cast<TempleRun_action*>(popup)) {
            // The copy in the list keeps alive whatever the step has captured, such as the held
            // reply message, after its layer is gone. Clearing the layer's own copy leaves this
            // list as the one place the step runs from.
            if (action->getCbk()) steps.push_back(action->getCbk());
            action->setCbk(nullptr);
        } else if (auto* capture = dynamic_cast<TempleCatchHorse*>(popup)) {
            if (S_AUTO_TEMPLE_NEXT_HORSE_EVENT) {
                S_AUTO_TEMPLE_NEXT_HORSE_EVENT = false;
                // An encounter that has been queued in the meantime wins; the removed popup's
                // mount is put back only when the queue is empty, which is the value 0.
                if (S_AUTO_TEMPLE_NEXT_HORSE_ID == 0) S_AUTO_TEMPLE_NEXT_HORSE_ID = capture->getTypeId();
            }
        }
    }
    // Removal waits until the loop is done, since it changes the array being walked.
    tips()->removeAllTips();
    // Else a level-up reached during the task would stay withheld.
    GameInfo::getInstance()->setTempleTaskActionRunning(false);
    // Run after the removal so that a popup opened by a step is not swept away with the stale
    // ones.
    for (const std::function<void()>& step : steps) step();
    // Comes after the steps because __updateCompleteTaskData may have queued a new encounter
    // during an automatic run.
    updateQiyuPoint();
    centre()->postNotification("UIUpdateFightResult");
}

// Drops the effect resources, the background texture and the frame sheet, then the references held
// on layout nodes. Members the layout never filled are null and are skipped by the macro.
TempleRun::~TempleRun()
{
    TempleRun_action::removeAllRes();
    marmot::MMTextureCache* textures = marmot::MMTextureCache::sharedTextureCache();
    // The texture is looked up through the background node, so this has to happen before that node
    // is released below.
    if (background && background->getTexture()) textures->removeTexture(background->getTexture());
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    textures->removeTextureForKey("image/ui/shenmiao/shenmiao.png");
    MM_SAFE_RELEASE(background);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(man);
    MM_SAFE_RELEASE(m_believerLabel);
    MM_SAFE_RELEASE(xianLing);
    MM_SAFE_RELEASE(m1);
    MM_SAFE_RELEASE(m_pAllBtnMenu);
    MM_SAFE_RELEASE(templeLevel);
    MM_SAFE_RELEASE(gongdeLabel);
    MM_SAFE_RELEASE(newPlayerGuideLayer);
    MM_SAFE_RELEASE(m_pTempleRankBtn);
    MM_SAFE_RELEASE(m_fireEffect);
    MM_SAFE_RELEASE(m_baseInfoNode);
    MM_SAFE_RELEASE(m_templeHeader);
    MM_SAFE_RELEASE(m_qiyu);
    MM_SAFE_RELEASE(guaji);
    MM_SAFE_RELEASE(lilianbtn);
    MM_SAFE_RELEASE(guaji_word);
    MM_SAFE_RELEASE(m_autoRunOverlay);
    MM_SAFE_RELEASE(m_buyPrompt);
}

TempleRun* TempleRun::create()
{
    auto* screen = new TempleRun();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Asked anew on each call and not stored, so the answer can change while the screen is open;
// onExit therefore relies on m_guideObserved instead.
bool TempleRun::guideMode()
{
    return GameInfo::getInstance()->getIsNew();
}

bool TempleRun::init()
{
    if (!MMPanel::init()) return false;
    marmot::MMLog("神殿创建TempleRun");
    setPanelType(kPanelType);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    // The shine exists only when the screen is created in guide mode, which is why other methods
    // look it up by tag and test for null. It stays hidden until the first setData.
    if (guideMode()) {
        TempleRun_action* shine = TempleRun_action::create();
        if (shine) {
            shine->setLockTouch(false);
            shine->setPosition(SmartRes::sharedRes()->getCenter());
            shine->runShine();
            shine->setTag(kShineTag);
            shine->setVisible(false);
            addChild(shine, 8);
        }
    }
    return true;
}

// Ties each notification name to its handler. The registrations are undone together by
// removeAllObservers in onExit, so a new entry on stage registers them afresh.
void TempleRun::addObservers()
{
    struct Row {
        const char* name;
        marmot::SEL_CallFuncO handler;
    };
    const Row rows[] = {
        {"NextTempleTask", callfuncO_selector(TempleRun::forceNextTask)},
        {"CompleteTempleTask", callfuncO_selector(TempleRun::updateCompleteTaskData)},
        {"uiUpdataTemple", callfuncO_selector(TempleRun::updataTemple)},
        {"uiShowTempleResult", callfuncO_selector(TempleRun::showTempleResult)},
        {"UIUpdatePersonData", callfuncO_selector(TempleRun::updateBaseInfo)},
        {"DailyTempleAward", callfuncO_selector(TempleRun::firstAward)},
        {"UIGetMapTempleCount", callfuncO_selector(TempleRun::changeToSectarianPanel)},
        {"UISHOWCATCHHORSEAWARD", callfuncO_selector(TempleRun::showCatchHorseAward)},
        {"UPDATEPANELPOINT", callfuncO_selector(TempleRun::updateTempleRankPointObserved)},
        {"UISHOWCATCHHORSENEXT", callfuncO_selector(TempleRun::showNextCatchHorseUI)},
    };
    for (const Row& row : rows) centre()->addObserver(this, row.handler, row.name, nullptr);
}

// Prepares the screen for use: clears the busy mark, registers the observers, starts the button's
// bobbing, creates the purchase prompt and starts the automatic run's tick.
void TempleRun::onEnter()
{
    marmot::MMLayer::onEnter();
    TempleManager::shareManager()->m_bTaskBusy = false;
    addObservers();
    // Puts the button's menu back on this screen at order 10, above the shine at 8. The extra
    // reference keeps the menu alive between removal and re-adding, and passing false leaves its
    // actions and schedules in place.
    if (xianLing && xianLing->getParent() && xianLing->getParent()->getParent() == this) {
        marmot::MMNode* menu = xianLing->getParent();
        menu->retain();
        menu->removeFromParentAndCleanup(false);
        addChild(menu, 10);
        menu->release();
    }
    if (xianLing) {
        // Moves 30 units up in 2 seconds and the same way back, a 4-second cycle that repeats
        // without end. The movement is relative, so it works from wherever the layout placed the
        // button.
        marmot::MMMoveBy* up = marmot::MMMoveBy::create(2.0f, MMPoint(0, 30));
        xianLing->runAction(marmot::MMRepeatForever::create(marmot::MMSequence::create(up, up->reverse(), nullptr)));
    }
    m_itemCtrl = true;
    MM_SAFE_RELEASE_NULL(m_buyPrompt);
    m_buyPrompt = MessageCenter::create();
    if (m_buyPrompt) m_buyPrompt->retain();
    TopMenu::getInstance()->setMenuType(3);
    if (guideMode()) {
        centre()->addObserver(this, callfuncO_selector(TempleRun::showUINewPlayerTemple), "UINewPlayerTemple", nullptr);
        // Remembers that the guide's changes were made, so onExit gives the top and bottom menus
        // back even if guide mode has ended by then.
        m_guideObserved = true;
        // With no task the labels and figure are filled from the stored player record and task
        // index, and the queued encounter is left as it is.
        setData(static_cast<Vx::Protocol::CurrentTempleTask*>(nullptr));
        TopMenu::getInstance()->setBtnTouchEnable(false);
        BottomMenu::getInstance()->setBtnTouchEnable(false);
        if (m_pAllBtnMenu) m_pAllBtnMenu->setTouchEnabled(false);
    }
    const float offset = AutoLayer::shared()->getGlobalOffset();
    if (m_baseInfoNode) m_baseInfoNode->setPositionY(m_baseInfoNode->getPositionY() - 2 * offset);
    if (m_templeHeader) m_templeHeader->setPositionY(m_templeHeader->getPositionY() - 2 * offset);
    schedule(schedule_selector(TempleRun::autoRunSchedule), 1.0f);
}

// Undoes onEnter: tick, observers, guide locks, purchase prompt, menu type and automatic run.
void TempleRun::onExit()
{
    unschedule(schedule_selector(TempleRun::autoRunSchedule));
    marmot::MMLayer::onExit();
    centre()->removeAllObservers(this);
    if (m_guideObserved) {
        m_guideObserved = false;
        TopMenu::getInstance()->showUp();
        BottomMenu::getInstance()->showUp();
        TopMenu::getInstance()->setBtnTouchEnable(true);
        BottomMenu::getInstance()->setBtnTouchEnable(true);
    }
    MM_SAFE_RELEASE_NULL(m_buyPrompt);
    TopMenu::getInstance()->setMenuType(0);
    stopAutoRun();
    // The task dialogue has this screen as its delegate, so popups must not outlive the screen's
    // time on stage.
    tips()->removeAllTips();
}

void TempleRun::msgBoxCallBackOK(marmot::MMObject*)
{
    // Case 0 is the harassment summary set up by showTempleResult; a confirmation for another case
    // is ignored here.
    if (getMessageBoxCase() != 0) return;
    if (TempleRunHooks::openResults)
        TempleRunHooks::openResults(this);
    else
        marmot::MMLog("TempleRun: the harassment results are not built yet");
}

void TempleRun::msgBoxCallBackCancel(marmot::MMObject*) {}
void TempleRun::msgBoxCallBackClose(marmot::MMObject*) {}

// Stores a layout node in the member that belongs to its layout name. The strings must match the
// layout file and sometimes differ from the member: "Temple" fills m_templeHeader and "fireEffect"
// fills m_fireEffect. An unknown name or another target returns false.
bool TempleRun::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "background") bindLayoutMember(background, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "man") bindLayoutMember(man, node, member);
    else if (key == "believerLabel") bindLayoutMember(m_believerLabel, node, member);
    else if (key == "xianLing") bindLayoutMember(xianLing, node, member);
    else if (key == "m1") bindLayoutMember(m1, node, member);
    else if (key == "m_pAllBtnMenu") bindLayoutMember(m_pAllBtnMenu, node, member);
    else if (key == "templeLevel") bindLayoutMember(templeLevel, node, member);
    else if (key == "gongdeLabel") bindLayoutMember(gongdeLabel, node, member);
    else if (key == "newPlayerGuideLayer") bindLayoutMember(newPlayerGuideLayer, node, member);
    else if (key == "m_pTempleRankBtn") bindLayoutMember(m_pTempleRankBtn, node, member);
    else if (key == "fireEffect") bindLayoutMember(m_fireEffect, node, member);
    else if (key == "baseInfoNode") bindLayoutMember(m_baseInfoNode, node, member);
    else if (key == "Temple") bindLayoutMember(m_templeHeader, node, member);
    else if (key == "m_qiyu") bindLayoutMember(m_qiyu, node, member);
    else if (key == "guaji") bindLayoutMember(guaji, node, member);
    else if (key == "lilianbtn") bindLayoutMember(lilianbtn, node, member);
    else if (key == "guaji_word") bindLayoutMember(guaji_word, node, member);
    else return false;
    return true;
}

bool TempleRun::onAssignCCBCustomProperty(marmot::MMObject*, const char*, marmot::extension::MMBValue*)
{
    return false;
}

// Maps the layout's selector names to handlers. They match the method names except "lilian", which
// switches the automatic run.
marmot::SEL_MenuHandler TempleRun::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    const std::string key(selector);
    if (key == "onXianLingClick") return menu_selector(TempleRun::onXianLingClick);
    if (key == "paihang") return menu_selector(TempleRun::paihang);
    if (key == "hufa") return menu_selector(TempleRun::hufa);
    if (key == "lilian") return menu_selector(TempleRun::toggleAutoRun);
    if (key == "qiyu") return menu_selector(TempleRun::qiyu);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleRun::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Final setup that needs the members bound by onAssignCCBMemberVariable. Each is tested first,
// since a layout may lack it.
void TempleRun::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m1) m1->setTouchPriority(kMenuPriority);
    if (m_pAllBtnMenu) m_pAllBtnMenu->setTouchPriority(kMenuPriority);
    const bool guide = guideMode();
    if (guide) {
        if (newPlayerGuideLayer) {
            newPlayerGuideLayer->setVisible(true);
            newPlayerGuideLayer->setPositionY(newPlayerGuideLayer->getPositionY() +
                                              AutoLayer::shared()->getGlobalOffset());
            newPlayerGuideLayer->setContentSize(marmot::MMDirector::sharedDirector()->getWinSize());
        }
        if (guaji) guaji->setVisible(false);
        // The two menus slide away for the guide; onExit brings them back with showUp.
        TopMenu::getInstance()->showDown();
        BottomMenu::getInstance()->showDown();
    }
    if (m_fireEffect) {
        m_fireEffect->setVisible(!guide);
        // This object only starts the effect on the layout's node and is not added to the screen
        // itself.
        TempleRun_action* fire = TempleRun_action::create();
        if (fire) fire->runFire(m_fireEffect);
    }
}

// ---- The screen and its task loop ----

void TempleRun::setData(Vx::Protocol::CurrentTempleTask* task)
{
    // Refills the labels and, when a task message is given, the queued encounter. Without a player
    // record the labels keep their text, but the steps below still run.
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) {
        marmot::MMLog("TempleRun::setData: no player record yet");
    } else {
        if (name) name->setString(me->name.c_str());
        if (templeLevel) templeLevel->setString(UIHelper::shownFigure(me->templeLevel, 1).c_str());
        if (gongdeLabel) gongdeLabel->setString(TempleScreens::largeNumber(number(me->merit)).c_str());
        // The requirement shown is that of the next level: at level 4 the row for "5" is read. At
        // the top level there is no such row and the requirement is 0.
        TempleLevelData* next = TempleManager::shareManager()->getTempleLevelDataByLevel(
            std::to_string(std::atoi(me->templeLevel.c_str()) + 1));
        if (next == nullptr) marmot::MMLog("TempleRun::setData: no level row after %s; 0 shown", me->templeLevel.c_str());
        const long long requirement = next ? number(next->believerRequirement) : 0;
        if (m_believerLabel)
            m_believerLabel->setString((TempleScreens::largeNumber(number(me->believerNumber)) + "/" +
                                        TempleScreens::largeNumber(requirement))
                                           .c_str());
    }
    // The first fill shows the figure directly. Later changes of task swap it in the middle of a
    // fade, so a mere refresh of the labels does not replace it.
    if (m_firstFill) {
        m_firstFill = false;
        if (guideMode() && getChildByTag(kShineTag)) getChildByTag(kShineTag)->setVisible(true);
        showMan();
    }
    updateTempleRankPoint();
    // A given message overwrites the queue whatever it holds, while a null task keeps the
    // encounter already waiting.
    if (task) S_AUTO_TEMPLE_NEXT_HORSE_ID = task->nexthorsetypeid();
    updateQiyuPoint();
    // During an automatic run the button stays as it is and the watchdog is preset, so a locked
    // button opens on the second tick without popups. Otherwise the button is unlocked here, which
    // callers that start a fade have to reverse afterwards.
    if (S_AUTO_TEMPLE_RUN)
        _t_hit_i = 4;
    else
        m_itemCtrl = true;
}

void TempleRun::updateBaseInfo(marmot::MMObject*)
{
    setData(static_cast<Vx::Protocol::CurrentTempleTask*>(nullptr));
}

// Opens the task dialogue, by tap, by the automatic run's tick or from fadeItemEnd. A locked
// button makes it return at once.
void TempleRun::onXianLingClick(marmot::MMObject*)
{
    if (!m_itemCtrl) return;
    Person* me = PersonManager::shareManager()->getMe();
    // No player record is treated like no stamina: the purchase is offered and the automatic run
    // ends, so the tick does not repeat the offer every second.
    if (me == nullptr || number(me->godStamina) <= 0) {
        centre()->postNotification("UIBuyGodStamina");
        stopAutoRun();
        return;
    }
    if (guideMode() && getChildByTag(kShineTag)) getChildByTag(kShineTag)->setVisible(false);
    marmot::MMLog("显灵");
    auto* dialogue = dynamic_cast<TempleRun_wish*>(
        UIHelper::getCCBLayer("mmb/", "TempleRun_wish", TempleRun_wishLoader::loader(), nullptr));
    if (dialogue == nullptr) {
        marmot::MMLog("TempleRun: the task dialogue does not load");
        return;
    }
    dialogue->setTag(TempleRun_wish::kTag);
    dialogue->setPosition(convertToNodeSpace(SmartRes::sharedRes()->getCenter()));
    dialogue->setDelegate(this);
    tips()->addTip(dialogue);
    // Locked only once the dialogue is open; a layout that fails to load returns earlier and
    // leaves the button usable.
    m_itemCtrl = false;
}

// Chooses how the result is presented. A won battle waits one second, a lost one moves on without
// awards, and a reply without a battle field plays the thank-you effect first. The first and last
// cases both end in __updateCompleteTaskData.
void TempleRun::updateCompleteTaskData(marmot::MMObject* message)
{
    Vx::Protocol::CompleteTempleTask reply;
    if (!parseMsg(message, reply, "updateCompleteTaskData")) return;
    if (reply.has_battlewin() && reply.battlewin()) {
        marmot::MMLog("显灵任务战斗成功！");
        // The action keeps the message until the step runs.
        runAction(marmot::MMSequence::create(
            marmot::MMDelayTime::create(1.0f),
            marmot::MMCallFuncO::create(this, callfuncO_selector(TempleRun::completeLater), message), nullptr));
    } else if (reply.has_battlewin()) {
        marmot::MMLog("显灵任务战斗失败！");
        // A lost battle has no award step to wait for, so the button is free at once, while the
        // fades are still running.
        m_itemCtrl = true;
        TempleManager::shareManager()->setTempleTaskIndex(std::to_string(reply.nexttaskindex()));
        startFades();
    } else {
        // Marks the task action as running, which holds back a level-up; clearStalePopups resets
        // it if the effect has to be cleared.
        GameInfo::getInstance()->setTempleTaskActionRunning(true);
        if (xianLing) xianLing->setVisible(false);
        TempleRun_action* thanks = TempleRun_action::create();
        if (thanks == nullptr) return;
        thanks->setPosition(SmartRes::sharedRes()->getCenter() + MMPoint(0, 80));
        thanks->runThankful();
        // Both stay alive until the step ran or the layer went without it.
        retain();
        message->retain();
        // The deleter runs once, when the last copy of the step is gone, however often the step
        // was copied or whether it ran. It therefore balances both retains exactly. The screen's
        // own reference goes last because that release may destroy the screen.
        std::shared_ptr<marmot::MMObject> held(message, [this](marmot::MMObject* object) {
            object->release();
            release();
        });
        thanks->setCbk([this, held] { __updateCompleteTaskData(nullptr, held.get()); });
        tips()->addTip(thanks);
        if (thanks->getChildByTag(TempleRun_action::kTagThanks) == nullptr) {
            // No effect to wait for: the step follows at once.
            marmot::MMLog("TempleRun: the thank-you effect does not play; the awards follow at once");
            // Copied out before the layer's callback is cleared and the layer removed; this local
            // copy then keeps the message and the screen alive until the step has run.
            std::function<void()> step = thanks->getCbk();
            thanks->setCbk(nullptr);
            thanks->removeFromParentAndCleanup(true);
            step();
        }
    }
}

// Adapts the step to MMCallFuncO, whose handlers take a single object.
void TempleRun::completeLater(marmot::MMObject* message)
{
    __updateCompleteTaskData(nullptr, message);
}

// The common end of a completed task: encounter, fades, awards, next index, labels. It parses the
// message again because the first handler's reply was local and is gone by now.
void TempleRun::__updateCompleteTaskData(marmot::MMNode*, marmot::MMObject* message)
{
    // Done before the parse, so that the button hidden for the thank-you effect returns even when
    // the message cannot be read.
    if (xianLing) xianLing->setVisible(true);
    Vx::Protocol::CompleteTempleTask reply;
    if (!parseMsg(message, reply, "__updateCompleteTaskData")) return;
    if (S_AUTO_TEMPLE_RUN) {
        // Only an empty queue takes the new encounter: with mount 7 waiting, a reply naming 9
        // leaves 7 in place.
        if (S_AUTO_TEMPLE_NEXT_HORSE_ID == 0 && reply.horsetypeid() != 0)
            S_AUTO_TEMPLE_NEXT_HORSE_ID = reply.horsetypeid();
    } else if (reply.has_horsetypeid()) {
        m_pendingHorseType = reply.horsetypeid();
        m_pendingCapture = true;
        callBackFromAward();
    }
    // The fades may start before the new index is stored, since showMan reads it only at their
    // midpoint, 1.5 seconds later.
    startFades();
    m_nBelieverAdd = reply.believer();
    m_nMeritAdd = reply.merit();
    marmot::MMLog("m_nBelieverAdd==%d,m_nMeritAdd==%d", m_nBelieverAdd, m_nMeritAdd);
    dealWithAward(reply.awardlist());
    TempleManager::shareManager()->setTempleTaskIndex(std::to_string(reply.nexttaskindex()));
    // Has to come before the lock that follows: outside an automatic run setData sets m_itemCtrl
    // to true.
    setData(static_cast<Vx::Protocol::CurrentTempleTask*>(nullptr));
    // The button waits for the end of the fade that just started.
    if (!S_AUTO_TEMPLE_RUN) m_itemCtrl = false;
    if (guideMode()) {
        NewPlayerGuideManager* guide = Singleton<NewPlayerGuideManager>::getInstance();
        guide->setGuideVisible(true);
        guide->setGuideTouchEnable(true);
    }
}

// Moves to the task named by the message without awards. The order matches a completed task:
// setData first, then the lock, which fadeItemEnd lifts.
void TempleRun::forceNextTask(marmot::MMObject* message)
{
    Vx::Protocol::NextTempleTask next;
    if (!parseMsg(message, next, "forceNextTask")) return;
    TempleManager::shareManager()->setTempleTaskIndex(std::to_string(next.index()));
    setData(static_cast<Vx::Protocol::CurrentTempleTask*>(nullptr));
    startFades();
    if (!S_AUTO_TEMPLE_RUN) m_itemCtrl = false;
}

// Passing false starts each fade; passing true would run only its later step.
void TempleRun::startFades()
{
    fadeCCSprite(nullptr, false);
    fadeItem(nullptr, false);
}

void TempleRun::fadeCCSprite(marmot::MMObject*, bool mid)
{
    if (mid) {
        fadeManMid();
        return;
    }
    if (man == nullptr) return;
    // The figure is swapped between the two halves, when it is fully transparent, so the change is
    // not seen. The whole fade takes 3 seconds.
    man->runAction(marmot::MMSequence::create(
        marmot::MMFadeOut::create(1.5f), marmot::MMCallFunc::create(this, callfunc_selector(TempleRun::fadeManMid)),
        marmot::MMFadeIn::create(1.5f), nullptr));
}

void TempleRun::fadeManMid()
{
    showMan();
    if (guideMode() && getChildByTag(kShineTag)) getChildByTag(kShineTag)->setVisible(true);
}

void TempleRun::fadeItem(marmot::MMObject*, bool end)
{
    if (end) {
        fadeItemEnd();
        return;
    }
    if (xianLing == nullptr) return;
    // The same 3 seconds as the figure's fade, so the button unlocks when the new figure is fully
    // visible.
    xianLing->runAction(marmot::MMSequence::create(marmot::MMFadeOut::create(1.5f), marmot::MMFadeIn::create(1.5f),
                                                   marmot::MMCallFunc::create(this, callfunc_selector(TempleRun::fadeItemEnd)),
                                                   nullptr));
}

// Unlocks the button. With the getGMTemple switch on, it also closes the award popups and opens
// the next task's dialogue straight away.
void TempleRun::fadeItemEnd()
{
    m_itemCtrl = true;
    if (!GameInfo::getInstance()->getGMTemple()) return;
    for (int tag : {TempleScreens::kAwardTag, TempleScreens::kPlainAwardTag, TempleScreens::kWonMountTag})
        tips()->removeTipByTag(tag);
    onXianLingClick();
}

// Shows the figure of the current task. When the task row, the button or the picture is missing,
// the previous figure stays.
void TempleRun::showMan()
{
    TempleTaskData* task = TempleManager::shareManager()->currentTask();
    if (task == nullptr) {
        marmot::MMLog("TempleRun::showMan: no task row %s", TempleManager::shareManager()->getTempleTaskIndex().c_str());
        return;
    }
    // The code becomes part of a file path, so it is checked as a plain name before use.
    if (man == nullptr || !TempleRun_action::isPlainName(task->code, "picture code")) return;
    marmot::MMSprite* figure = marmot::MMSprite::create(("image/ui/shenmiao/rw/" + task->code + ".png").c_str());
    if (figure)
        man->setNormalImage(figure);
    else
        marmot::MMLog("TempleRun::showMan: no figure %s", task->code.c_str());
}

void TempleRun::updateTempleRankPoint()
{
    // Only bit 0x10 of the status counts: 0x30 shows the dot, 0x20 hides it.
    if (marmot::MMNode* dot = redDot(m_pTempleRankBtn))
        dot->setVisible((Singleton<RemindManager>::getInstance()->getUnOpitionStatus() & 0x10) != 0);
}

void TempleRun::updateTempleRankPointObserved(marmot::MMObject*)
{
    updateTempleRankPoint();
}

// Shows one waiting ghost at a time; while an overlay with kGhostTag is on the screen, further
// notifications change nothing.
void TempleRun::updataTemple(marmot::MMObject*)
{
    TempleManager* temple = TempleManager::shareManager();
    if (getChildByTag(kGhostTag) != nullptr || temple->m_nGoastCount == 0) return;
    if (!TempleRunHooks::makeGhostOverlay) {
        marmot::MMLog("TempleRun: the ghost overlay is not built yet");
        return;
    }
    marmot::MMNode* overlay = TempleRunHooks::makeGhostOverlay(this);
    if (overlay == nullptr) return;
    addChild(overlay, 250, kGhostTag);
    // Lowered only after the overlay is made, because the hook picks the ghost at count minus 1.
    // With 3 waiting it shows index 2 and leaves 2, so the next call shows index 1.
    if (temple->m_nGoastCount > 0) --temple->m_nGoastCount;
}

// Sums up the harassment results in a message box. It stays silent when the success, failure and
// being-harassed counts are all 0, whatever the believer count is.
void TempleRun::showTempleResult(marmot::MMObject*)
{
    TempleManager* temple = TempleManager::shareManager();
    const int success = temple->getSuccessTimes();
    const int failed = temple->getFailTimes();
    const int harassed = temple->getBeTimes();
    if (success == 0 && failed == 0 && harassed == 0) return;
    char text[512];
    std::snprintf(text, sizeof text,
                  "最近这段时间，你骚扰好友成功%d次，骚扰好友失败%d次，获得%d信徒，被好友骚扰%d次", success, failed,
                  temple->getXintuCount(), harassed);
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    boxes->setMsg(text, 1, this, true, false);
    boxes->setMsgLabel("系统提示", "查看详细", "关    闭");
    // Read back by msgBoxCallBackOK to tell that the confirm button should open the detailed
    // results.
    setMessageBoxCase(0);
}

// The hook is set by TempleScreens::registerRankingAndProtectors; until that has run, a tap only
// writes a log line. The protector button below works the same way.
void TempleRun::paihang(marmot::MMObject*)
{
    if (TempleRunHooks::openRanking)
        TempleRunHooks::openRanking(this);
    else
        marmot::MMLog("TempleRun: the merit ranking is not built yet");
}

void TempleRun::hufa(marmot::MMObject*)
{
    if (TempleRunHooks::openProtectors)
        TempleRunHooks::openProtectors(this);
    else
        marmot::MMLog("TempleRun: the protector slots are not built yet");
}

// Carries out a guide command sent as text: 0 closes the award popup, 1 presses the left button of
// the capture popup, 2 closes all popups. Other numbers do nothing, but text that is not a number
// reads as 0 and acts like that command.
void TempleRun::showUINewPlayerTemple(marmot::MMObject* command)
{
    auto* text = dynamic_cast<marmot::MMString*>(command);
    if (text == nullptr) {
        marmot::MMLog("TempleRun::showUINewPlayerTemple数据不对");
        return;
    }
    switch (std::atoi(text->getCString())) {
    case 0: tips()->removeTipByTag(TempleScreens::kAwardTag); break;
    case 1:
        // If the popup is not open, the cast gives null and the command is dropped.
        if (auto* capture = dynamic_cast<TempleCatchHorse*>(tips()->getTipByTag(TempleScreens::kCaptureTag)))
            capture->callBackLeftBtn();
        break;
    case 2: tips()->removeAllTips(); break;
    default: break;
    }
    // The guide hands the string over with one reference for us.
    text->release();
}

// The loader is autoreleased, so a caller that keeps it past the current frame has to retain it.
TempleRunLoader* TempleRunLoader::loader()
{
    auto* made = new TempleRunLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* TempleRunLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleRun::create();
}
