/*
 * Offers a guide in a popup and, when accepted, runs it as a NewFunStep list. addNewGuide loads
 * the layout, whose nodes are bound by name and whose frame is dressed in onNodeLoaded, and then
 * hands the popup to the TipManager. toGuide closes the popup, returns to the home screen and
 * passes five steps to NewFunStep. From there doCallback is called on each tap and opens the
 * screen that the next step points at.
 */
#include "Classes/ui/guide/NewGuideFunPanel.h"

#include <cstring>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/guide/NewFunStep.h"
#include "Classes/ui/guide/NewFunSupport.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::MMPoint;

// ---- NewGuideFunPanel ----

NewGuideFunPanel::~NewGuideFunPanel()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(m_guideLabel);
}

NewGuideFunPanel* NewGuideFunPanel::create()
{
    auto* popup = new NewGuideFunPanel();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool NewGuideFunPanel::init() { return TipLayer::init(); }

void NewGuideFunPanel::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // The frame has to follow each change so that it stays just under the popup's own priority.
    newfun::setFramePriority(m_pInfo, priority);
}

bool NewGuideFunPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    if (std::strcmp(name, "m_pInfo") == 0) bindLayoutMember(m_pInfo, node, name);
    else if (std::strcmp(name, "m_guideLabel") == 0) bindLayoutMember(m_guideLabel, node, name);
    else return false;
    return true;
}

// Both resolvers return null because the buttons are wired in onNodeLoaded through the frame's
// setBtnCallBack.
marmot::extension::SEL_CCControlHandler NewGuideFunPanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                        const char*)
{
    return nullptr;
}

marmot::SEL_MenuHandler NewGuideFunPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void NewGuideFunPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The frame is bound by onAssignCCBMemberVariable; without it there are no buttons to set up,
    // so the rest is skipped.
    if (m_pInfo == nullptr) {
        marmot::MMLog("NewGuideFunPanel: the layout has no frame");
        return;
    }
    m_pInfo->setInfoUIType(3);
    m_pInfo->setInfoBtnType(2);
    m_pInfo->setTitle("新手引导", true);
    m_pInfo->setSubTitle("", false);
    // With the close button hidden, the offer is answered by the left or the right button.
    if (marmot::MMNode* close = m_pInfo->getBtnByType(CommonInfo_BtnClose)) close->setVisible(false);
    m_pInfo->setLabelString(CommonInfo_BtnLeft, "前往");
    m_pInfo->setLabelString(CommonInfo_BtnRight, "跳过");
    m_pInfo->setBtnCallBack(CommonInfo_BtnLeft, this, static_cast<CommonInfo::Callback>(&NewGuideFunPanel::toGuide));
    m_pInfo->setBtnCallBack(CommonInfo_BtnRight, this,
                            static_cast<CommonInfo::Callback>(&NewGuideFunPanel::closeGuide));
    m_pInfo->showDownBg(true);
}

// The cast gives null both when loading fails and when the root node is of another class, so
// either case ends in the log line. The guide number and text are set after loading because
// onNodeLoaded runs before the number is known.
NewGuideFunPanel* NewGuideFunPanel::addNewGuide(int guideType)
{
    auto* popup = dynamic_cast<NewGuideFunPanel*>(UIHelper::getCCBLayer(
        "mmb/", "NewGuidePanel", NewGuideFunPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("NewGuideFunPanel: the layout NewGuidePanel cannot be read");
        return nullptr;
    }
    popup->m_nGuideType = guideType;
    if (popup->m_guideLabel != nullptr) {
        popup->m_guideLabel->setString(guideType == kLevelAwardGuide ? "有新的等级礼包可以领取哦！更有VIP相送，快去看看吧！"
                                                                     : "新功能引导");
    }
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
    return popup;
}

void NewGuideFunPanel::toGuide(marmot::MMObject*)
{
    // Copied first, because removing the popup may destroy it and its members with it.
    const int guideType = m_nGuideType;
    removeFromParentAndCleanup(true);
    if (guideType != kLevelAwardGuide) return;
    // Clears the remaining popups and goes to the home screen, where the first step starts.
    Singleton<TipManager>::getInstance()->removeAllTips();
    newfun::changePanel(PanelType_Interface, false);
    NewFunStep* step = NewFunStep::startInRunningScene();
    if (step == nullptr) return;
    // The window offset moves buttons at the bottom up and those at the top down. For step 0,
    // NewFunStep adds 480 to the y of -434 + off and subtracts off again, so its hole lies at
    // (413, 46) whatever the offset.
    const float off = AutoLayer::shared()->getGlobalOffset();
    const char* const texts[] = {"0", "0", "0", "0", "让新的小伙伴上阵，打造最强阵容吧"};
    const MMPoint buttons[] = {MMPoint(93, -434 + off), MMPoint(228, 196 - off), MMPoint(0, -225),
                               MMPoint(-185, -434 + off), MMPoint(36, 376 - off)};
    // Each hand is 150 from its button: above it with rotation 0 (-434 to -284), or below it with
    // rotation 180 (196 to 46). Changing one of these arrays means changing the others at the same
    // index.
    const MMPoint hands[] = {MMPoint(93, -284 + off), MMPoint(228, 46 - off), MMPoint(0, -375),
                             MMPoint(-185, -284 + off), MMPoint(36, 226 - off)};
    const MMPoint talks[] = {MMPoint(-300, -440), MMPoint(-300, -440), MMPoint(-300, -440), MMPoint(-300, -440),
                             MMPoint(-300, -440)};
    const float scales[] = {1, 1, 1, 1, 1};
    const int rotations[] = {0, 180, 180, 0, 180};
    const float holeScales[] = {1, 1, 1, 1, 1};
    // The callback is a static function, so it needs no popup, which may be gone by the first tap.
    // The count of 5 must match the length of every array above.
    step->showGuideStepConsume(guideType, &NewGuideFunPanel::doCallback, 5, texts, buttons, hands, talks, scales,
                               rotations, holeScales);
}

void NewGuideFunPanel::closeGuide(marmot::MMObject*) { removeFromParentAndCleanup(true); }

// Does the work of the step just tapped, which sets the scene for the next one. Step 4 falls to
// the default: nothing is left to open, and NewFunStep removes itself after that tap.
void NewGuideFunPanel::doCallback(int guideType, int step)
{
    if (guideType != kLevelAwardGuide) return;
    switch (step) {
    case 0:
        // The sub-index is set before the panel change so that it is in place when the panel
        // opens.
        GameInfo::getInstance()->setAdventrueSubIndex(20);
        newfun::changePanel(PanelType_Adventrue, false);
        break;
    case 1: GameManager::shareManager()->sendMessage("TakeLevelAchievementAward 0", false); break;
    case 2:
        // Popups and message boxes are cleared before the return to the home screen, so that they
        // do not stay over it.
        Singleton<TipManager>::getInstance()->removeAllTips();
        Singleton<MessageBoxManager>::getInstance()->removeMsg();
        newfun::changePanel(PanelType_Interface, false);
        break;
    case 3: newfun::changePanel(PanelType_RenWu, false); break;
    default: break;
    }
}

NewGuideFunPanelLoader* NewGuideFunPanelLoader::loader()
{
    auto* loader = new NewGuideFunPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* NewGuideFunPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return NewGuideFunPanel::create();
}
