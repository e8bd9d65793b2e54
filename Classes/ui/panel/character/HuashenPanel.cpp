/*
 * Runs the screen that raises a companion's evolve level with pills and merit and, at the last
 * level, turns the companion into its next form. Layout nodes are bound by name, and onEnter fills
 * them from the companion whose id GameInfo holds. updateUIEatBudda also works out the flags by
 * which callBackRightBtn picks a request or a message box. Answers come back as notifications,
 * which stop the request timer and, on success, redraw the panel or leave it.
 */
#include "Classes/ui/panel/character/HuashenPanel.h"

#include <cstring>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

using companionviews::post;
using companionviews::word;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// A null label is passed over, so a layout that lacks one of the nodes still works; hide does the
// same for nodes.
void show(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

void hide(marmot::MMNode* node)
{
    if (node) node->setVisible(false);
}

}  // namespace

HuashenPanel::~HuashenPanel()
{
    // These are the fields that onAssignCCBMemberVariable binds. The two lists must stay in step:
    // a field bound there needs its release here.
    for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{
             m_sIcon, m_pIconMenu, m_pIconBtn, m_sQuality, name, m_pLv, m_pHuaDanCount, m_pGongDe, m_pHuaLv,
             m_lHuashenExp, m_pCurrTitle, m_pNextTitle, m_pCurrentHP, m_pCurrentAttack, m_pCurrentDefense,
             m_pCurrentMagic, m_pNextHP, m_pNextAttack, m_pNextDefense, m_pNextMagic, m_pExplain, m_sNextIcon,
             m_pNextBtn, m_pNextMenu, m_sCurrentIcon, m_pCurrentMenu, m_pCurrentIconBtn, m_pNeedLabel, m_pNeedCount,
             m_pNeedGongdeLabel, m_pNeedGongdeCount, m_pSubMenu, m_pHuashenBtn, m_pLeftBtnFont, m_pRightBtnFont}) {
        if (node) node->release();
    }
    marmot::MMLog("HuashenPanel进入析构");
    MM_SAFE_RELEASE(m_pNextCharacter);
}

HuashenPanel* HuashenPanel::create()
{
    auto* panel = new HuashenPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool HuashenPanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_Huashen);
    setSubUICount(1);
    // Stays false until updateUIEatBudda finds the companion at its last level.
    m_bIsHuashenReady = false;
    return true;
}

void HuashenPanel::onEnter()
{
    // Observers are added on each entry and dropped on each exit, so the panel hears answers only
    // while it is on stage.
    centre()->addObserver(this, callfuncO_selector(HuashenPanel::updateUILevelUp), "UIEvolveLevel", nullptr);
    centre()->addObserver(this, callfuncO_selector(HuashenPanel::onHuashenCbk), "UIShowHuashenBudda", nullptr);
    // Only a new player's panel listens for the guide's notification, which presses the right
    // button for them.
    if (GameInfo::getInstance()->getIsNew()) {
        centre()->addObserver(this, callfuncO_selector(HuashenPanel::showUINewPlayerHuashen), "UINewPlayerHuashen",
                              nullptr);
    }
    MMPanel::onEnter();
    setData();
}

void HuashenPanel::onExit()
{
    // The centre keeps no reference to its observers, so an entry left behind could call a
    // destroyed panel. It would also double up on the next entry.
    centre()->removeAllObservers(this);
    MMPanel::onExit();
}

bool HuashenPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    const bool claimed = MMPanel::mmTouchBegan(touch, event);
    marmot::MMLog("HuashenPanel touch priority %d, panel %d", getPanelTouchPriority(), getPanelType());
    return claimed;
}

bool HuashenPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string m(member);
// Compares the layout's name with the field's own spelling, so renaming a field means renaming it
// in the layout as well.
#define BIND(field)                                   \
    if (m == #field) {                                \
        bindLayoutMember(field, node, member);        \
        return true;                                  \
    }
    BIND(m_sIcon) BIND(m_pIconMenu) BIND(m_pIconBtn) BIND(m_sQuality) BIND(name) BIND(m_pLv) BIND(m_pHuaDanCount)
    BIND(m_pGongDe) BIND(m_pHuaLv) BIND(m_lHuashenExp) BIND(m_pCurrTitle) BIND(m_pNextTitle) BIND(m_pCurrentHP)
    BIND(m_pCurrentAttack) BIND(m_pCurrentDefense) BIND(m_pCurrentMagic) BIND(m_pNextHP) BIND(m_pNextAttack)
    BIND(m_pNextDefense) BIND(m_pNextMagic) BIND(m_pExplain) BIND(m_sNextIcon) BIND(m_pNextBtn) BIND(m_pNextMenu)
    BIND(m_sCurrentIcon) BIND(m_pCurrentMenu) BIND(m_pCurrentIconBtn) BIND(m_pNeedLabel) BIND(m_pNeedCount)
    BIND(m_pNeedGongdeLabel) BIND(m_pNeedGongdeCount) BIND(m_pSubMenu) BIND(m_pHuashenBtn) BIND(m_pLeftBtnFont)
    BIND(m_pRightBtnFont)
#undef BIND
    return false;
}

marmot::SEL_MenuHandler HuashenPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* n)
{
    if (target != this || n == nullptr) return nullptr;
    // These strings are the names the layout uses; a renamed method must keep its old string here,
    // or its button gets a null handler.
    if (std::strcmp(n, "callBackNextIcon") == 0) return menu_selector(HuashenPanel::callBackNextIcon);
    if (std::strcmp(n, "callBackCurrentIcon") == 0) return menu_selector(HuashenPanel::callBackCurrentIcon);
    if (std::strcmp(n, "callBackIconBtn") == 0) return menu_selector(HuashenPanel::callBackIconBtn);
    if (std::strcmp(n, "callBackLeftBtn") == 0) return menu_selector(HuashenPanel::callBackLeftBtn);
    if (std::strcmp(n, "callBackRightBtn") == 0) return menu_selector(HuashenPanel::callBackRightBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler HuashenPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void HuashenPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// Only labels in this table can be found. One left out, such as m_pNextMagic, gives null just like
// one the layout never bound.
marmot::MMLabelTTF* HuashenPanel::labelNamed(const std::string& m) const
{
    const std::pair<const char*, marmot::MMLabelTTF*> labels[] = {
        {"m_pHuaDanCount", m_pHuaDanCount}, {"m_pGongDe", m_pGongDe}, {"m_pHuaLv", m_pHuaLv},
        {"m_lHuashenExp", m_lHuashenExp}, {"m_pCurrentAttack", m_pCurrentAttack}, {"m_pNextAttack", m_pNextAttack},
        {"m_pNextHP", m_pNextHP}, {"m_pNeedCount", m_pNeedCount}, {"m_pNeedGongdeCount", m_pNeedGongdeCount},
        {"m_pRightBtnFont", m_pRightBtnFont}, {"m_pNeedLabel", m_pNeedLabel}, {"name", name}, {"m_pLv", m_pLv}};
    for (const auto& entry : labels)
        if (m == entry.first) return entry.second;
    return nullptr;
}

void HuashenPanel::setData()
{
    Person* me = companionviews::player("HuashenPanel");
    // The companion is chosen by the id in GameInfo, which must be set before the panel enters. If
    // nobody matches, the layout's own contents stay.
    NPC* npc = me ? me->getNpcByID(GameInfo::getInstance()->getNPCID()) : nullptr;
    if (npc == nullptr) {
        marmot::MMLog("HuashenPanel: no companion %s", GameInfo::getInstance()->getNPCID().c_str());
        return;
    }
    updateUIEatBudda(npc);
}

// The value is already a percentage in text form, so no arithmetic is done: "15" is shown as
// "15%".
void HuashenPanel::showPercent(marmot::MMLabelTTF* label, std::string value, int)
{
    show(label, value + "%");
}

// The grey picture goes on in either case; the argument only decides whether taps are blocked too.
// With false the button still answers, so that callBackRightBtn can say what is lacking.
void HuashenPanel::greyButton(bool disable)
{
    if (m_pHuashenBtn == nullptr) return;
    m_pHuashenBtn->setNormalImage(marmot::MMSprite::createWithSpriteFrameName("bt_disable_020.png"));
    m_pHuashenBtn->setSelectedImage(marmot::MMSprite::createWithSpriteFrameName("bt_disable_020.png"));
    if (disable) m_pHuashenBtn->setEnabled(false);
}

// Refills the panel from one companion and works out anew what the right button may do. It runs on
// entry and again after each successful level.
void HuashenPanel::updateUIEatBudda(marmot::MMObject* object)
{
    auto* npc = dynamic_cast<NPC*>(object);
    if (npc == nullptr) return;
    Person* me = companionviews::player("HuashenPanel");
    // Both start true and are only lowered below, so a shortage from the last redraw does not
    // linger once the player has restocked.
    m_bDrugEnough = true;
    m_bGongdeEnough = true;
    // The ids are kept, not the record, so that updateUILevelUp can look the companion up afresh.
    // Requests name the instance id, the info card the type id.
    m_sNpcId = npc->instanceId;
    m_sNpcTypeId = npc->typeId;
    show(name, npc->name);
    companionviews::showHeadFrame(m_sIcon, npc->code);
    UIHelper::setQualityBgImage(npc->quality, m_pIconBtn, m_sIcon);
    if (m_sQuality) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(npc->quality);
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_sQuality->setDisplayFrame(frame);
    }
    show(m_pLv, UIHelper::levelText(npc->level));
    companionviews::showHeadFrame(m_sCurrentIcon, npc->code);
    UIHelper::setQualityBgImage(npc->quality, m_pCurrentIconBtn, m_sCurrentIcon);

    sClient::Item* pills = me ? me->getItemByType(kPillTypeId) : nullptr;
    // A player who owns no pills has no item of that type, which counts as zero.
    setHuashenCount(pills ? strtoi(pills->count) : 0);
    show(m_pHuaDanCount, UIHelper::shownFigure(std::to_string(getHuashenCount())));
    show(m_pGongDe, UIHelper::shownFigure(me ? me->merit : "0"));
    showPercent(m_pCurrentAttack, npc->buffAttack, 0);
    showPercent(m_pCurrentDefense, npc->buffDefense, 0);
    showPercent(m_pCurrentHP, npc->buffHp, 0);
    showPercent(m_pCurrentMagic, npc->buffMagic, 0);

    std::string needDrug = "0";
    // At the last level there is no next row to read: the next figures become dashes, the costs
    // are hidden and the right button changes its wording.
    if (npc->evolvelevel == npc->evoluationLevel) {
        for (marmot::MMLabelTTF* label : {m_pNextAttack, m_pNextDefense, m_pNextHP, m_pNextMagic}) show(label, "--");
        show(m_pRightBtnFont, word("ChangeBody"));
        hide(m_pNeedLabel);
        hide(m_pNeedCount);
        hide(m_pNeedGongdeLabel);
        hide(m_pNeedGongdeCount);
        setIsHuashenReady(true);
        // Here the button is really disabled, since callBackRightBtn would send the request for a
        // ready companion without a further check.
        if (me == nullptr || !me->couldHuaShen(npc)) greyButton(true);
    } else {
        // The row of the following level holds both its bonuses and its cost: a companion at level
        // 3 reads row "4".
        HuashenAble* row =
            PersonManager::shareManager()->getHuashenDataByLevel(std::to_string(strtoi(npc->evolvelevel) + 1));
        needDrug = row->drugNum;
        showPercent(m_pNextAttack, row->buffAttack, 0);
        showPercent(m_pNextDefense, row->buffDefense, 0);
        showPercent(m_pNextHP, row->buffHp, 0);
        showPercent(m_pNextMagic, row->buffMagic, 0);
        m_nNeedGongde = strtoi(row->consumeMerit);
        // The row belongs to this method once fetched, so the cost and bonuses are taken out
        // before it is deleted.
        delete row;
        // Holding exactly the needed number is enough: 10 of 10 passes, 9 of 10 lowers the flag.
        // Merit follows the same rule.
        if (getHuashenCount() < strtoi(needDrug)) m_bDrugEnough = false;
        if (m_nNeedGongde > (me ? strtoi(me->merit) : 0)) m_bGongdeEnough = false;
        // Greyed but still tappable, so that a tap can open the box about the missing pills or
        // merit.
        if (!m_bDrugEnough || !m_bGongdeEnough) greyButton(false);
    }
    show(m_pHuaLv, UIHelper::shownFigure(npc->evolvelevel));
    // Reached level over last level, for example "3/10".
    show(m_lHuashenExp, UIHelper::shownFigure(npc->evolvelevel) + "/" + UIHelper::shownFigure(npc->evoluationLevel));

    PersonManager* people = PersonManager::shareManager();
    // The record is kept past this method because callBackNextIcon needs its type id later.
    keepRecord(m_pNextCharacter, people->getCharacterByType(npc->evoluationTargetId));
    // Without a target form the panel says so and leaves the next icon and costs unfilled; the
    // present figures above are already drawn.
    if (m_pNextCharacter == nullptr) {
        companionviews::toast(word("CannotEvolve"));
        return;
    }
    show(m_pNeedCount, UIHelper::shownFigure(needDrug));
    companionviews::showHeadFrame(m_sNextIcon, m_pNextCharacter->code);
    UIHelper::setQualityBgImage(m_pNextCharacter->quality, m_pNextBtn, m_sNextIcon);
    show(m_pNeedGongdeCount, UIHelper::shownFigure(std::to_string(m_nNeedGongde)));
}

void HuashenPanel::send(const std::string& command)
{
    // Set before the message goes out, so that an answer clearing the flag cannot be overwritten
    // by this line.
    m_bWaiting = true;
    GameManager::shareManager()->sendMessage(command, false);
    // An answer that never comes must not leave the button dead.
    unschedule(schedule_selector(HuashenPanel::onRequestTimeout));
    // The earlier timer is dropped first, so the newest request gets the full waiting time.
    scheduleOnce(schedule_selector(HuashenPanel::onRequestTimeout), UILoading::kRequestSeconds);
}

void HuashenPanel::onRequestTimeout(float)
{
    // Logs only if the request is still open, then frees the button; nothing is sent again.
    if (m_bWaiting) marmot::MMLog("HuashenPanel: no answer to the evolution request; the button is free again");
    m_bWaiting = false;
}

void HuashenPanel::callBackRightBtn(marmot::MMObject*)
{
    // One request at a time: further taps are dropped until an answer or the timeout clears the
    // flag.
    if (m_bWaiting) return;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    // Readiness comes first, because at the last level both supply flags are true and the tap
    // would otherwise ask for one more level. If pills and merit are both short, only the pills
    // are mentioned.
    if (getIsHuashenReady()) {
        send("Evolve " + m_sNpcId);
    } else if (!m_bDrugEnough) {
        boxes->setMsg(word("EvolvePillNoB").c_str(), 1, this, true, false);
        // Both boxes report to the same msgBoxCallBackOK, which tells them apart by this case.
        setMessageBoxCase(kPillCase);
    } else if (!m_bGongdeEnough) {
        boxes->setMsg(word("XiaYiNB").c_str(), 1, this, true, false);
        setMessageBoxCase(kMeritCase);
    } else {
        send("EvolveLevel " + m_sNpcId);
    }
}

void HuashenPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (getMessageBoxCase() == kPillCase) {
        // The sub index has to be in place before the post, which carries only the panel type.
        GameInfo::getInstance()->setMacketSubIndex(1);
        post("uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
    } else if (getMessageBoxCase() == kMeritCase) {
        // Sent directly and not through send, so it neither blocks the right button nor starts the
        // request timer.
        GameManager::shareManager()->sendMessage("GetCurrentTempleTask", false);
    }
}

void HuashenPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void HuashenPanel::msgBoxCallBackClose(marmot::MMObject*) {}

void HuashenPanel::updateUILevelUp(marmot::MMObject* object)
{
    // Any answer stops the timer, a failure included.
    unschedule(schedule_selector(HuashenPanel::onRequestTimeout));
    auto* success = dynamic_cast<marmot::MMBool*>(object);
    // A payload that is not an MMBool counts as a failure; the button is freed so that the player
    // can try again.
    if (success == nullptr || !success->getValue()) {
        m_bWaiting = false;
        companionviews::toast(word("EvolveFail"));
        return;
    }
    // The flag still stands as it did when the request was sent, so it tells which answer this is:
    // Evolve if ready, EvolveLevel if not.
    if (getIsHuashenReady()) {
        callBackHuashenEffect();
        return;
    }
    UIEffectsManager::shareManager()->playEffect(1, this, nullptr, false, false);
    Person* me = companionviews::player("HuashenPanel");
    // The companion is looked up again by its id, and the redraw refreshes the supply flags as
    // well as the figures.
    if (NPC* npc = me ? me->getNpcByID(m_sNpcId) : nullptr) updateUIEatBudda(npc);
    // Cleared after the redraw, so the next tap is judged by the new level and supplies.
    m_bWaiting = false;
}

void HuashenPanel::callBackHuashenEffect()
{
    // No callback target is given, since the panel goes back right afterwards.
    Singleton<MessageBoxManager>::getInstance()->setMsg(word("CHeroRS").c_str(), 0, nullptr, true, false);
    callBackLeftBtn(nullptr);
}

// Receives the type id of the new form as a string, hands the evolved companion on and goes back.
// A payload of another kind or an unknown type ends it early, with the timer already stopped.
void HuashenPanel::onHuashenCbk(marmot::MMObject* object)
{
    unschedule(schedule_selector(HuashenPanel::onRequestTimeout));
    auto* typeId = dynamic_cast<marmot::MMString*>(object);
    if (typeId == nullptr) return;
    Character* form = PersonManager::shareManager()->getCharacterByType(typeId->getString());
    if (form == nullptr) return;
    Person* me = companionviews::player("HuashenPanel");
    NPC* evolved = me ? me->getNpcByTypeID(form->typeId) : nullptr;
    // Posted while this panel is still in place; a player record without that companion skips the
    // post but still goes back.
    if (evolved) post("UI_HuashenOk", evolved);
    // Read before going back, so the decision rests on the state in which the answer arrived.
    const bool guide = GameInfo::getInstance()->getIsNew();
    callBackLeftBtn(nullptr);
    // The guide overlay steps aside for the new form's card.
    if (guide && MainSceneHooks::setGuideVisible) MainSceneHooks::setGuideVisible(false);
}

void HuashenPanel::showUINewPlayerHuashen(marmot::MMObject*)
{
    // Goes through the same checks as a real tap, so the guide can also end in a message box or be
    // dropped while a request is open.
    callBackRightBtn(nullptr);
}

void HuashenPanel::callBackLeftBtn(marmot::MMObject*)
{
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) {
        // Going back may take away the last reference to this panel while its own methods are
        // still running. The extra reference, given up by autorelease and not by release, keeps it
        // alive until the callers have returned.
        retain();
        host->backToPanel(nullptr);
        autorelease();
    }
}

void HuashenPanel::callBackIconBtn(marmot::MMObject*)
{
    PersonManager::shareManager()->setShowNPCInfoType(2);
    // The notification has no payload, so the card's type and id have to be set before it is
    // posted.
    PersonManager::shareManager()->setShowNPCInfoID(m_sNpcTypeId);
    post("UIShowNPCInfo");
}

void HuashenPanel::callBackCurrentIcon(marmot::MMObject* sender)
{
    callBackIconBtn(sender);
}

void HuashenPanel::callBackNextIcon(marmot::MMObject*)
{
    // Null until a redraw has found a target form; the tap then does nothing.
    if (m_pNextCharacter == nullptr) return;
    PersonManager::shareManager()->setShowNPCInfoType(2);
    PersonManager::shareManager()->setShowNPCInfoID(m_pNextCharacter->typeId);
    // Beyond what callBackIconBtn sets, this marks the card as being for the next form.
    PersonManager::shareManager()->setIsShowNPCInfoNext(true);
    post("UIShowNPCInfo");
}

HuashenPanelLoader* HuashenPanelLoader::loader()
{
    auto* loader = new HuashenPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* HuashenPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Makes the layout's root a HuashenPanel, so that the names in the layout are resolved by the
    // panel's own binding methods.
    return HuashenPanel::create();
}
