/*
 * Runs the player popup from layout loading to the button tap that ends it. The layout reader
 * hands each named node to the member set, then onNodeLoaded wires the frame's close button and
 * trims the buttons. The owner then supplies the panel and the line, which setData needs after
 * loading because it writes into the bound title and captions. A button tap passes its tag and the
 * stored line to the panel and takes the popup down, while the close button takes it down without
 * a report.
 */
#include "Classes/ui/panel/chat/ChatSubInfo.h"

#include <cstring>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/ui/panel/chat/ChatCell.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

ChatSubInfo::~ChatSubInfo()
{
    MM_SAFE_RELEASE(m_pRecord);
}

ChatSubInfo* ChatSubInfo::create()
{
    auto* popup = new ChatSubInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ChatSubInfo::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

// The plain layer's entry: the popup base's own priority set-up does not run.
void ChatSubInfo::onEnter()
{
    marmot::MMLayer::onEnter();
}

void ChatSubInfo::onExit()
{
    marmot::MMLayer::onExit();
}

void ChatSubInfo::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -512, true);
}

// Claims every touch wherever it lands, so the swallowing registration keeps it from handlers
// further down.
bool ChatSubInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void ChatSubInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}

void ChatSubInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void ChatSubInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // The frame passes one less to its own menu, so a priority of -600 gives -601 to the frame and
    // -602 to both menus.
    if (m_members.m_pInfo) m_members.m_pInfo->setTipLayerTouchPriority(priority - 1, false);
    if (m_members.m_pMenu) m_members.m_pMenu->setTouchPriority(priority - 2);
}

bool ChatSubInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    return m_members.bind(name, node);
}

marmot::SEL_MenuHandler ChatSubInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(ChatSubInfo::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler ChatSubInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void ChatSubInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    m_members.complete("ChatSubInfo");
    m_members.prepareFrame();
    if (m_members.m_pInfo)
        m_members.m_pInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&ChatSubInfo::onClose));
    // A chat line offers three actions: the fourth button goes.
    m_members.dropButton(3);
    // These captions hold until setData runs, which rewrites only the third.
    m_members.setCaption(0, "留言");
    m_members.setCaption(1, "阵容");
    m_members.setCaption(2, "取消关注");
}

void ChatSubInfo::setData(marmot::MMObject* object)
{
    auto* line = dynamic_cast<Speaks*>(object);
    if (line == nullptr) {
        marmot::MMLog("friendSubinfo setdata 参数不匹配!");
        return;
    }
    // Retained before the old line is released, so setting the same line again cannot destroy it
    // in between.
    line->retain();
    MM_SAFE_RELEASE(m_pRecord);
    m_pRecord = line;
    if (m_members.m_pInfo) m_members.m_pInfo->setTitle(ChatCell::speakerShownName(*line).c_str(), true);
    m_members.setCaption(2, line->isFriend ? "取消关注" : "关注");
}

void ChatSubInfo::callBackBtn(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int index = button->getTag();
    // Removal may drop the last outside reference while this method still runs. The extra one
    // keeps the popup alive, and the closing autorelease returns it later.
    retain();
    // Without a panel the tap still closes the popup.
    if (index < 3 && m_pParentPanel) m_pParentPanel->callbackFromSubUI(index, m_pRecord);
    removeFromParentAndCleanup(true);
    autorelease();
}

void ChatSubInfo::onClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

ChatSubInfoLoader* ChatSubInfoLoader::loader()
{
    auto* made = new ChatSubInfoLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* ChatSubInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ChatSubInfo::create();
}
