/*
 * Runs the popup of actions for one friend, with three action buttons and a closing one. The
 * layout reader fills m_members and onNodeLoaded wires the close button; setData then keeps the
 * record and captions the buttons by its kind. A tap looks the player up again in the current
 * lists, reports the button number to the parent panel's callbackFromChild, and removes the popup.
 */
#include "Classes/ui/panel/friends/FriendSubInfo.h"

#include <cstring>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

FriendSubInfo::~FriendSubInfo()
{
    MM_SAFE_RELEASE(m_pRecord);
}

FriendSubInfo* FriendSubInfo::create()
{
    auto* popup = new FriendSubInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool FriendSubInfo::init()
{
    if (!CommonLayer::init()) return false;
    // Makes the layer register for touches, which goes through registerWithTouchDispatcher below.
    setTouchEnabled(true);
    return true;
}

void FriendSubInfo::onEnter()
{
    marmot::MMLayer::onEnter();
}

void FriendSubInfo::onExit()
{
    marmot::MMLayer::onExit();
}

void FriendSubInfo::registerWithTouchDispatcher()
{
    // Lower numbers are asked first, so -2048 comes before the friend table's -129. The true
    // swallows each claimed touch, which keeps it from the rows behind the popup.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -2048, true);
}

bool FriendSubInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // Claims every touch, also beside the frame; returning false would let it through to the panel
    // below.
    return true;
}

void FriendSubInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void FriendSubInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

bool FriendSubInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    return m_members.bind(name, node);
}

marmot::SEL_MenuHandler FriendSubInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(FriendSubInfo::callBackBtn);
    return nullptr;
}

void FriendSubInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    m_members.complete("FriendSubInfo");
    m_members.prepareFrame();
    if (m_members.m_pInfo)
        m_members.m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&FriendSubInfo::onClose));
    // Button 3 closes for every kind, so it is captioned once here; 0 to 2 wait for setData.
    m_members.setCaption(3, "关闭");
}

void FriendSubInfo::setData(marmot::MMObject* object)
{
    auto* record = dynamic_cast<FriendArena*>(object);
    if (record == nullptr) {
        marmot::MMLog("friendSubinfo setdata 参数不匹配!");
        return;
    }
    // Retained before the old record is released, so setting the same record again cannot destroy
    // it in between.
    record->retain();
    MM_SAFE_RELEASE(m_pRecord);
    m_pRecord = record;
    if (m_members.m_pInfo) m_members.m_pInfo->setTitle(record->m_name.c_str(), true);
    setBtnLabelByType(record->friendType);
}

// The captions must match what FriendPanel::callbackFromChild does with the same numbers. For a
// followed player 1 shows his team and 2 asks about the unfollow. An unknown kind leaves the
// captions as they are.
void FriendSubInfo::setBtnLabelByType(int friendType)
{
    const char* second = nullptr;
    const char* third = nullptr;
    switch (friendType) {
    case FRIEND_FOLLOWED: second = "阵容"; third = "取消关注"; break;
    case FRIEND_FAN: second = "关注"; third = "决斗"; break;
    case FRIEND_TREASURE_FOE:
    case FRIEND_DUEL_FOE: second = "关注"; third = "反击"; break;
    default: return;
    }
    m_members.setCaption(0, "留言");
    m_members.setCaption(1, second);
    m_members.setCaption(2, third);
}

void FriendSubInfo::callBackBtn(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int index = button->getTag();
    // The host may rebuild its lists meanwhile; the popup outlives its own removal here.
    retain();
    // The player as the friend lists hold him now: one who left them is
    // not acted on, and the popup says so as it closes.
    Person* me = PersonManager::shareManager()->getMe();
    // Looked up by kind and id, since the lists may have been fetched anew while the popup was
    // open. No player or no record gives null.
    FriendArena* listed = me && m_pRecord ? listedRecord<FriendArena>(me->getFriendByType(m_pRecord->friendType),
                                                                     m_pRecord->m_id, &FriendArena::m_id)
                                          : nullptr;
    // Only the actions 0 to 2 need a listed player; the closing button, 3, skips this and goes
    // straight to the removal.
    if (index < 3 && listed == nullptr) {
        marmot::MMLog("FriendSubInfo: player %s is no longer listed", m_pRecord ? m_pRecord->m_id.c_str() : "?");
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("PlayerGone"));
    }
    // Hands over the record found just now, not the one kept since the popup opened.
    if (index < 3 && m_pParentPanel && listed) m_pParentPanel->callbackFromChild(index, listed);
    removeFromParentAndCleanup(true);
    // Balances the retain above. The release waits for the pool, so the object stays valid until
    // this method and its caller have returned.
    autorelease();
}

void FriendSubInfo::onClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

FriendSubInfoLoader* FriendSubInfoLoader::loader()
{
    auto* made = new FriendSubInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* FriendSubInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return FriendSubInfo::create();
}
