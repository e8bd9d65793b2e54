/*
 * Shows ranked players as table rows, in one of two modes that share m_others and the flag
 * m_isHistory. In history mode startIdx registers for the reply and sends the request,
 * onHistoryMsg receives the answer, and setUIData stores its entries; a tier tab sends a further
 * request. In standings mode setUIDataAllBattle derives the places from a finished bracket without
 * asking for anything. Both paths fill m_others, build the table on first use and reload it, after
 * which the table calls back for its cells.
 */
#include "Classes/ui/xianwang/xianwangHistoryDoc.h"

#include <cstdio>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/xianwang/xianwangCell.h"
#include "Classes/ui/xianwang/XianwangWidgets.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The loading overlay put up here stays until onHistoryMsg takes it down, so the two have to stay
// paired.
void sendHistory(int levelIdx)
{
    char command[32];
    std::snprintf(command, sizeof command, "History %d %d", levelIdx, 1);
    GameManager::shareManager()->sendMessage(command, false);
    Singleton<UILoading>::getInstance()->addLoading(false, false, false);
}

// A frame name the cache does not hold leaves the title with the art it already has.
void setTitle(marmot::extension::MMScale9Sprite* title, const char* frame)
{
    marmot::MMSpriteFrame* found = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (title && found) title->setSpriteFrame(found);
}

}  // namespace

// Gives up the references held through the bound members; those the layout did not bind are still
// null and are skipped. The table's release balances the retain in makeTable.
xianwangHistoryDoc::~xianwangHistoryDoc()
{
    for (marmot::MMMenuItemImage*& tab : btnXian) MM_SAFE_RELEASE(tab);
    MM_SAFE_RELEASE(node);
    MM_SAFE_RELEASE(m_xianNode);
    MM_SAFE_RELEASE(closeMenu);
    MM_SAFE_RELEASE(jmSprite);
    MM_SAFE_RELEASE(tt);
    MM_SAFE_RELEASE(menuNode);
    MM_SAFE_RELEASE(m_tableView);
}

xianwangHistoryDoc* xianwangHistoryDoc::create()
{
    auto* popup = new xianwangHistoryDoc();
    // At this point the popup is not yet in the autorelease pool, so a plain delete is right;
    // doing it after autorelease would free the object twice.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool xianwangHistoryDoc::init()
{
    if (!TipLayer::init()) return false;
    setTouchEnabled(true);
    TipLayer::setTipTouchPriority(this, getTouchPriority() - 1);
    return true;
}

void xianwangHistoryDoc::onEnter()
{
    TipLayer::onEnter();
}

// Removing by observer rather than by message name suits both modes: history mode has registered
// for "XianWangHistory", standings mode for nothing.
void xianwangHistoryDoc::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TipLayer::onExit();
}

// The second call has to follow each change of the popup's own priority, or the controls inside
// would keep a value derived from the old one.
void xianwangHistoryDoc::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    TipLayer::setTipTouchPriority(this, priority - 1);
}

// Returning false tells the layout reader that the name is not one of this popup's members. The
// parameter `node` hides the member of the same name, hence `this->node` in that branch.
bool xianwangHistoryDoc::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "closeMenu") bindLayoutMember(closeMenu, node, name);
    else if (member == "jmSprite") bindLayoutMember(jmSprite, node, name);
    else if (member == "tt") bindLayoutMember(tt, node, name);
    else if (member == "node") bindLayoutMember(this->node, node, name);
    else if (member == "menuNode") bindLayoutMember(menuNode, node, name);
    else if (member == "xianNode") bindLayoutMember(m_xianNode, node, name);
    else if (member == "btnXian0") bindLayoutMember(btnXian[0], node, name);
    else if (member == "btnXian1") bindLayoutMember(btnXian[1], node, name);
    else if (member == "btnXian2") bindLayoutMember(btnXian[2], node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler xianwangHistoryDoc::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                          const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "callBackBtn") return menu_selector(xianwangHistoryDoc::callBackBtn);
    if (selector == "onGod") return menu_selector(xianwangHistoryDoc::onGod);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwangHistoryDoc::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

// Fits the loaded layout to the window. Tab bar and empty notice both start hidden: startIdx shows
// the bar in history mode, and onHistoryMsg shows the notice when a tier has no entries.
void xianwangHistoryDoc::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    const marmot::MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();
    setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    if (jmSprite) {
        jmSprite->setContentSize(win);
        jmSprite->setAnchorPoint(marmot::MMPoint(0, 0));
        jmSprite->setPosition(marmot::MMPoint(0, 0));
    }
    if (tt) {
        tt->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
        // Centred, 35 points below the top edge: a 640 x 1136 window puts the title at (320,
        // 1101).
        tt->setPosition(marmot::MMPoint(win.width * 0.5f, win.height - 35));
    }
    if (menuNode) menuNode->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    if (m_xianNode) m_xianNode->setVisible(false);
    marmot::MMLabelTTF* empty = marmot::MMLabelTTF::create("无往届仙王", "", 40);
    // The tag is how onGod and onHistoryMsg find the label again; no member points to it.
    addChild(empty, 0, kEmptyNoticeTag);
    empty->setColor(marmot::mmColor3B{0, 0, 0});
    empty->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    empty->setPosition(marmot::MMPoint(win.width * 0.5f, win.height * 0.5f));
    empty->setVisible(false);
}

// Needs the loaded layout, because it works on the bound tabs and tab bar. With `isHistory` false
// it just records its arguments: no tab bar, no observer, no request.
void xianwangHistoryDoc::startIdx(int levelIdx, int tabCount, bool isHistory)
{
    m_levelIdx = levelIdx;
    m_isHistory = isHistory;
    if (!isHistory) return;
    if (m_xianNode) m_xianNode->setVisible(true);
    // The check protects the array access; a tier outside 0 to 2 selects no tab but is still
    // requested below.
    if (levelIdx >= 0 && levelIdx < 3) xianwangSelectTab(btnXian[levelIdx], true);
    if (m_xianNode)
        m_xianNode->setPosition(
            marmot::MMPoint(0, marmot::MMDirector::sharedDirector()->getVisibleSize().height - 110));
    // Registered ahead of the request, so the observer is in place when the reply is posted.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(xianwangHistoryDoc::onHistoryMsg), "XianWangHistory", nullptr);
    sendHistory(m_levelIdx);
    if (m_xianNode == nullptr) return;
    marmot::MMNode* holders[3] = {m_xianNode->getChildByTag(1), m_xianNode->getChildByTag(2),
                                  m_xianNode->getChildByTag(3)};
    // A single tier takes the middle holder's place and two tiers are spread to x 235 and 405.
    // Other counts keep the three holders where the layout put them.
    if (tabCount == 1) {
        if (holders[1]) holders[1]->setVisible(false);
        if (holders[2]) holders[2]->setVisible(false);
        if (holders[0] && holders[1]) holders[0]->setPosition(holders[1]->getPosition());
    } else if (tabCount == 2) {
        if (holders[2]) holders[2]->setVisible(false);
        if (holders[0]) holders[0]->setPositionX(235);
        if (holders[1]) holders[1]->setPositionX(405);
    }
}

// The rows of the previous tier stay on screen until the new reply replaces them; just the empty
// notice is cleared at once, as it spoke of the old tier.
void xianwangHistoryDoc::onGod(marmot::MMObject* sender)
{
    auto* tab = dynamic_cast<marmot::MMNode*>(sender);
    if (tab == nullptr) return;
    m_levelIdx = tab->getTag();
    for (int i = 0; i < 3; ++i) xianwangSelectTab(btnXian[i], i == m_levelIdx);
    sendHistory(m_levelIdx);
    if (marmot::MMNode* empty = getChildByTag(kEmptyNoticeTag)) empty->setVisible(false);
}

void xianwangHistoryDoc::onHistoryMsg(marmot::MMObject* object)
{
    // Done before the body is read, so that a reply that fails to parse does not leave the overlay
    // up.
    Singleton<UILoading>::getInstance()->removeLoading();
    // The rows are replaced whole: a damaged body keeps the tier shown.
    Vx::Protocol::XianWangHistory history;
    const char* const who = "xianwangHistoryDoc::onHistoryMsg";
    if (!replybody::readList(object, history, who)) return;
    replybody::LeftOut leftOut(who);
    if (!leftOut.keepGood(history.mutable_others(), "others")) return;
    if (history.others_size() == 0) marmot::MMLog("xianwangHistoryDoc: no past champions for tier %d", m_levelIdx);
    setUIData(history);
    // Set on both outcomes, so a notice left by an empty tier disappears once a tier with entries
    // arrives.
    if (marmot::MMNode* empty = getChildByTag(kEmptyNoticeTag)) empty->setVisible(history.others_size() == 0);
}

// Called once per popup, when m_tableView is still null. `heightLess` is taken off the visible
// height: 1136 with 300 gives a table 836 high.
void xianwangHistoryDoc::makeTable(float heightLess, bool setPriority)
{
    const marmot::MMSize visible = marmot::MMDirector::sharedDirector()->getVisibleSize();
    const marmot::MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();
    m_tableView = marmot::extension::MMTableView::create(this, marmot::MMSize(visible.width, visible.height - heightLess));
    // The popup keeps its own pointer besides the child list's reference, so it holds its own
    // count until the destructor.
    m_tableView->retain();
    m_tableView->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    m_tableView->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    m_tableView->setPosition(marmot::MMPoint(10, win.height * 0.1f));
    m_tableView->setVerticalFillOrder(marmot::extension::kMMTableViewFillTopDown);
    addChild(m_tableView, 1);
    if (setPriority) m_tableView->setTouchPriority(getTouchPriority() - 1);
}

// m_isHistory is set before the reload because tableCellAtIndex reads it to choose the numbering.
void xianwangHistoryDoc::setUIData(Vx::Protocol::XianWangHistory history)
{
    setTitle(tt, "xw_ljxw01.png");
    m_isHistory = true;
    m_others.clear();
    // The reply is taken as oldest first, and the loop turns it round: entries A, B, C become rows
    // C, B, A, which tableCellAtIndex numbers 3, 2, 1.
    for (int i = history.others_size() - 1; i >= 0; --i) m_others.push_back(history.others(i));
    if (m_tableView == nullptr) makeTable(300, true);
    m_tableView->reloadData();
}

// Derives four places from battles 12 to 14 of the bracket: the final's winner, its loser, then
// the losers of battles 13 and 12.
void xianwangHistoryDoc::setUIDataAllBattle(Vx::Protocol::XianWangBattleAll all)
{
    setTitle(tt, "xw_sjzj01.png");
    // The final is battle 14, so fewer than 15 battles means no standings; rows from an earlier
    // call then stay.
    if (all.battles_size() < 15) return;
    m_others.clear();
    const Vx::Protocol::XianWangBattle& final = all.battles(14);
    // win() true means other1 won. With win() false, other2 is pushed first and other1 second.
    m_others.push_back(final.win() ? final.other1() : final.other2());
    m_others.push_back(final.win() ? final.other2() : final.other1());
    for (int semi : {13, 12}) {
        const Vx::Protocol::XianWangBattle& battle = all.battles(semi);
        // The semi-final winners are already in the list as the two finalists, so the loser is
        // picked here.
        m_others.push_back(battle.win() ? battle.other2() : battle.other1());
    }
    m_isHistory = false;
    if (m_tableView == nullptr) makeTable(200, false);
    m_tableView->reloadData();
}

// Walks the list from the front, as std::list has no index access. An index outside the list
// yields a default record instead of an error.
Vx::Protocol::XianWangOther xianwangHistoryDoc::getOtherByIndex(int index)
{
    int i = 0;
    for (const Vx::Protocol::XianWangOther& other : m_others)
        if (i++ == index) return other;
    return Vx::Protocol::XianWangOther();
}

void xianwangHistoryDoc::scrollViewDidScroll(marmot::extension::MMScrollView*) {}

void xianwangHistoryDoc::scrollViewDidZoom(marmot::extension::MMScrollView*) {}

void xianwangHistoryDoc::tableCellTouched(marmot::extension::MMTableView*, marmot::extension::MMTableViewCell*) {}

void xianwangHistoryDoc::tableCellHighlight(marmot::extension::MMTableView*, marmot::extension::MMTableViewCell*) {}

void xianwangHistoryDoc::tableCellUnhighlight(marmot::extension::MMTableView*, marmot::extension::MMTableViewCell*)
{
}

marmot::MMSize xianwangHistoryDoc::cellSizeForTable(marmot::extension::MMTableView*)
{
    return marmot::MMSize(marmot::MMDirector::sharedDirector()->getVisibleSize().width, 200);
}

unsigned int xianwangHistoryDoc::numberOfCellsInTableView(marmot::extension::MMTableView*)
{
    return static_cast<unsigned int>(m_others.size());
}

marmot::extension::MMTableViewCell* xianwangHistoryDoc::tableCellAtIndex(marmot::extension::MMTableView* table,
                                                                        unsigned int idx)
{
    // A cell that scrolled out of view is reused with its row layout, found by kRowTag; a new
    // layout is loaded when none is free.
    marmot::extension::MMTableViewCell* cell = table->dequeueCell();
    xianwangCell* row = nullptr;
    if (cell) {
        row = dynamic_cast<xianwangCell*>(cell->getChildByTag(kRowTag));
    } else {
        cell = new marmot::extension::MMTableViewCell();
        cell->autorelease();
        row = dynamic_cast<xianwangCell*>(
            UIHelper::getCCBLayer("mmb/", "xianwangCell", xianwangCellLoader::loader(), nullptr));
        // If the layout fails to load, the cell goes back to the table without a row, and later
        // reuse finds no row either.
        if (row) cell->addChild(row, 0, kRowTag);
    }
    const int count = static_cast<int>(m_others.size());
    const int index = static_cast<int>(idx);
    // History counts down and standings count up: of five champions, index 0 shows 5 and index 4
    // shows 1, while in standings index 0 shows 1.
    int number = m_isHistory ? count - index : index + 1;
    // The two semi-final losers share the third place.
    if (!m_isHistory && number == 4) number = 3;
    if (row) row->setUIData(getOtherByIndex(index), number, m_isHistory);
    return cell;
}

// Leaving the stage runs onExit, which drops the observers. The removal may free the popup, so
// nothing should touch members after it.
void xianwangHistoryDoc::callBackBtn(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

xianwangHistoryDocLoader* xianwangHistoryDocLoader::loader()
{
    auto* made = new xianwangHistoryDocLoader();
    made->autorelease();
    return made;
}

// Passes on the null that create() returns when init fails.
marmot::MMNode* xianwangHistoryDocLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwangHistoryDoc::create();
}
