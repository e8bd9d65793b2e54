/*
 * Implements a popup that lists the stored battles of one bracket battle and replays the one
 * chosen. setUIData copies the bracket battle and adds a row per stored battle. A row's play
 * button posts its index, which playBattle receives while the popup is on stage. It then
 * serialises that record again and posts it as "BattleResult", so a replay takes the same route as
 * a message carrying such a body.
 */
#include "Classes/ui/xianwang/xianwangConquerDoc.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/ui/xianwang/xianwangConquerCell.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

xianwangConquerDoc::~xianwangConquerDoc()
{
    MM_SAFE_RELEASE(node);
    MM_SAFE_RELEASE(closeMenu);
    MM_SAFE_RELEASE(jmSprite);
    MM_SAFE_RELEASE(tt);
    MM_SAFE_RELEASE(menuNode);
}

xianwangConquerDoc* xianwangConquerDoc::create()
{
    auto* popup = new xianwangConquerDoc();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool xianwangConquerDoc::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void xianwangConquerDoc::onEnter()
{
    TipLayer::onEnter();
    // The null last argument sets no filter on the posted object, which is needed because each tap
    // posts a new integer.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(xianwangConquerDoc::playBattle), "xianwang_playBattle", nullptr);
}

void xianwangConquerDoc::onExit()
{
    // Balances the registration in onEnter; without it the centre would keep a bare pointer to a
    // popup that may be gone.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TipLayer::onExit();
}

void xianwangConquerDoc::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // Uses one less than the given priority: a call with -128 passes -128 to the base and -129
    // here.
    TipLayer::setTipTouchPriority(this, priority - 1);
}

bool xianwangConquerDoc::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "closeMenu") bindLayoutMember(closeMenu, node, name);
    else if (member == "jmSprite") bindLayoutMember(jmSprite, node, name);
    else if (member == "tt") bindLayoutMember(tt, node, name);
    else if (member == "node") bindLayoutMember(this->node, node, name);
    else if (member == "menuNode") bindLayoutMember(menuNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler xianwangConquerDoc::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::string(name) == "callBackBtn") return menu_selector(xianwangConquerDoc::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwangConquerDoc::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void xianwangConquerDoc::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Positions depend on the window size, so they are set once the layout has loaded. In a 640 by
    // 960 window tt lands at (320, 925) and menuNode at (320, 200), while jmSprite is stretched
    // over the whole window.
    const marmot::MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();
    if (node) {
        node->setAnchorPoint(marmot::MMPoint(0, 0));
        node->setPosition(marmot::MMPoint(0, 0));
    }
    if (jmSprite) {
        jmSprite->setAnchorPoint(marmot::MMPoint(0, 0));
        jmSprite->setPosition(marmot::MMPoint(0, 0));
        jmSprite->setContentSize(win);
    }
    if (tt) tt->setPosition(marmot::MMPoint(win.width * 0.5f, win.height - 35));
    if (menuNode) menuNode->setPosition(marmot::MMPoint(win.width * 0.5f, 200));
}

void xianwangConquerDoc::setUIData(Vx::Protocol::XianWangStatus* status, int battle)
{
    m_battleIndex = battle;
    // A null status or an index outside the list adds no rows and leaves m_battle as it was,
    // although m_battleIndex has already changed.
    if (status == nullptr || battle < 0 || battle >= status->battles_size()) {
        marmot::MMLog("xianwangConquerDoc: no battle %d in the bracket", battle);
        return;
    }
    // A copy, because playBattle reads it on later taps, when the caller's status may no longer
    // exist.
    m_battle = status->battles(battle);
    const float h = marmot::MMDirector::sharedDirector()->getWinSize().height;
    for (int i = 0; i < m_battle.battle_size(); ++i) {
        auto* row = dynamic_cast<xianwangConquerCell*>(
            UIHelper::getCCBLayer("mmb/", "xianwangConquerCell", xianwangConquerCellLoader::loader(), nullptr));
        // A row that fails to load leaves a gap; the others keep their place and index, since both
        // come from i.
        if (row == nullptr) continue;
        row->setAnchorPoint(marmot::MMPoint(0, 0));
        // Rows go down in steps of 100: with a height of 960 they sit at y 760, 660 and 560.
        row->setPosition(marmot::MMPoint(40, h - 200 - 100 * i));
        row->setUIData(&m_battle, i);
        addChild(row);
    }
}

void xianwangConquerDoc::playBattle(marmot::MMObject* object)
{
    auto* index = dynamic_cast<marmot::MMInteger*>(object);
    if (index == nullptr) return;
    const int n = index->getValue();
    marmot::MMLog("playBattle %d", n);
    // The index arrives through a notification any code can post, so it is checked against this
    // popup's own list.
    if (n < 0 || n >= m_battle.battle_size()) return;
    // Set before the post, so the flag is already in place when the observers of "BattleResult"
    // run.
    if (BattleController* battles = GameManager::shareManager()->getBattleController()) battles->setFightRecord(true);
    const Vx::Protocol::BattleResult record = m_battle.battle(n);
    const size_t size = record.ByteSizeLong();
    // An empty record serialises to 0 bytes; the buffer still gets one byte while the length
    // passed on stays 0.
    char* body = new char[size > 0 ? size : 1];
    // The partial variant writes the record without requiring that all required fields are set.
    record.SerializePartialToArray(body, static_cast<int>(size));
    auto* msg = new Msg();
    msg->setBody(body, static_cast<int>(size));
    // Synchronous: the battle controller parses the body during the post.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("BattleResult", msg);
    // Drops the reference from new. No member is touched after the post, so an observer may close
    // the popup meanwhile.
    msg->release();
}

void xianwangConquerDoc::callBackBtn(marmot::MMObject*)
{
    // Removal may drop the last reference to the popup, so no member may be used after this call.
    // If the popup is on stage, onExit runs and unregisters it.
    removeFromParentAndCleanup(true);
}

xianwangConquerDocLoader* xianwangConquerDocLoader::loader()
{
    auto* made = new xianwangConquerDocLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* xianwangConquerDocLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwangConquerDoc::create();
}
