/*
 * Sets up the rules popup, which starts in the debate's form and can be switched to a plain text
 * form. The layout reader binds the frame, the drawn rules and the text label, and onNodeLoaded
 * then titles the frame and wires its buttons to callBackExit. A caller that wants the other form
 * calls setRuleType(1) and setRuleInfo after loading, since both work on bound members.
 */
#include "Classes/ui/panel/lilan/NewPVP/PVPRuleInfo.h"

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"

PVPRuleInfo::~PVPRuleInfo()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_lundaoNode);
    MM_SAFE_RELEASE(m_normalttf);
}

PVPRuleInfo* PVPRuleInfo::create()
{
    auto* popup = new PVPRuleInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PVPRuleInfo::init()
{
    setTouchEnabled(true);
    return true;
}

void PVPRuleInfo::onEnter()
{
    // The frame is the modal part; the popup itself swallows nothing.
    marmot::MMLayer::onEnter();
}

void PVPRuleInfo::onExit()
{
    marmot::MMLayer::onExit();
}

void PVPRuleInfo::setTipLayerTouchPriority(int priority)
{
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority, false);
}

bool PVPRuleInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (member == "lundaonode") bindLayoutMember(m_lundaoNode, node, name);
    else if (member == "normalttf") bindLayoutMember(m_normalttf, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler PVPRuleInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PVPRuleInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// The middle and close buttons share one handler, so both ways out behave the same. The text label
// is hidden last, leaving the drawn rules as the starting form.
void PVPRuleInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo) {
        m_pInfo->setInfoUIType(2);
        m_pInfo->setInfoBtnType(1);
        m_pInfo->setTitle("论道规则", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "确定");
        m_pInfo->setMiddleBtnCallBack(this, static_cast<CommonInfo::Callback>(&PVPRuleInfo::callBackExit));
        m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&PVPRuleInfo::callBackExit));
    }
    if (m_normalttf) m_normalttf->setVisible(false);
}

// Works one way: nothing here turns the popup back to the debate's form. Called before loading it
// would find null members and change nothing.
void PVPRuleInfo::setRuleType(int kind)
{
    if (kind != 1) return;
    if (m_pInfo) m_pInfo->setTitle("争霸赛规则", true);
    if (m_normalttf) m_normalttf->setVisible(true);
    if (m_lundaoNode) m_lundaoNode->setVisible(false);
}

// Sets the text without showing it; the label stays hidden until setRuleType(1).
void PVPRuleInfo::setRuleInfo(std::string text)
{
    if (m_normalttf) m_normalttf->setString(text.c_str());
}

// Removal may drop the last reference and destroy the popup, so no member may be touched after
// this call.
void PVPRuleInfo::callBackExit(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

PVPRuleInfoLoader* PVPRuleInfoLoader::loader()
{
    auto* made = new PVPRuleInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* PVPRuleInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PVPRuleInfo::create();
}
