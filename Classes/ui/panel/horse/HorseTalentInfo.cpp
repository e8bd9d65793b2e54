/*
 * Runs the popup that shows one mount's talents and sends the commands to refine or activate them.
 * On entering it takes the mount's id from GameInfo, fills the fixed labels and then draws the
 * talent slots, which a notification later redraws. The mount is kept by id and looked up again
 * for each action, because it may leave the player's possession while the popup or a message box
 * is open. Buttons check their conditions first, then either send a command or open a message box;
 * the stored box case tells the OK handler what was being confirmed.
 */
#include "Classes/ui/panel/horse/HorseTalentInfo.h"

#include <cstdio>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/Talent.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMDestructionWatch.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

typedef CommonInfo::Callback Callback;

MessageBoxManager* boxes()
{
    return Singleton<MessageBoxManager>::getInstance();
}

void toast(const char* text)
{
    boxes()->setDynamicMsg(text);
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Without a player record the balance counts as 0, so the price checks end in the shortage box.
int ingots()
{
    Person* me = HorseScreens::player("HorseTalentInfo");
    return me ? strtoi(me->dollar) : 0;
}

// "name" + digit at `digits` of the member name: the index, or -1.
int indexOf(const std::string& key, const char* stem, int count)
{
    // Accepts exactly one digit after the stem. For stem "m_lTalentDes" and count 5,
    // "m_lTalentDes3" gives 3, while "m_lTalentDes7" and "m_lTalentDes12" both give -1.
    const size_t n = std::strlen(stem);
    if (key.size() != n + 1 || key.compare(0, n, stem) != 0) return -1;
    const int index = key[n] - '0';
    return index >= 0 && index < count ? index : -1;
}

}  // namespace

HorseTalentInfo::~HorseTalentInfo()
{
    // Ends the watch on the panel first; otherwise the panel's later destruction would call back
    // into a popup that is gone.
    setDelegate(nullptr);
    centre()->removeAllObservers(this);
    // The nodes bound in onAssignCCBMemberVariable are released here, so a newly bound member
    // needs an entry in both places.
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_lName);
    MM_SAFE_RELEASE(m_lLvFont);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(m_lMagicFont);
    MM_SAFE_RELEASE(m_lTalentLabel);
    for (auto*& node : m_lTalentDes) MM_SAFE_RELEASE(node);
    for (auto*& node : m_pTalentSelectBtn) MM_SAFE_RELEASE(node);
    for (auto*& node : m_sTalentSelected) MM_SAFE_RELEASE(node);
    for (auto*& node : m_pActiveBtn) MM_SAFE_RELEASE(node);
    for (auto*& node : m_lBtnFont) MM_SAFE_RELEASE(node);
    MM_SAFE_RELEASE(m_sSelectSprite);
    MM_SAFE_RELEASE(m_lTimesLabel);
    MM_SAFE_RELEASE(m_lInterfereCount);
    MM_SAFE_RELEASE(m_lSpecialCost);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBottonMenu);
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_lAddType);
    MM_SAFE_RELEASE(m_pLeftBtn);
    MM_SAFE_RELEASE(m_pRightBtn);
    MM_SAFE_RELEASE(m_pMidBtn);
    MM_SAFE_RELEASE(m_pLeftBtnFont);
    MM_SAFE_RELEASE(m_pRightBtnFont);
    MM_SAFE_RELEASE(m_pMidBtnFont);
}

// Returns an autoreleased popup: the caller has to add it to a parent or retain it to keep it. A
// failed init gives null.
HorseTalentInfo* HorseTalentInfo::create()
{
    auto* popup = new HorseTalentInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool HorseTalentInfo::init()
{
    setTouchEnabled(true);
    // -1 means that no talent is chosen yet; both refine buttons refuse to go on while it stands.
    m_selectCase = -1;
    setDelegate(nullptr);
    return true;
}

// Keeps the panel without retaining it and relies on the watch to learn of its destruction. The
// same panel again returns early, so it is not watched twice. The old panel must be unwatched
// before the pointer is overwritten.
void HorseTalentInfo::setDelegate(MMPanel* panel)
{
    if (panel == m_delegate) return;
    marmot::MMDestructionWatch<HorseTalentInfo>::unwatch(m_delegate, this);
    m_delegate = panel;
    marmot::MMDestructionWatch<HorseTalentInfo>::watch(m_delegate, this);
}

// Called through the destruction watch; from then on the popup works without a panel, and the
// activation step simply skips the list.
void HorseTalentInfo::watchedObjectDestroyed(marmot::MMObject* object)
{
    if (object == m_delegate) m_delegate = nullptr;
}

void HorseTalentInfo::onEnter()
{
    // Removing before adding keeps a single registration, so one notification causes one redraw.
    centre()->removeObserver(this, "UIUpdateActiveHorseGenius");
    centre()->addObserver(this, callfuncO_selector(HorseTalentInfo::updateActiveGenius), "UIUpdateActiveHorseGenius",
                          nullptr);
    marmot::MMLayer::onEnter();
    // The id has to be in GameInfo before the popup enters the stage, as it is read here and
    // nowhere else.
    m_horseId = GameInfo::getInstance()->getHorseID();
    HorseOne* horse = currentHorse("onEnter");
    if (horse) setData(horse);
}

void HorseTalentInfo::onExit()
{
    marmot::MMLayer::onExit();
    centre()->removeObserver(this, "UIUpdateActiveHorseGenius");
}

void HorseTalentInfo::registerWithTouchDispatcher()
{
    // Registered as a swallowing delegate, and mmTouchBegan claims every touch, so touches do not
    // reach what ranks behind the popup. The menus need a priority ahead of this one to receive
    // theirs; onNodeLoaded sets it.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool HorseTalentInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void HorseTalentInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void HorseTalentInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

// Looks the mount up by id on each call instead of keeping a pointer. When it is not found the
// popup hides and closes, so callers must test for null and stop. The m_closing flag keeps
// repeated failures from logging and scheduling again.
HorseOne* HorseTalentInfo::currentHorse(const char* action)
{
    Person* me = HorseScreens::player("HorseTalentInfo");
    HorseOne* horse = me ? me->getHorseByID(m_horseId) : nullptr;
    if (horse == nullptr && !m_closing) {
        marmot::MMLog("HorseTalentInfo::%s: mount %s is not owned; the popup closes", action, m_horseId.c_str());
        // Not removed here: this may run inside the stack's own add or a
        // notification; the next frame takes the popup away.
        m_closing = true;
        setVisible(false);
        scheduleOnce(schedule_selector(HorseTalentInfo::closeLater), 0);
    }
    return horse;
}

void HorseTalentInfo::closeLater(float)
{
    removeFromParentAndCleanup(true);
}

bool HorseTalentInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    // There are five description lines but four of each per-slot control, since slot 0 has no
    // controls. Index i in the control arrays therefore belongs to slot i + 1: m_pActiveBtn0
    // serves slot 1.
    int i = -1;
    if (key == "m_sIconBG") bindLayoutMember(m_sIconBG, node, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, node, member);
    else if (key == "m_lName") bindLayoutMember(m_lName, node, member);
    else if (key == "m_lLvFont") bindLayoutMember(m_lLvFont, node, member);
    else if (key == "m_sQuality") bindLayoutMember(m_sQuality, node, member);
    else if (key == "m_lMagicFont") bindLayoutMember(m_lMagicFont, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if ((i = indexOf(key, "m_lTalentDes", 5)) >= 0) bindLayoutMember(m_lTalentDes[i], node, member);
    else if ((i = indexOf(key, "m_pTalentSelectBtn", 4)) >= 0) bindLayoutMember(m_pTalentSelectBtn[i], node, member);
    else if ((i = indexOf(key, "m_sTalentSelected", 4)) >= 0) bindLayoutMember(m_sTalentSelected[i], node, member);
    else if ((i = indexOf(key, "m_pActiveBtn", 4)) >= 0) bindLayoutMember(m_pActiveBtn[i], node, member);
    else if ((i = indexOf(key, "m_lBtnFont", 4)) >= 0) bindLayoutMember(m_lBtnFont[i], node, member);
    else if (key == "m_sSelectSprite") bindLayoutMember(m_sSelectSprite, node, member);
    else if (key == "m_lTimesLabel") bindLayoutMember(m_lTimesLabel, node, member);
    else if (key == "m_lInterfereCount") bindLayoutMember(m_lInterfereCount, node, member);
    else if (key == "m_lSpecialCost") bindLayoutMember(m_lSpecialCost, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pBottonMenu") bindLayoutMember(m_pBottonMenu, node, member);
    else if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "m_lAddType") bindLayoutMember(m_lAddType, node, member);
    else if (key == "m_pLeftBtn") bindLayoutMember(m_pLeftBtn, node, member);
    else if (key == "m_pRightBtn") bindLayoutMember(m_pRightBtn, node, member);
    else if (key == "m_pMidBtn") bindLayoutMember(m_pMidBtn, node, member);
    else if (key == "m_pLeftBtnFont") bindLayoutMember(m_pLeftBtnFont, node, member);
    else if (key == "m_pRightBtnFont") bindLayoutMember(m_pRightBtnFont, node, member);
    else if (key == "m_pMidBtnFont") bindLayoutMember(m_pMidBtnFont, node, member);
    else return false;
    return true;
}

// The strings are the handler names used by the layout, so renaming one here without the layout
// leaves its button unresolved. An unknown name or another target gives null.
marmot::SEL_MenuHandler HorseTalentInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackLeftBtn") == 0) return menu_selector(HorseTalentInfo::callBackLeftBtn);
    if (std::strcmp(name, "callBackRightBtn") == 0) return menu_selector(HorseTalentInfo::callBackRightBtn);
    if (std::strcmp(name, "callBackMinBtn") == 0) return menu_selector(HorseTalentInfo::callBackMinBtn);
    if (std::strcmp(name, "callBackActive") == 0) return menu_selector(HorseTalentInfo::callBackActive);
    if (std::strcmp(name, "callBackTalentSelect") == 0) return menu_selector(HorseTalentInfo::callBackTalentSelect);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler HorseTalentInfo::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void HorseTalentInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The menus must answer ahead of the popup's own touch delegate, which would otherwise swallow
    // the touches meant for their buttons.
    if (m_pMenu) m_pMenu->setTouchPriority(kMenuPriority);
    if (m_pBottonMenu) m_pBottonMenu->setTouchPriority(kMenuPriority);
    if (m_lSpecialCost) {
        char price[16];
        // The label is written from the same constant that callBackRightBtn checks, so the shown
        // and the required price cannot drift apart.
        std::snprintf(price, sizeof price, "%d", HorseScreens::kRefinePrice);
        m_lSpecialCost->setString(price);
    }
    // The marker stays hidden until setSelectCase places it on a chosen talent.
    if (m_sSelectSprite) m_sSelectSprite->setVisible(false);
    if (m_pInfo) {
        m_pInfo->setInfoUIType(2);
        m_pInfo->setInfoBtnType(0);
        m_pInfo->setTitle("坐骑天赋", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->showDownBg(true);
        m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&HorseTalentInfo::callBackExit));
    }
}

void HorseTalentInfo::setData(HorseOne* horse)
{
    if (horse == nullptr) return;
    // Must be set before updateActiveGenius at the end, which finds the mount by this id and not
    // by the pointer passed in.
    m_horseId = horse->instanceId;
    if (m_lName) m_lName->setString(horse->name.c_str());
    HorseScreens::showFrame(m_sIcon, HorseScreens::iconFrame(*horse));
    UIHelper::setQualityBgFrame(horse->quality, m_sIconBG, m_sIcon);
    if (m_lLvFont) m_lLvFont->setString(UIHelper::levelText(horse->level).c_str());
    HorseScreens::showFrame(m_sQuality, UIHelper::getQualityOfHexagonBg(horse->quality));
    if (m_lMagicFont) m_lMagicFont->setString(("+" + UIHelper::shownFigure(horse->magic)).c_str());
    updateActiveGenius(nullptr);
}

// Redraws the slots and the counters from the current mount. It serves as the notification handler
// and as the last step of setData; the argument is unused, which is why setData can pass null.
// Name, icon, level and magic are written by setData alone.
void HorseTalentInfo::updateActiveGenius(marmot::MMObject*)
{
    HorseOne* horse = currentHorse("updateActiveGenius");
    if (horse == nullptr) return;
    // Used twice: in the "count/maximum" label and to decide which empty slot offers activation.
    const int count = HorseScreens::talentCount(*horse);
    char text[96];
    if (m_lTalentLabel) {
        std::snprintf(text, sizeof text, "%d/%s", count, horse->geniusMaxNumber.c_str());
        m_lTalentLabel->setString(text);
    }
    // Slot 0 has a text line only, so its four controls are passed as null and skipped.
    showOneTalent(horse->geniusIds[0], 0, count, horse->geniusMaxNumber, m_lTalentDes[0], nullptr, nullptr, nullptr,
                  nullptr);
    for (int slot = 1; slot < HorseData::kGeniusSlots; ++slot) {
        const int i = slot - 1;
        showOneTalent(horse->geniusIds[slot], slot, count, horse->geniusMaxNumber, m_lTalentDes[slot],
                      m_pTalentSelectBtn[i], m_sTalentSelected[i], m_pActiveBtn[i], m_lBtnFont[i]);
    }
    Person* me = HorseScreens::player("HorseTalentInfo");
    if (me && m_lTimesLabel) {
        std::snprintf(text, sizeof text, "剩余%d次", me->getTodayRefreshHorseGeniusCount());
        m_lTimesLabel->setString(text);
    }
    if (me && m_lInterfereCount) {
        std::snprintf(text, sizeof text, "再洗练%d次，必出超强金色天赋", me->getHorseGeniusInterfereCount());
        m_lInterfereCount->setString(text);
    }
}

// Writes the slot's text through showTalentLine and sets the visibility of its controls from the
// returned state. A slot shows either the selection controls, the activation controls or neither.
void HorseTalentInfo::showOneTalent(const std::string& value, int slot, int count, const std::string& maximum,
                                    marmot::MMLabelTTF* line, marmot::MMMenuItemImage* select, marmot::MMNode* frame,
                                    marmot::MMMenuItem* active, marmot::MMLabelTTF* caption)
{
    auto show = [](marmot::MMNode* node, bool visible) {
        if (node) node->setVisible(visible);
    };
    switch (HorseScreens::showTalentLine(line, slot, value, maximum)) {
    case HorseScreens::Slot::Locked:
        show(select, false);
        show(frame, false);
        show(active, false);
        show(caption, false);
        break;
    case HorseScreens::Slot::Empty:
        if (slot != 0) {
            show(select, false);
            show(frame, false);
            // Only the slot whose index equals the number of filled slots gets the button, so
            // talents are activated in order. With slots 0 and 1 filled, count is 2: slot 2 shows
            // the button, while slots 3 and 4 show only the offer text.
            show(active, slot == count);
            show(caption, slot == count);
        }
        break;
    case HorseScreens::Slot::Filled:
        show(select, true);
        show(frame, true);
        show(active, false);
        show(caption, false);
        break;
    // showTalentLine left the text alone, so the controls also stay as they were and still match
    // it.
    case HorseScreens::Slot::Unknown: break;
    }
}

// Remembers the chosen talent and moves the marker onto its frame. Cases 0 to 3 stand for slots 1
// to 4. The position is copied as it is, so the marker and the frames have to share one coordinate
// space.
void HorseTalentInfo::setSelectCase(int selectCase)
{
    m_selectCase = selectCase;
    if (selectCase < 0 || selectCase > 3 || m_sSelectSprite == nullptr) return;
    m_sSelectSprite->setVisible(true);
    if (m_sTalentSelected[selectCase]) m_sSelectSprite->setPosition(m_sTalentSelected[selectCase]->getPosition());
}

void HorseTalentInfo::callBackTalentSelect(marmot::MMObject* sender)
{
    // The button's tag is the case number: tag 2 chooses the talent in geniusIds[3].
    if (auto* button = dynamic_cast<marmot::MMNode*>(sender)) setSelectCase(button->getTag());
}

// Tells whether refining would replace a talent of grade 4 or higher, in which case the buttons
// ask first. Needs a non-null mount and a chosen talent; the callers check both beforehand. An id
// missing from the talent table counts as not golden.
bool HorseTalentInfo::chosenIsGolden(HorseOne* horse)
{
    Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID(horse->geniusIds[m_selectCase + 1]);
    return talent != nullptr && strtoi(talent->quality) >= 4;
}

// Looks the mount up again because it can run from a message box, long after the button was
// pressed. The command carries the slot index, not the case: case 2 on mount "15", paid, sends
// "RefreshHorseGenius 15 3 true". Nothing is redrawn here; that waits for the notification.
void HorseTalentInfo::sendRefine(bool paid)
{
    HorseOne* horse = currentHorse("refine");
    if (horse == nullptr) return;
    char command[96];
    std::snprintf(command, sizeof command, "RefreshHorseGenius %s %d %s", horse->instanceId.c_str(),
                  m_selectCase + 1, paid ? "true" : "false");
    GameManager::shareManager()->sendMessage(command);
}

void HorseTalentInfo::showShortage()
{
    boxes()->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, this, true, false);
    boxes()->setMsgLabel("元宝不足", "充    值", "取    消");
    // Sends a later OK to the recharge screen instead of a refine or an activation.
    setMessageBoxCase(kCaseRecharge);
}

// The free refine. It needs a chosen talent, a free attempt left today and an owned mount, checked
// in that order. A golden talent is only refined after a confirmation, so this method returns and
// msgBoxCallBackOK sends the command.
void HorseTalentInfo::callBackLeftBtn(marmot::MMObject*)
{
    if (m_selectCase < 0) {
        toast("请选择需要洗练的天赋");
        return;
    }
    Person* me = HorseScreens::player("HorseTalentInfo");
    if (me == nullptr) return;
    if (me->getTodayRefreshHorseGeniusCount() <= 0) {
        toast("今日免费洗练次数已用完。");
        return;
    }
    HorseOne* horse = currentHorse("callBackLeftBtn");
    if (horse == nullptr) return;
    if (chosenIsGolden(horse)) {
        boxes()->setMsg("当前天赋为金色天赋，是否重新洗练？", 1, this, true, false);
        setMessageBoxCase(kCaseFreeRefine);
        return;
    }
    sendRefine(false);
}

// The paid refine. The GameLimit check comes first and ends the action before the selection or the
// balance is looked at; after that the steps follow the free refine, with the ingot balance in
// place of the daily attempts.
void HorseTalentInfo::callBackRightBtn(marmot::MMObject*)
{
    if (GameLimit::getInstance()->isLimit(LimitType_Horse, true)) return;
    if (m_selectCase < 0) {
        toast("请选择需要洗练的天赋");
        return;
    }
    // A balance of exactly 600 is enough; 599 opens the shortage box.
    if (ingots() < HorseScreens::kRefinePrice) {
        showShortage();
        return;
    }
    HorseOne* horse = currentHorse("callBackRightBtn");
    if (horse == nullptr) return;
    if (chosenIsGolden(horse)) {
        boxes()->setMsg("当前天赋为金色天赋，是否重新洗练？", 1, this, true, false);
        setMessageBoxCase(kCasePaidRefine);
        return;
    }
    sendRefine(true);
    // Counted when the command is sent, without waiting for a reply.
    GameLimit::getInstance()->addLimitCount(LimitType_Horse, 1);
}

// Asks before activating a slot. The balance is checked here, before the box opens, and not again
// on OK.
void HorseTalentInfo::callBackActive(marmot::MMObject* sender)
{
    if (ingots() < HorseScreens::kActivatePrice) {
        showShortage();
        return;
    }
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    // The slot is stored because the box's OK handler does not receive the button. Tag 1 gives
    // index 2, matching the offset between controls and slots; a sender that is not a node counts
    // as tag 0.
    setActiveIndex((button ? button->getTag() : 0) + 1);
    char text[64];
    std::snprintf(text, sizeof text, "花费%d元宝，激活天赋", HorseScreens::kActivatePrice);
    boxes()->setMsg(text, 1, this, true, false);
    boxes()->setMsgLabel("激活天赋", "确    定", "取    消");
    setMessageBoxCase(kCaseActivate);
}

// Carries out what the last opened box asked, chosen by the case stored with it. Each place that
// opens a box must therefore set its case, or OK would act on an older one.
void HorseTalentInfo::msgBoxCallBackOK(marmot::MMObject*)
{
    switch (getMessageBoxCase()) {
    case kCaseRecharge: centre()->postNotification("UIChangeToRecharge"); break;
    case kCaseActivate: {
        HorseOne* horse = currentHorse("activate");
        if (horse == nullptr) return;
        // The offset has to be kept before the command goes out, since the reply can rebuild the
        // list. The cast skips this step when the popup was opened by another panel or by none.
        if (auto* list = dynamic_cast<HorsePanel*>(m_delegate)) list->setPanelTableContaintOffSet();
        char command[96];
        std::snprintf(command, sizeof command, "ActivateHorseGenius %s %d", horse->instanceId.c_str(), m_activeIndex);
        GameManager::shareManager()->sendMessage(command);
        break;
    }
    case kCaseFreeRefine: sendRefine(false); break;
    // The paid refine confirmed here does not advance the "horse" counter.
    case kCasePaidRefine: sendRefine(true); break;
    default: break;
    }
}

// Nothing was sent before the box opened, so cancelling or closing it needs no undoing; the chosen
// talent stays chosen.
void HorseTalentInfo::msgBoxCallBackCancel(marmot::MMObject*) {}
void HorseTalentInfo::msgBoxCallBackClose(marmot::MMObject*) {}

void HorseTalentInfo::callBackMinBtn(marmot::MMObject*)
{
    // The parent may hold the last reference, so no member may be touched after this call.
    removeFromParentAndCleanup(true);
}

void HorseTalentInfo::callBackExit(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

HorseTalentInfoLoader* HorseTalentInfoLoader::loader()
{
    auto* made = new HorseTalentInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* HorseTalentInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // The parent and reader passed in are not used; the new popup is autoreleased, and the layout
    // reader attaches it.
    return HorseTalentInfo::create();
}
