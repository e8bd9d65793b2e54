/*
 * Lets the user bet on one bracket player. The caller hands over the player, tier and texts
 * through setUIData after the layout is loaded; onEnter then places the blocks for the screen and
 * starts listening for the bet's reply. A tap on a bet button goes through onSupport to the
 * server, and the answer comes back to onXiazhuMsg while the popup stays open. Closing runs
 * onExit, which asks for a fresh status. The copied m_other and m_levelIdx supply the arguments of
 * what is sent.
 */
#include "Classes/ui/xianwang/xianwangSupport.h"

#include <cinttypes>
#include <cstdio>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/xianwang/MMXianWangOther.h"
#include "Classes/ui/xianwang/XianwangWidgets.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

// Drops the references held through the bound members; a member the layout lacked is null and is
// skipped.
xianwangSupport::~xianwangSupport()
{
    MM_SAFE_RELEASE(playerNode);
    MM_SAFE_RELEASE(ruleNode);
    MM_SAFE_RELEASE(supportNode);
    MM_SAFE_RELEASE(menuNode);
    MM_SAFE_RELEASE(head);
    MM_SAFE_RELEASE(node);
    MM_SAFE_RELEASE(m_Msg1);
    MM_SAFE_RELEASE(m_Msg2);
    MM_SAFE_RELEASE(m_Msg3);
    MM_SAFE_RELEASE(jmSprite);
}

xianwangSupport* xianwangSupport::create()
{
    auto* popup = new xianwangSupport();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool xianwangSupport::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

// Does the placing that depends on screen height, since onNodeLoaded is left empty. It runs on
// each entry and computes from the screen size alone, so repeating it does not shift the blocks.
void xianwangSupport::onEnter()
{
    TipLayer::onEnter();
    const marmot::MMSize visible = marmot::MMDirector::sharedDirector()->getVisibleSize();
    if (jmSprite) jmSprite->setContentSize(visible);
    // Height 1136 gives 716 for the player block, 676 for the rules and 656 for the bet buttons.
    const int a = static_cast<int>(visible.height - 420);
    if (playerNode) playerNode->setPositionY(static_cast<float>(a));
    if (ruleNode) ruleNode->setPositionY(static_cast<float>(a - 40));
    if (supportNode) supportNode->setPositionY(static_cast<float>(a - 60));
    // Set here because the layout's controls are children by now; init runs before they exist.
    TipLayer::setTipTouchPriority(this, getTouchPriority() - 1);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(xianwangSupport::onXiazhuMsg), "XianWangXiaZhu", nullptr);
}

void xianwangSupport::onExit()
{
    // Whatever was bet, the bracket redraws from a fresh status of this tier.
    char command[40];
    std::snprintf(command, sizeof command, "XianWangStatus %d", m_levelIdx);
    GameManager::shareManager()->sendMessage(command, false);
    // Undoes the registration made in onEnter, so each stay on stage has exactly one.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "XianWangXiaZhu");
    TipLayer::onExit();
}

void xianwangSupport::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    TipLayer::setTipTouchPriority(this, priority - 1);
}

// The parameter hides the member `node`, hence `this->node`. Layout names and members differ for
// the texts: "ttfMsg1" to "ttfMsg3" go to m_Msg1 to m_Msg3.
bool xianwangSupport::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "playerNode") bindLayoutMember(playerNode, node, name);
    else if (member == "ruleNode") bindLayoutMember(ruleNode, node, name);
    else if (member == "supportNode") bindLayoutMember(supportNode, node, name);
    else if (member == "menuNode") bindLayoutMember(menuNode, node, name);
    else if (member == "head") bindLayoutMember(head, node, name);
    else if (member == "node") bindLayoutMember(this->node, node, name);
    else if (member == "jmSprite") bindLayoutMember(jmSprite, node, name);
    else if (member == "ttfMsg1") bindLayoutMember(m_Msg1, node, name);
    else if (member == "ttfMsg2") bindLayoutMember(m_Msg2, node, name);
    else if (member == "ttfMsg3") bindLayoutMember(m_Msg3, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler xianwangSupport::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onSupport") return menu_selector(xianwangSupport::onSupport);
    if (selector == "callBackBtn") return menu_selector(xianwangSupport::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwangSupport::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                      const char*)
{
    return nullptr;
}

void xianwangSupport::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// Call it after the layout is loaded, as it writes straight into the bound labels. The player is
// copied, so the popup does not depend on `object` afterwards.
void xianwangSupport::setUIData(marmot::MMObject* object, int levelIdx, std::string remake)
{
    auto* holder = dynamic_cast<MMXianWangOther*>(object);
    // An object of another type keeps the player held before, while tier and texts are still
    // updated.
    if (holder) m_other = holder->m_other;
    m_levelIdx = levelIdx;
    if (head) xianwangShowHead(head, m_other);
    if (playerNode) {
        xianwangSetLabel(playerNode->getChildByTag(2), std::to_string(m_other.others().battlepower()));
        xianwangSetLabel(playerNode->getChildByTag(6), m_other.others().name());
        xianwangSetLabel(playerNode->getChildByTag(4), m_other.servername());
    }
    // Splits at the first and the last '#': "a#b#c" gives a, b and c. With more separators the
    // inner ones stay in the middle text, so "a#b#c#d" gives a, "b#c" and d.
    const size_t first = remake.find('#');
    const size_t last = remake.rfind('#');
    // Without a separator the whole text goes to all three labels.
    if (first == std::string::npos) {
        if (m_Msg1) m_Msg1->setString(remake.c_str());
        if (m_Msg2) m_Msg2->setString(remake.c_str());
        if (m_Msg3) m_Msg3->setString(remake.c_str());
        return;
    }
    if (m_Msg1) m_Msg1->setString(remake.substr(0, first).c_str());
    // With a single '#', the second and third labels both get what follows it: "a#b" gives a, b
    // and b. A '#' at the very end is fine, as substr at the string's length returns an empty
    // string.
    const std::string middle = first == last ? remake.substr(first + 1) : remake.substr(first + 1, last - first - 1);
    if (m_Msg2) m_Msg2->setString(middle.c_str());
    if (m_Msg3) m_Msg3->setString(remake.substr(last + 1).c_str());
}

// The button's tag is the choice; a sender that is no node, or a negative tag, counts as choice 0.
void xianwangSupport::onSupport(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    int choice = button ? button->getTag() : 0;
    if (choice < 0) choice = 0;
    char command[80];
    // The cast makes the id match PRId64 whatever integer type the message declares. The longest
    // possible command is about 50 characters, well within the buffer.
    std::snprintf(command, sizeof command, "XiaZhu %d %" PRId64 " %d", m_levelIdx,
                  static_cast<int64_t>(m_other.others().id()), choice);
    GameManager::shareManager()->sendMessage(command, false);
}

void xianwangSupport::onXiazhuMsg(marmot::MMObject* object)
{
    Vx::Protocol::XianWangXiaZhu reply;
    // An unreadable reply shows nothing, since it tells neither success nor refusal.
    if (!replybody::parseBytes(object, reply, "xianwangSupport::onXiazhuMsg")) return;
    // A refused bet would otherwise pass unseen; an accepted one needs no word.
    if (!reply.success()) Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("XianWang_BetRefused"));
}

// Removal triggers onExit and with it the status request, so closing needs no call of its own for
// that.
void xianwangSupport::callBackBtn(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

xianwangSupportLoader* xianwangSupportLoader::loader()
{
    auto* made = new xianwangSupportLoader();
    made->autorelease();
    return made;
}

// Null when init fails, as create() returns it.
marmot::MMNode* xianwangSupportLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwangSupport::create();
}
