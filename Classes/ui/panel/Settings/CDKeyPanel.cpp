/*
 * Runs the gift-code popup: it takes a typed code, sends it to the server and reacts to the reply.
 * onNodeLoaded wires the frame's buttons and creates the edit field, which getField later finds by
 * tag. onDuihuanClick sorts out empty texts and local switch commands before sending. The reply
 * comes back as a notification, observed only between onEnter and onExit, and dealCallBack turns
 * it into a toast, closing the popup on success.
 */
#include "Classes/ui/panel/Settings/CDKeyPanel.h"

#include <cstdlib>
#include <string>

#include "Classes/framework/utils/EditTool.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot//MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

// parseDebugCommand skips this marker with a literal 6, its length, so a marker of another length
// needs that number changed too.
const char* const CDKeyPanel::kDebugMarker = "qzvtk:";

namespace {

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

}  // namespace

CDKeyPanel::~CDKeyPanel()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(cdkeyNode);
}

CDKeyPanel* CDKeyPanel::create()
{
    auto* popup = new CDKeyPanel();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool CDKeyPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (n == "cdkeyNode") bindLayoutMember(cdkeyNode, node, name);
    else return false;
    return true;
}

// Resolves no names: both buttons get their handlers from setLeftRightQuestion in onNodeLoaded.
marmot::SEL_MenuHandler CDKeyPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler CDKeyPanel::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                 const char* name)
{
    return nullptr;
}

// Needs the layout members to be bound already, as it reads both of them.
void CDKeyPanel::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pInfo) {
        m_pInfo->setLeftRightQuestion("兑换奖励", this, "关闭", menu_selector(CDKeyPanel::onCloseClick), "兑换",
                                      menu_selector(CDKeyPanel::onDuihuanClick));
    }
    marmot::MMPoint at;
    // The node's position is relative to its own parent while the field becomes a child of the
    // popup, so the point goes through world space. Without cdkeyNode the field gets the default
    // point.
    if (cdkeyNode) at = convertToNodeSpace(cdkeyNode->getParent()->convertToWorldSpace(cdkeyNode->getPosition()));
    if (marmot::extension::MMEditBox* field = EditTool::createPopupEditbox("点击输入礼品码", at)) {
        addChild(field, 0, kFieldTag);
    }
}

// Null when the field could not be created, so callers check the result.
marmot::extension::MMEditBox* CDKeyPanel::getField()
{
    return dynamic_cast<marmot::extension::MMEditBox*>(getChildByTag(kFieldTag));
}

void CDKeyPanel::onEnter()
{
    marmot::MMLayer::onEnter();
    // The field gets a lower number than the frame, the same order that setTipLayerTouchPriority
    // keeps.
    if (marmot::extension::MMEditBox* field = getField()) field->setTouchPriority(-2150);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(-2148, false);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CDKeyPanel::dealCallBack), "UseActivationCode", nullptr);
}

void CDKeyPanel::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UseActivationCode");
}

// Claims each touch offered to it, wherever it lands.
bool CDKeyPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return true;
}

// Keeps the three priorities in step: with p = -2200 the popup gets -2200, the frame -2201 and the
// field -2202.
void CDKeyPanel::setTipLayerTouchPriority(int p)
{
    setTouchPriority(p);
    if (marmot::extension::MMEditBox* field = getField()) field->setTouchPriority(p - 2);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(p - 1, false);
}

void CDKeyPanel::destroy()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CDKeyPanel::onCloseClick(marmot::MMObject* sender)
{
    // Everything after the removal works on this popup, so it is kept alive
    // until the handler is done.
    retain();
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
    destroy();
    release();
}

// The marker may stand anywhere in the text. Marker plus "fight 1" is 13 characters: the word is
// the 13 - 2 - 6 = 5 from index 6, "fight", and the value is 1. The character before the last is
// dropped unread, and only one digit counts: "fight 12" gives the word "fight " with its space,
// and 2. When too little follows the marker, the result is still true, with an empty word and 0.
bool CDKeyPanel::parseDebugCommand(const std::string& text, std::string& word, int& value)
{
    word.clear();
    value = 0;
    const size_t i = text.find(kDebugMarker);
    if (i == std::string::npos) return false;
    const size_t start = i + 6;
    // The sizes are unsigned, so the length is checked before 2 is taken from it.
    if (text.size() >= 2 && start < text.size() - 2) {
        word = text.substr(start, text.size() - 2 - start);
        value = std::atoi(text.substr(text.size() - 1).c_str());
    }
    return true;
}

// Handles the text in a fixed order: empty is refused with a toast, a marked text stays local, and
// anything else is sent as a code.
void CDKeyPanel::onDuihuanClick(marmot::MMObject* sender)
{
    marmot::extension::MMEditBox* field = getField();
    const char* raw = field ? field->getText() : nullptr;
    const std::string text = raw ? raw : "";
    if (text.empty()) return toast("输入不能为空");
    std::string word;
    int value = 0;
    if (parseDebugCommand(text, word, value)) {
#ifdef MARMOT_GIFT_CODE_SWITCHES
        // The toast shows the character as typed, while the switch follows its number; a last
        // character that is no digit reads as 0 and turns the switch off.
        const std::string last = text.substr(text.size() - 1);
        if (word == "fight") {
            GameInfo::getInstance()->setGMFightOpen(value != 0);
            toast(("战斗跳过开关：" + last).c_str());
        } else if (word == "temple") {
            GameInfo::getInstance()->setGMTemple(value != 0);
            toast(("神殿跳过开关：" + last).c_str());
        }
#endif
        // Stands outside the conditional block, so a marked text is not sent to the server in
        // builds without the switches either.
        return;
    }
    GameManager::shareManager()->sendMessage("UseActivationCode " + text, false);
}

// Checks that a result is present before reading it, because an absent one would read as 0 and
// pass for a success.
void CDKeyPanel::dealCallBack(marmot::MMObject* object)
{
    // A body that does not parse is no answer: the popup stays open with the
    // code as typed.
    Vx::Protocol::UseActivationCode reply;
    if (!replybody::parseBytes(object, reply, "CDKeyPanel::dealCallBack")) return;
    if (!reply.has_result()) {
        // Its default, 0, is success: a result a newer server added is no
        // success, so the popup stays as it is.
        if (replybody::outsideEnumeration(reply, Vx::Protocol::UseActivationCode::kResultFieldNumber)) {
            marmot::MMLog("CDKeyPanel::dealCallBack: a result this client does not know; nothing said");
            return;
        }
        replybody::refuse("CDKeyPanel::dealCallBack", "no result");
        return;
    }
    switch (reply.result()) {
    case 0:
        toast("兑换成功");
        UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
        // Comes last because closing may free the popup, so no member may be used after it. The
        // handler ignores its sender, which is why null will do.
        onCloseClick(nullptr);
        break;
    // Results 1 to 4 only show a toast; the popup stays open so that the player can correct the
    // code.
    case 1: toast("请您输入正确的礼品码"); break;
    case 2: toast("礼品码不存在"); break;
    case 3: toast("此礼品码已经被使用"); break;
    case 4: toast("此类型的礼品码仅可使用一次"); break;
    default: break;
    }
}

CDKeyPanelLoader* CDKeyPanelLoader::loader()
{
    auto* loader = new CDKeyPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* CDKeyPanelLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return CDKeyPanel::create();
}
