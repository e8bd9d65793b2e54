/*
 * Shows the believers and merit gained by a temple task inside a shared frame, and settles the
 * task's flags in GameInfo when it closes. The layout reader binds frame and labels, then
 * onNodeLoaded dresses the frame; showAddNumber has to come after that, since it skips labels that
 * are not bound. TempleAwardTwo builds on this class and reuses its binding, frame setup and
 * closing.
 */
#include "Classes/ui/panel/shenmiao/TempleAwardOne.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

TempleAwardOne::~TempleAwardOne()
{
    // The name is read from a field and not through a virtual call, so a TempleAwardTwo still logs
    // its own name here, although its derived part is already destroyed.
    marmot::MMLog("%s进入析构", popupName());
    // This drops only the cache's reference; a sprite still using the texture keeps it alive.
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/common/disable/bg_007.png");
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_believerLabel);
    MM_SAFE_RELEASE(m_meritLabel);
}

TempleAwardOne* TempleAwardOne::create()
{
    auto* popup = new TempleAwardOne();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TempleAwardOne::init()
{
    setTouchEnabled(true);
    marmot::MMLog("神殿创建%s", popupName());
    return true;
}

bool TempleAwardOne::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void TempleAwardOne::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void TempleAwardOne::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void TempleAwardOne::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
    // Naming TipLayer picks the base version and turns off virtual dispatch, so only the frame's
    // layer gets the new number.
    if (m_pInfo) m_pInfo->TipLayer::setTipLayerTouchPriority(priority - 1);
}

bool TempleAwardOne::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_pInfo") bindLayoutMember(m_pInfo, node, member);
    else if (key == "believerLabel") bindLayoutMember(m_believerLabel, node, member);
    else if (key == "meritLabel") bindLayoutMember(m_meritLabel, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TempleAwardOne::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "close") return menu_selector(TempleAwardOne::close);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleAwardOne::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TempleAwardOne::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(1);
    m_pInfo->setInfoBtnType(1);
    m_pInfo->setTitle("历练收获", true);
    m_pInfo->setSubTitle("", false);
    // Both buttons lead to close, so the flags are settled whichever one is tapped. The cast to
    // CommonInfo's callback type is valid because the target passed with it is this same object.
    m_pInfo->setMiddleBtnCallBack(this, static_cast<CommonInfo::Callback>(&TempleAwardOne::close));
    m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&TempleAwardOne::close));
    m_pInfo->setLabelString(CommonInfo_BtnMiddle, "确定");
    m_pInfo->showDownBg(true);
    m_pInfo->setInfoName(popupName());
}

void TempleAwardOne::showAddNumber(int believers, int merit)
{
    if (m_believerLabel) m_believerLabel->setString(UIHelper::shownFigure(std::to_string(believers)).c_str());
    if (m_meritLabel) m_meritLabel->setString(UIHelper::shownFigure(std::to_string(merit)).c_str());
}

void TempleAwardOne::close(marmot::MMObject*)
{
    GameInfo* info = GameInfo::getInstance();
    // Both flags must be set: a level-up with no action running posts nothing. The running flag
    // has to be read before the line below clears it.
    if (info->getIsTempleLvUp() && info->getTempleTaskActionRunning())
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateFightResult");
    // Cleared whether or not a notification went out; the level-up flag is left as it is.
    info->setTempleTaskActionRunning(false);
    // Kept last, because the popup may be destroyed inside this call.
    removeFromParentAndCleanup(true);
}

TempleAwardOneLoader* TempleAwardOneLoader::loader()
{
    auto* made = new TempleAwardOneLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* TempleAwardOneLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleAwardOne::create();
}
