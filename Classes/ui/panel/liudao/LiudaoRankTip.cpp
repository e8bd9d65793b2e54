/*
 * Offers actions on one player picked from the ranking, working from the record the row passes in.
 * The expected order is load, setData, then entering the scene: onNodeLoaded prepares the parts of
 * the frame that are the same for everybody, and onEnter adds the player's name. The record is
 * held until it is replaced or the popup is destroyed, so a reload of the ranking meanwhile cannot
 * free it.
 */
#include "Classes/ui/panel/liudao/LiudaoRankTip.h"

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/LiudaoArena.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"

LiudaoRankTip::~LiudaoRankTip()
{
    MM_SAFE_RELEASE(m_commonInfo);
    MM_SAFE_RELEASE(m_menu);
    // Balances the reference taken in setData; the row holds its own, so either can go first.
    MM_SAFE_RELEASE(m_data);
}

LiudaoRankTip* LiudaoRankTip::create()
{
    auto* popup = new LiudaoRankTip();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool LiudaoRankTip::init()
{
    return TipLayer::init();
}

void LiudaoRankTip::onEnter()
{
    TipLayer::onEnter();
    // The title waits until here because no record is set yet when onNodeLoaded runs. A record
    // given after entry does not change the title until the popup enters again.
    if (m_commonInfo && m_data) m_commonInfo->setTitle(m_data->m_name.c_str(), true);
}

void LiudaoRankTip::onExit()
{
    TipLayer::onExit();
}

void LiudaoRankTip::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_commonInfo) m_commonInfo->setTipLayerTouchPriority(priority, false);
    // The menu sits outside the frame, so it needs the new priority separately.
    if (m_menu) m_menu->setTouchPriority(priority);
}

void LiudaoRankTip::setData(LiudaoArena* data)
{
    // The same record again needs no exchange of references.
    if (data == m_data) return;
    keepRecord(m_data, data);
}

bool LiudaoRankTip::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "commonInfo") bindLayoutMember(m_commonInfo, node, name);
    else if (member == "menu") bindLayoutMember(m_menu, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler LiudaoRankTip::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // Only the two menu actions are resolved here; the close buttons belong to the frame and get
    // their callbacks in onNodeLoaded.
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onAsk") return menu_selector(LiudaoRankTip::onAsk);
    if (selector == "onInfo") return menu_selector(LiudaoRankTip::onInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoRankTip::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void LiudaoRankTip::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Everything below configures the frame, so a layout without one has nothing to prepare.
    if (m_commonInfo == nullptr) return;
    m_commonInfo->setInfoUIType(3);
    m_commonInfo->setInfoBtnType(1);
    m_commonInfo->setSubTitle("", false);
    m_commonInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&LiudaoRankTip::onClose));
    // The middle button, labelled "关闭", and the corner button share one handler, so both ways of
    // closing behave the same.
    m_commonInfo->setMiddleBtnCallBack(this, static_cast<CommonInfo::Callback>(&LiudaoRankTip::onClose));
    m_commonInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
    if (auto* closeBtn = m_commonInfo->getBtnByType(CommonInfo_BtnClose)) closeBtn->setScale(0.85f);
}

void LiudaoRankTip::onAsk(marmot::MMObject*)
{
    // Posted without an object, so observers get only the name. The popup does not close itself
    // here.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("MailResponse");
}

void LiudaoRankTip::onInfo(marmot::MMObject*)
{
    // For a record with id "42" this sends "ViewTeam 42"; without a record nothing is sent.
    if (m_data) GameManager::shareManager()->sendMessage("ViewTeam " + m_data->m_id, false);
}

void LiudaoRankTip::onClose(marmot::MMObject*)
{
    // Taking the popup off its parent may destroy it and release the record, so this has to stay
    // the last step.
    removeFromParentAndCleanup(true);
}

LiudaoRankTipLoader* LiudaoRankTipLoader::loader()
{
    auto* made = new LiudaoRankTipLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* LiudaoRankTipLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LiudaoRankTip::create();
}
