/*
 * Lets the player choose how many spirit stones of one type to release and hands the chosen count
 * to the release screen. Once the layout has bound the labels and onNodeLoaded has set up the
 * frame, setData takes the stone record and sets both the current count and its upper bound. The
 * step buttons move the count within that range and redraw it with its merit. Confirming sends
 * through the parent panel, so the picker has to be a direct child of that panel for a release to
 * go out.
 */
#include "Classes/ui/panel/xianyou/SalvationCountInfo.h"

#include <algorithm>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

typedef CommonInfo::Callback Callback;

SalvationCountInfo::~SalvationCountInfo()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_lCotent);
    MM_SAFE_RELEASE(m_lTotalCount);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_lCurrentCount);
    MM_SAFE_RELEASE(m_lGongdeValue);
    marmot::MMLog("SalvationCountInfo进入析构");
    MM_SAFE_RELEASE(m_pStone);
}

SalvationCountInfo* SalvationCountInfo::create()
{
    auto* picker = new SalvationCountInfo();
    if (!picker->init()) {
        // Not yet autoreleased at this point, so a failed object is deleted directly.
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

bool SalvationCountInfo::init()
{
    if (!CommonLayer::init()) return false;
    setTouchEnabled(true);
    m_current = 0;
    m_maximum = 0;
    return true;
}

bool SalvationCountInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void SalvationCountInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void SalvationCountInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void SalvationCountInfo::registerWithTouchDispatcher()
{
    // The last argument makes a claimed touch stop here. As mmTouchBegan claims each one, whatever
    // listens at a higher number gets no touches while the picker is open.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -1024, true);
}

bool SalvationCountInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // False tells the caller that the name was not taken here; this covers other targets and null
    // names as well as names outside the list below.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (member == "m_lCotent") bindLayoutMember(m_lCotent, node, name);
    else if (member == "m_lTotalCount") bindLayoutMember(m_lTotalCount, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_lCurrentCount") bindLayoutMember(m_lCurrentCount, node, name);
    else if (member == "m_lGongdeValue") bindLayoutMember(m_lGongdeValue, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler SalvationCountInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                           const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(SalvationCountInfo::callBackBtn);
    return nullptr;
}

void SalvationCountInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Lower numbers are served first. The layer itself takes touches at -1024, so the step buttons
    // need a number below that to receive their taps.
    if (m_pMenu) m_pMenu->setTouchPriority(-10001);
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(3);
    m_pInfo->setInfoBtnType(2);
    m_pInfo->setTitle("分解灵魂石", true);
    m_pInfo->setSubTitle("", false);
    m_pInfo->setLeftBtnCallBack(this, static_cast<Callback>(&SalvationCountInfo::callBackLeftBtn));
    // The close button shares the cancel handler, so both leave without sending.
    m_pInfo->setCloseBtnCallBack(this, static_cast<Callback>(&SalvationCountInfo::callBackLeftBtn));
    m_pInfo->setRightBtnCallBack(this, static_cast<Callback>(&SalvationCountInfo::callBackRightBtn));
    m_pInfo->showDownBg(true);
    m_pInfo->setLabelString(CommonInfo_BtnLeft, "取消");
    m_pInfo->setLabelString(CommonInfo_BtnRight, "确定");
}

void SalvationCountInfo::setData(const std::string& companionTypeId)
{
    Person* me = companionviews::player("SalvationCountInfo");
    // A missing player and an unknown type both arrive here as null, and the check below handles
    // them alike.
    keepRecord(m_pStone, me ? me->getSoulNPCByID(companionTypeId) : nullptr);
    if (m_pStone == nullptr) {
        marmot::MMLog("SalvationCountInfo: no spirit stones of type %s", companionTypeId.c_str());
        // Counts and labels stay as they were; a later confirm sends nothing, because it also asks
        // for m_pStone.
        return;
    }
    // The upper bound is read once here. If the player's stones change while the picker is open,
    // the range follows only after another setData.
    m_current = m_maximum = strtoi(m_pStone->count);
    if (m_lTotalCount) m_lTotalCount->setString(UIHelper::shownFigure(m_pStone->count).c_str());
    setContent(m_pStone->name);
    setCount(m_current);
}

void SalvationCountInfo::setContent(const std::string& name)
{
    if (m_lCotent) m_lCotent->setString(("确定分解“" + name + "”的灵魂石吗？").c_str());
}

// Draws a count without storing it. Callers update m_current themselves, and callBackRightBtn
// sends m_current, not the figure shown.
void SalvationCountInfo::setCount(int count)
{
    if (m_lCurrentCount) m_lCurrentCount->setString(UIHelper::shownFigure(std::to_string(count)).c_str());
    // Widened before multiplying: 100000 stones at 50000 merit give 5000000000, which does not fit
    // in an int.
    const long long merit = m_pStone ? static_cast<long long>(count) * strtoi(m_pStone->spiritMeritNum) : 0;
    if (m_lGongdeValue) m_lGongdeValue->setString(UIHelper::shownFigure(std::to_string(merit)).c_str());
}

void SalvationCountInfo::callBackBtn(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    switch (button->getTag()) {
    // Steps stop at the bounds instead of being refused: with 37 held, +10 from 30 gives 37, and
    // -10 from 7 gives 0.
    case 0: m_current = std::min(m_current + 1, m_maximum); break;
    case 1: m_current = std::min(m_current + 10, m_maximum); break;
    case 2: m_current = std::max(m_current - 1, 0); break;
    case 3: m_current = std::max(m_current - 10, 0); break;
    default: break;
    }
    setCount(m_current);
}

void SalvationCountInfo::callBackRightBtn(marmot::MMObject*)
{
    auto* panel = dynamic_cast<XianyouSalvationPanel*>(getParent());
    // With a count of 0, no record or another kind of parent, nothing is sent and the picker just
    // closes.
    if (m_current > 0 && m_pStone && panel) {
        // A release already in flight keeps the picker open: the tap is ignored.
        if (panel->isReleaseInFlight()) return;
        panel->saveScrollViewData();
        // For a stone with instance id 812 and a count of 15 the command reads "ReleaseSoul
        // 812:1:15".
        panel->sendRelease("ReleaseSoul " + m_pStone->instanceId + ":1:" + std::to_string(m_current));
    }
    // This can drop the last reference to the picker, so no member may be touched after it.
    removeFromParentAndCleanup(true);
}

void SalvationCountInfo::callBackLeftBtn(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

SalvationCountInfoLoader* SalvationCountInfoLoader::loader()
{
    auto* loader = new SalvationCountInfoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* SalvationCountInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return SalvationCountInfo::create();
}
