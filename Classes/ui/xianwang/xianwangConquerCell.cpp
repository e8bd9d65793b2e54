/*
 * Implements a row for one stored battle, with its number, two names, a result icon and a play
 * button. The layout reader binds the nodes and resolves "onPlay" first; setUIData then writes the
 * content and remembers the index. A tap sends that index out as a notification, so the row needs
 * no pointer to the popup that plays the battle.
 */
#include "Classes/ui/xianwang/xianwangConquerCell.h"

#include <cstdio>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

xianwangConquerCell::~xianwangConquerCell()
{
    MM_SAFE_RELEASE(m_player1);
    MM_SAFE_RELEASE(m_player2);
    MM_SAFE_RELEASE(m_competeNums);
    MM_SAFE_RELEASE(m_resulticon);
    MM_SAFE_RELEASE(m_pMenu);
}

xianwangConquerCell* xianwangConquerCell::create()
{
    auto* row = new xianwangConquerCell();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool xianwangConquerCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // The reader may offer names meant for another target; returning false for those, and for
    // unknown names, reports that the row did not take the node.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "player1") bindLayoutMember(m_player1, node, name);
    else if (member == "player2") bindLayoutMember(m_player2, node, name);
    else if (member == "competeNums") bindLayoutMember(m_competeNums, node, name);
    else if (member == "resulticon") bindLayoutMember(m_resulticon, node, name);
    else if (member == "pMenu") bindLayoutMember(m_pMenu, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler xianwangConquerCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                           const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    // This string must match the callback name in the layout, or the play button stays without a
    // handler.
    if (std::string(name) == "onPlay") return menu_selector(xianwangConquerCell::onPlay);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler xianwangConquerCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void xianwangConquerCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void xianwangConquerCell::setData(marmot::MMObject*) {}

void xianwangConquerCell::setUIData(const Vx::Protocol::XianWangBattle* battle, int index)
{
    // Stored before the null check, so that onPlay posts this row's index even when no battle was
    // given.
    m_index = index;
    char number[32];
    // Indexes count from 0 and the label from 1, so index 0 reads "第1场".
    std::snprintf(number, sizeof number, "第%d场", index + 1);
    if (m_competeNums) m_competeNums->setString(number);
    // With no battle the number is already written, while the names and icon keep what the layout
    // gave them.
    if (battle == nullptr) return;
    if (m_player1) m_player1->setString(battle->other1().others().name().c_str());
    if (m_player2) m_player2->setString(battle->other2().others().name().c_str());
    // The range check comes first in the condition, so battle(index) is not read out of bounds. An
    // index outside the list counts as not won by the first player and puts the icon at x 318
    // instead of 103.
    const bool firstWon = index >= 0 && index < battle->battle_size() && battle->battle(index).win();
    if (m_resulticon) m_resulticon->setPosition(firstWon ? marmot::MMPoint(103, 69) : marmot::MMPoint(318, 69));
}

void xianwangConquerCell::onPlay(marmot::MMObject*)
{
    // The autoreleased integer lives through the synchronous post; an observer that wants it for
    // longer must retain it.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("xianwang_playBattle",
                                                                              marmot::MMInteger::create(m_index));
}

xianwangConquerCellLoader* xianwangConquerCellLoader::loader()
{
    auto* made = new xianwangConquerCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* xianwangConquerCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return xianwangConquerCell::create();
}
