/*
 * Modal popup offering actions on one arena player. A layout reader binds its nodes through
 * onAssignCCBMemberVariable and its button selector through onResolveCCBCCMenuItemSelector, then
 * onNodeLoaded prepares the frame. setData stores the row and fills in the captions and title. A
 * button tap looks the player up again in the current arena list, hands that record to the parent
 * panel and removes the popup. setTipLayerTouchPriority has to run after the nodes are bound, or
 * the frame and menu keep their old priorities.
 */
#include "Classes/ui/panel/jingjichang/PKSubInfo.h"

#include <cstring>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

PKSubInfo::~PKSubInfo()
{
    // Pairs with the retain in setData; still null if no row was ever accepted.
    MM_SAFE_RELEASE(m_record);
}

PKSubInfo* PKSubInfo::create()
{
    // The autorelease below gives up the creator's reference, so a caller must add the popup to a
    // parent or retain it.
    auto* popup = new PKSubInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PKSubInfo::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void PKSubInfo::onEnter()
{
    marmot::MMLayer::onEnter();
}

void PKSubInfo::onExit()
{
    marmot::MMLayer::onExit();
}

// The smaller number is served first, so the lower of the two values wins: 0 becomes -2048, while
// -3000 stays -3000.
void PKSubInfo::registerWithTouchDispatcher()
{
    // Below every list and panel of the main scene (and at its place in the
    // popup stack), so nothing under the popup reacts; its own menu and
    // frame answer first.
    const int priority = getTouchPriority() < kSwallowPriority ? getTouchPriority() : kSwallowPriority;
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, priority, true);
    marmot::MMLog("registerWithTouchDispatcher touchPRO==%d", m_tipPriority);
}

bool PKSubInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // Claiming every touch is what makes the swallowing registration block the layers beneath;
    // returning false would let touches through.
    return true;
}

void PKSubInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void PKSubInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void PKSubInfo::setTipLayerTouchPriority(int priority)
{
    m_tipPriority = priority;
    TipLayer::setTipLayerTouchPriority(priority);
    // The frame and menu must be served before this swallowing layer: for priority -2048 they get
    // -2049 and -2050.
    if (m_members.m_pInfo) m_members.m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_members.m_pMenu) m_members.m_pMenu->setTouchPriority(priority - 2);
}

bool PKSubInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    return m_members.bind(name, node);
}

marmot::SEL_MenuHandler PKSubInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(PKSubInfo::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PKSubInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void PKSubInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    m_members.complete("PKSubInfo");
    // Three actions: the fourth button and its caption go.
    m_members.dropButton(3);
    m_members.prepareFrame();
    if (m_members.m_pInfo)
        m_members.m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&PKSubInfo::onClose));
}

void PKSubInfo::setData(marmot::MMObject* object)
{
    // The cast also yields null for a null object, so that is logged too and any earlier row stays
    // in place.
    auto* record = dynamic_cast<ArenaData*>(object);
    if (record == nullptr) {
        marmot::MMLog("PKSubInfo setdata 参数不匹配!");
        return;
    }
    // Retain comes before release so that passing the row already held cannot destroy it in
    // between.
    record->retain();
    MM_SAFE_RELEASE(m_record);
    m_record = record;
    setBtnLabelByType();
    if (m_members.m_pInfo) m_members.m_pInfo->setTitle(record->m_name.c_str(), true);
}

void PKSubInfo::setBtnLabelByType()
{
    m_members.setCaption(0, "留言");
    m_members.setCaption(1, "关注");
    m_members.setCaption(2, "阵容");
}

void PKSubInfo::callBackBtn(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    // The button's tag is its action index, 0 to 2, and is passed on to the panel unchanged.
    const int index = button->getTag();
    // The panel may open other screens meanwhile; the popup outlives its own removal here.
    retain();
    // The player as the ladder holds him now: one who left it is not acted
    // on, and the popup says so as it closes.
    ArenaData* listed = m_record ? listedRecord<ArenaData>(ArenaManager::shareManager()->getArenaList(), m_record->m_id,
                                                          &ArenaData::m_id)
                                 : nullptr;
    if (index < 3 && listed == nullptr) {
        marmot::MMLog("PKSubInfo: player %s is no longer on the ladder", m_record ? m_record->m_id.c_str() : "?");
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("PlayerGone"));
    }
    // Passes the record found in the current list, not the held one, which a reload may have
    // replaced.
    if (index < 3 && m_parentPanel && listed) m_parentPanel->callbackFromChild(index, listed);
    removeFromParentAndCleanup(true);
    // Balances the retain above, but later than release would: the popup lives until the pool
    // drains, after this callback has returned.
    autorelease();
}

void PKSubInfo::onClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

PKSubInfoLoader* PKSubInfoLoader::loader()
{
    auto* made = new PKSubInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* PKSubInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PKSubInfo::create();
}
