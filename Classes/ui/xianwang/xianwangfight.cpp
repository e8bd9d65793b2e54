/*
 * Draws a knockout bracket of 16 players, one part at a time, on seven player positions, three
 * lines and three replay buttons. setUIData copies the status into m_status and picks either a
 * group page or the final page; both pages clear the view with resetViews and then draw three
 * battles through setXianWangBattle. Drawing attaches player records and battle indexes to nodes
 * as user objects, and onDetail and onPlay read them back from the tapped item's grandparent.
 * Tier, group and last-edition buttons lead to a new status request, a redraw or a popup.
 */
#include "Classes/ui/xianwang/xianwangfight.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/xianwang/MMXianWangOther.h"
#include "Classes/ui/xianwang/XianwangWidgets.h"
#include "Classes/ui/xianwang/xianwangConquerDoc.h"
#include "Classes/ui/xianwang/xianwangHistoryDoc.h"
#include "Classes/ui/xianwang/xianwangSupport.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

namespace P = Vx::Protocol;

// The battle the winner of `battle` goes on to.
int nextBattle(int battle)
{
    // Battles are numbered through the rounds: 0 to 7, then 8 to 11, 12 and 13, and 14 as the
    // final. Neighbours share a successor, so 2 and 3 lead to 9, 9 leads to 12, and 12 and 13 lead
    // to 14. The final maps to itself, so a loop over this must stop at 14.
    if (battle < 8) return 8 + battle / 2;
    if (battle < 12) return 12 + (battle - 8) / 2;
    return 14;
}

// The number of players still in when `battle` is fought: battle 5 gives 16, battle 9 gives 8,
// battle 13 gives 4. setPlayerNode compares it with the turn of the user's bet.
int stageSize(int battle)
{
    if (battle < 8) return 16;
    if (battle < 12) return 8;
    if (battle < 14) return 4;
    return 2;
}

// Returns a reference into `battle`, valid as long as that message is unchanged. A side other than
// 1 counts as side 2.
const P::XianWangOther& sideOf(const P::XianWangBattle& battle, int side)
{
    return side == 1 ? battle.other1() : battle.other2();
}

// Closes betting on a position while its portrait, name and bet count stay visible. A later
// setPlayerNode on the same position opens it again, so the order of calls matters.
void disableSupport(marmot::MMNode* position)
{
    if (position == nullptr) return;
    xianwangShow(position->getChildByTag(4), false);
    if (auto* menu = dynamic_cast<marmot::MMMenu*>(position->getChildByTag(5))) menu->setEnabled(false);
}

// The tapped item's grandparent: the node that carries the tap's data.
marmot::MMObject* grandparentData(marmot::MMObject* sender)
{
    // The layout nests item, menu and holder, and the data sits on the holder. A missing link
    // gives null, which both callers treat as nothing to do.
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    marmot::MMNode* parent = item ? item->getParent() : nullptr;
    marmot::MMNode* holder = parent ? parent->getParent() : nullptr;
    return holder ? holder->getUserObject() : nullptr;
}

}  // namespace

xianwangfight::~xianwangfight()
{
    MM_SAFE_RELEASE(playerNode);
    MM_SAFE_RELEASE(groupNode);
    MM_SAFE_RELEASE(bfNode);
    MM_SAFE_RELEASE(line1);
    MM_SAFE_RELEASE(line2);
    MM_SAFE_RELEASE(line3);
    MM_SAFE_RELEASE(m_itmJs);
    MM_SAFE_RELEASE(xianNode);
    MM_SAFE_RELEASE(m_allNode);
    MM_SAFE_RELEASE(m_txtInfo);
    MM_SAFE_RELEASE(m_jiangbei);
}

xianwangfight* xianwangfight::create()
{
    auto* page = new xianwangfight();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool xianwangfight::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_XIANWANG_HOME);
    setScrollPanelType(ScrollPanelType_Xianwang);
    m_groupIndex = 0;
    return true;
}

// Listens for the reply to the "Last" request that onHistory sends; onExit removes it again.
void xianwangfight::onEnter()
{
    MMPanel::onEnter();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(xianwangfight::onLastMsg), "XianWangLast", nullptr);
}

void xianwangfight::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "XianWangLast");
    MMPanel::onExit();
}

bool xianwangfight::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "playerNode") bindLayoutMember(playerNode, node, name);
    else if (member == "groupNode") bindLayoutMember(groupNode, node, name);
    else if (member == "bfNode") bindLayoutMember(bfNode, node, name);
    else if (member == "line1") bindLayoutMember(line1, node, name);
    else if (member == "line2") bindLayoutMember(line2, node, name);
    else if (member == "line3") bindLayoutMember(line3, node, name);
    else if (member == "itmJs") bindLayoutMember(m_itmJs, node, name);
    else if (member == "xianNode") bindLayoutMember(xianNode, node, name);
    else if (member == "allNode") bindLayoutMember(m_allNode, node, name);
    else if (member == "txtInfo") bindLayoutMember(m_txtInfo, node, name);
    else if (member == "jiangbei") bindLayoutMember(m_jiangbei, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler xianwangfight::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onHistory") return menu_selector(xianwangfight::onHistory);
    if (selector == "onFinal") return menu_selector(xianwangfight::onFinal);
    if (selector == "onPlay") return menu_selector(xianwangfight::onPlay);
    if (selector == "onStart") return menu_selector(xianwangfight::onStart);
    if (selector == "onDetail") return menu_selector(xianwangfight::onDetail);
    if (selector == "onGod") return menu_selector(xianwangfight::onGod);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwangfight::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void xianwangfight::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // setUIData moves the tier tabs according to how many are in use, so the layout's own places
    // are saved here to start from on each status.
    for (int t = 0; t < 3; ++t)
        if (marmot::MMNode* tier = tierNode(t)) m_tierLaidOut[t] = tier->getPosition();
    const marmot::MMSize visible = marmot::MMDirector::sharedDirector()->getVisibleSize();
    // True when height / width is below 1.678125: 960 / 640 = 1.5 counts as short, 1136 / 640 =
    // 1.775 does not. The width test avoids a division by zero.
    const bool shortScreen = visible.width > 0 && visible.height / visible.width - 1.778125f < -0.1f;
    if (m_allNode) m_allNode->setScale(shortScreen ? 0.8f : 1.0f);
    if (xianNode) xianNode->setPositionY(shortScreen ? -360 : -420);
}

// Positions run opposite to the child tags: position 1 is tag 7 and position 7 is tag 1. 1 to 4
// are the players of the two lower battles, 5 and 6 their winners, 7 the winner of those two.
marmot::MMNode* xianwangfight::position(int p) const
{
    return playerNode && p >= 1 && p <= 7 ? playerNode->getChildByTag(8 - p) : nullptr;
}

marmot::MMNode* xianwangfight::battleButton(int tag) const
{
    return bfNode ? bfNode->getChildByTag(tag) : nullptr;
}

marmot::MMNode* xianwangfight::tierNode(int tier) const
{
    return xianNode ? xianNode->getChildByTag(tier + 1) : nullptr;
}

// The item's tag is tier + 1, which is why onGod subtracts 1 before sending.
marmot::MMMenuItem* xianwangfight::tierTab(int tier) const
{
    marmot::MMNode* holder = tierNode(tier);
    marmot::MMNode* menu = holder ? holder->getChildByTag(0) : nullptr;
    return menu ? dynamic_cast<marmot::MMMenuItem*>(menu->getChildByTag(tier + 1)) : nullptr;
}

// Unlike the tier tabs, the item's tag here is the group itself, counted from 0, and onStart uses
// it unchanged; the holder alone is offset by one.
marmot::MMMenuItem* xianwangfight::groupTab(int group) const
{
    marmot::MMNode* holder = groupNode ? groupNode->getChildByTag(group + 1) : nullptr;
    marmot::MMNode* menu = holder ? holder->getChildByTag(0) : nullptr;
    return menu ? dynamic_cast<marmot::MMMenuItem*>(menu->getChildByTag(group)) : nullptr;
}

// `data` must point to a XianWangStatus, as the cast from void* cannot check it. The message is
// copied, so the caller may drop its own afterwards; the popups and later taps work from m_status.
void xianwangfight::setUIData(void* data)
{
    if (data == nullptr) return;
    m_status = *static_cast<const P::XianWangStatus*>(data);
    for (int i = m_status.battles_size() - 1; i >= 0; --i) {
        const P::XianWangBattle& battle = m_status.battles(i);
        marmot::MMLog("xianwangfight:%d===>%s::::%s", i, battle.other1().others().name().c_str(),
                      battle.other2().others().name().c_str());
    }

    int tiers = m_status.config_size();
    for (int t = 0; t < 3; ++t) {
        xianwangSelectTab(tierTab(t), t == m_status.levelidx());
        marmot::MMNode* tier = tierNode(t);
        xianwangShow(tier, false);
        // Back to the saved place first, or the shift made for one or two tiers would survive into
        // a status with three.
        if (tier) tier->setPosition(m_tierLaidOut[t]);
        if (t >= m_status.config_size() || m_status.config(t).maxlevel() <= 0) continue;
        const P::XianWangConfig& config = m_status.config(t);
        xianwangShow(tier, true);
        const std::string range = "LV" + UIHelper::shownFigure(std::to_string(config.minlevel()), 1) + "~" +
                                  UIHelper::shownFigure(std::to_string(config.maxlevel()), 1);
        if (tier) xianwangSetLabel(tier->getChildByTag(1), range.c_str());
        // Ends as the last usable tier plus one: three entries of which the third has maxlevel 0
        // give 2. If none is usable, the entry count stands.
        tiers = t + 1;
    }
    if (m_status.config_size() < 3) marmot::MMLog("xianwangfight: the status has %d tiers", m_status.config_size());
    // A lone tier takes the middle tab's saved place; two tiers get fixed x positions and keep
    // their height.
    if (tiers == 1) {
        xianwangShow(tierNode(1), false);
        xianwangShow(tierNode(2), false);
        if (tierNode(0)) tierNode(0)->setPosition(m_tierLaidOut[1]);
    } else if (tiers == 2) {
        xianwangShow(tierNode(2), false);
        if (tierNode(0)) tierNode(0)->setPositionX(26.3f);
        if (tierNode(1)) tierNode(1)->setPositionX(191.3f);
    }

    const int battles = m_status.battles_size();
    // 13 battles mean that battle 12, the first semi-final, exists, so the final page has
    // something to draw. Below that the group last chosen is redrawn.
    if (battles >= 13) {
        xianwangShow(m_itmJs, true);
        onFinal();
    } else {
        xianwangShow(m_itmJs, false);
        initUIGroup(m_groupIndex);
    }
    if (m_txtInfo) {
        // Shown while just the first round's battles are listed; with no battle, or nine and more,
        // the text is emptied and hidden.
        m_txtInfo->setString(battles >= 1 && battles <= 8 ? "16强分组中" : "");
        m_txtInfo->setVisible(battles >= 1 && battles <= 8);
    }
}

// Must run before the battles are drawn, because setXianWangBattle skips missing ones and would
// leave the last page's players there.
void xianwangfight::resetViews()
{
    for (int p = 1; p <= 7; ++p) setNoPlayerNode(8 - p);
    for (int tag = 1; tag <= 3; ++tag) {
        marmot::MMNode* button = battleButton(tag);
        if (button == nullptr) continue;
        // Without the index a tap finds nothing to replay in onPlay, even before the button is
        // given a new battle.
        button->setUserObject(nullptr);
        button->setVisible(false);
    }
    xianwangShowFrame(line1, "xw_line04.png");
    xianwangShowFrame(line2, "xw_line03.png");
    xianwangShowFrame(line3, "xw_line03.png");
}

// Group g covers battles 2g, 2g + 1 and 8 + g: group 0 draws 0, 1 and 8, group 3 draws 6, 7 and
// 11.
void xianwangfight::initUIGroup(int group)
{
    for (int g = 0; g < 4; ++g) xianwangSelectTab(groupTab(g), g == group);
    resetViews();
    xianwangShow(m_jiangbei, false);
    setXianWangBattle(2 * group, 1, 2, 5);
    setXianWangBattle(2 * group + 1, 3, 4, 6);
    // Drawn last on purpose: positions 5 and 6 were just filled as winners with betting open, and
    // this battle's own state has to override that.
    setXianWangBattle(8 + group, 5, 6, 7);
}

// The same seven positions now hold the two semi-finals and the final, drawn in that order for the
// reason given in initUIGroup. m_groupIndex is left alone.
void xianwangfight::onFinal(marmot::MMObject*)
{
    for (int g = 0; g < 4; ++g) xianwangSelectTab(groupTab(g), false);
    resetViews();
    xianwangShow(m_jiangbei, true);
    setXianWangBattle(12, 1, 2, 5);
    setXianWangBattle(13, 3, 4, 6);
    setXianWangBattle(14, 5, 6, 7);
}

// Draws battle `i` with its players at positions `a` and `b` and its winner at `w`. A battle not
// yet listed, or without a first player, leaves the cleared positions as they are. Without a
// result it stops after the players, so betting stays open and line and button keep their reset
// look.
void xianwangfight::setXianWangBattle(int i, int a, int b, int w)
{
    if (i < 0 || i >= m_status.battles_size()) return;
    const P::XianWangBattle& battle = m_status.battles(i);
    if (!battle.has_other1()) return;
    // The records shown come from the latest battle each player has reached, not from battle `i`
    // itself, so the bet counts are the newest ones held.
    const P::XianWangOther first = getLastestOther(i, 1);
    const P::XianWangOther second = getLastestOther(i, 2);
    setPlayerNode(8 - a, first, i);
    if (battle.has_other2()) setPlayerNode(8 - b, second, i);
    if (!battle.has_win()) return;

    disableSupport(position(a));
    disableSupport(position(b));
    // With win() false and no second player there is no winner to place.
    if (battle.win() || battle.has_other2()) {
        setPlayerNode(8 - w, battle.win() ? first : second, i);
        // On a group page, position 7 holds a quarter-final winner; once the semi-finals are
        // listed, betting on that player is closed here.
        if (i == 14 || (w == 7 && m_status.battles_size() >= 13)) disableSupport(position(w));
    }
    marmot::MMSprite* lineOf = a == 1 ? line3 : a == 3 ? line2 : a == 5 ? line1 : nullptr;
    // Each battle owns one line and one button, told apart by its first position: 1 has line3 and
    // button 3, 3 has line2 and button 2, 5 has line1 and button 1.
    const int buttonTag = a == 1 ? 3 : a == 3 ? 2 : a == 5 ? 1 : 0;
    if (lineOf == nullptr) return;
    xianwangShowFrame(lineOf, a == 5 ? "xw_line02.png" : "xw_line01.png");
    if (marmot::MMNode* button = battleButton(buttonTag)) {
        button->setVisible(true);
        // The index that onPlay reads back when the button is tapped.
        button->setUserObject(marmot::MMInteger::create(i));
    }
    // The sign may still be flipped from an earlier draw, since resetViews changes just the
    // frames; starting from the absolute value keeps repeated draws from toggling it.
    const float scale = std::fabs(lineOf->getScaleX());
    // The two lower lines lean towards the winner one way, the top line the other.
    const bool positive = a == 5 ? !battle.win() : battle.win();
    lineOf->setScaleX(positive ? scale : -scale);
}

// Follows one player forward through the battles won and returns the record from the last one
// reached. It stops at a battle that is undecided or lost, or at the final. A winner of battle 3
// is looked up in 9, then 12, then 14.
P::XianWangOther xianwangfight::getLastestOther(int i, int side)
{
    const int count = m_status.battles_size();
    if (i < 0 || i >= count) return P::XianWangOther();
    while (i != 14) {
        const P::XianWangBattle& battle = m_status.battles(i);
        // Side 1 with win() false, or side 2 with win() true, means this player lost here and goes
        // no further.
        if (!battle.has_win() || (side == 1) != battle.win()) break;
        const int next = nextBattle(i);
        // A winner recorded before the next battle is in the list keeps this record.
        if (next >= count) break;
        const long long id = sideOf(battle, side).others().id();
        i = next;
        // The player may stand on either side of the next battle; if other1 is someone else, side
        // 2 is assumed without a further check.
        side = m_status.battles(i).other1().others().id() == id ? 1 : 2;
    }
    return sideOf(m_status.battles(i), side);
}

// Fills one position and opens it for betting; the caller closes it afterwards if the battle is
// decided. `tag` is the child tag, 8 minus the position.
void xianwangfight::setPlayerNode(int tag, P::XianWangOther record, int battle)
{
    marmot::MMNode* node = playerNode ? playerNode->getChildByTag(tag) : nullptr;
    if (node == nullptr) return;
    node->setVisible(true);
    // onDetail takes this record as the player to bet on, so it has to match what is displayed.
    node->setUserObject(MMXianWangOther::create(record));
    xianwangShowHead(dynamic_cast<marmot::MMSprite*>(node->getChildByTag(0)), record);
    xianwangSetLabel(node->getChildByTag(1), record.others().name());
    xianwangSetLabel(node->getChildByTag(2), record.servername());
    xianwangSetLabel(node->getChildByTag(3), std::to_string(record.xiazhunumber()));
    for (int child = 1; child <= 4; ++child) xianwangShow(node->getChildByTag(child), true);
    if (auto* menu = dynamic_cast<marmot::MMMenu*>(node->getChildByTag(5))) menu->setEnabled(true);

    int stage = stageSize(battle);
    // Tag 1 is the top position, which holds the battle's winner, so the next, smaller round
    // counts: battle 8 gives 8 / 2 = 4, the final 2 / 2 = 1.
    if (tag == 1) stage /= 2;
    // Player id and server id must both match. A bet of turn 8 marks its player in battle 8, where
    // the stage is 8, but not in battle 0, where it is 16.
    if (m_status.xiazhuplayerid() == record.others().id() && m_status.xiazhuserverid() == record.serverid() &&
        m_status.xiazhuturn() >= stage) {
        auto* badge = dynamic_cast<marmot::MMSprite*>(node->getChildByTag(6));
        char frame[32];
        std::snprintf(frame, sizeof frame, "xw_xz%02d.png", 3 - m_status.xiazhutype());
        xianwangShowFrame(badge, frame);
        xianwangShow(badge, true);
    }
}

// Turns a position into an empty slot with the default portrait, keeping the node itself visible.
// Child 6, the bet badge, must be hidden here, as setPlayerNode can show it but does not hide it.
void xianwangfight::setNoPlayerNode(int tag)
{
    marmot::MMNode* node = playerNode ? playerNode->getChildByTag(tag) : nullptr;
    if (node == nullptr) return;
    node->setUserObject(nullptr);
    xianwangShowFrame(dynamic_cast<marmot::MMSprite*>(node->getChildByTag(0)), "friend000_b.png");
    for (int child : {1, 2, 3, 4, 6}) xianwangShow(node->getChildByTag(child), false);
    if (auto* menu = dynamic_cast<marmot::MMMenu*>(node->getChildByTag(5))) menu->setEnabled(false);
}

void xianwangfight::onGod(marmot::MMObject* sender)
{
    auto* tab = dynamic_cast<marmot::MMNode*>(sender);
    if (tab == nullptr) return;
    char command[40];
    std::snprintf(command, sizeof command, "XianWangStatus %d", tab->getTag() - 1);
    GameManager::shareManager()->sendMessage(command, false);
    // The next tier's status then opens on the first group, unless it is far enough along for the
    // final page.
    m_groupIndex = 0;
}

// The group is remembered so that a new status with fewer than 13 battles redraws the same page.
void xianwangfight::onStart(marmot::MMObject* sender)
{
    auto* tab = dynamic_cast<marmot::MMNode*>(sender);
    if (tab == nullptr || tab->getTag() < 0 || tab->getTag() > 3) return;
    m_groupIndex = tab->getTag();
    initUIGroup(m_groupIndex);
}

// The answer arrives as "XianWangLast" in onLastMsg, which opens the standings popup.
void xianwangfight::onHistory(marmot::MMObject*)
{
    char command[32];
    std::snprintf(command, sizeof command, "Last %d", m_status.levelidx());
    GameManager::shareManager()->sendMessage(command, false);
}

void xianwangfight::onPlay(marmot::MMObject* sender)
{
    // resetViews clears the index, and the cast turns a missing one into null, so a tap without a
    // battle ends here.
    auto* index = dynamic_cast<marmot::MMInteger*>(grandparentData(sender));
    if (index == nullptr) return;
    auto* popup = dynamic_cast<xianwangConquerDoc*>(
        UIHelper::getCCBLayer("mmb/", "xianwangConquerDoc", xianwangConquerDocLoader::loader(), nullptr));
    if (popup == nullptr) return;
    popup->setAnchorPoint(marmot::MMPoint(0, 0));
    popup->setPosition(marmot::MMPoint(0, 0));
    // Filled before it is shown; the popup copies the battle, so a later status replacing m_status
    // does not affect it.
    popup->setUIData(&m_status, index->getValue());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

void xianwangfight::onDetail(marmot::MMObject* sender)
{
    marmot::MMObject* record = grandparentData(sender);
    // An empty position carries no record, so the check comes before any layout is loaded.
    if (dynamic_cast<MMXianWangOther*>(record) == nullptr) return;
    auto* popup = dynamic_cast<xianwangSupport*>(
        UIHelper::getCCBLayer("mmb/", "xianwangSupport", xianwangSupportLoader::loader(), nullptr));
    if (popup == nullptr) return;
    popup->setUIData(record, m_status.levelidx(), m_status.remake());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

void xianwangfight::onLastMsg(marmot::MMObject* object)
{
    P::XianWangBattleAll all;
    if (!replybody::parseBytes(object, all, "xianwangfight::onLastMsg")) return;
    // Battle 14 is the final, so 15 battles are needed. setUIDataAllBattle makes the same check,
    // but there it would merely leave an empty popup; here the user gets a message.
    if (all.battles_size() <= 14) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("上届仙王赛无战斗");
        return;
    }
    auto* popup = dynamic_cast<xianwangHistoryDoc*>(
        UIHelper::getCCBLayer("mmb/", "xianwangHistoryDoc", xianwangHistoryDocLoader::loader(), nullptr));
    if (popup == nullptr) return;
    popup->setAnchorPoint(marmot::MMPoint(0, 0));
    popup->setPosition(marmot::MMPoint(0, 0));
    // startIdx is not called, so the popup sends no request and keeps its tier tabs hidden.
    popup->setUIDataAllBattle(all);
    Singleton<TipManager>::getInstance()->addTip(popup);
}

xianwangfightLoader* xianwangfightLoader::loader()
{
    auto* made = new xianwangfightLoader();
    made->autorelease();
    return made;
}

// A failed init shows up here as null.
marmot::MMNode* xianwangfightLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwangfight::create();
}
