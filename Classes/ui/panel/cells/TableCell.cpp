/*
 * Gives list rows their touch bookkeeping and plain defaults for the rest of the row interface.
 * The start of a touch records its point and the scroll offset; when a button fires later,
 * isConditionTrue compares these with the list's present state to decide whether to ignore the
 * tap. Several hooks have empty bodies, so a row overrides just what it needs.
 */
#include "Classes/ui/panel/cells/TableCell.h"

#include <cstring>

#include "Classes/framework/uiControl/TapFilter.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {
// A scroll of this many whole points or more during the touch makes its release no tap.
const int kMoveLimit = 10;
}  // namespace

bool TableCell::init()
{
    return true;
}

void TableCell::onEnter()
{
    // Set before the base call, because the layer's onEnter registers with the touch dispatcher
    // only when touches are enabled.
    setTouchEnabled(true);
    marmot::MMLayer::onEnter();
}

void TableCell::onExit()
{
    marmot::MMLayer::onExit();
}

void TableCell::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

bool TableCell::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    m_touchLocation = touch->getLocation();
    if (m_parentScrollView) m_offsetAtTouchBegin = m_parentScrollView->getContentOffset();
    // A targeted delegate gets the moved and ended calls only for a touch it claimed here.
    return true;
}

void TableCell::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    marmot::MMLayer::mmTouchMoved(touch, event);
}

void TableCell::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    marmot::MMLayer::mmTouchEnded(touch, event);
}

int TableCell::getType()
{
    return m_type;
}

void TableCell::setType(int type)
{
    m_type = type;
}

bool TableCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    return false;
}

marmot::SEL_MenuHandler TableCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::strcmp(name, "select") == 0) return menu_selector(TableCell::select);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TableCell::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                 const char* name)
{
    return nullptr;
}

void TableCell::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) {}

void TableCell::checkClick() {}

void TableCell::setChecked(marmot::MMMenuItemToggle* toggle) {}

void TableCell::setData(marmot::MMObject* data) {}

void TableCell::selected(int index) {}

void TableCell::setParentPanel(MMPanel* panel) {}

void TableCell::setMenuTouchPriority(int priority) {}

void TableCell::onClicked() {}

void TableCell::select(marmot::MMObject* sender) {}

marmot::MMPoint TableCell::getParentScorllViewOffset()
{
    return m_parentScrollView->getContainer()->getPosition();
}

bool TableCell::isScrollViewChanged()
{
    if (!m_parentScrollView) return false;
    m_currentOffset = getParentScorllViewOffset();
    // A list that stood at y -200 when the touch began and stands at -212 now has moved 12 points,
    // so the answer is true; at -205 it is false.
    const bool moved = movedAtLeast(m_offsetAtTouchBegin, m_currentOffset, kMoveLimit);
    // The start point moves up to the present offset, so a second call in the same touch measures
    // from here. Ask once per touch and keep the answer.
    m_offsetAtTouchBegin = m_currentOffset;
    return moved;
}

bool TableCell::isInRect()
{
    // A row without a scroll view has no visible area to test, so its touches count as inside.
    if (!m_parentScrollView) return true;
    // The origin is converted to world space to match the recorded touch location.
    const marmot::MMPoint origin = m_parentScrollView->convertToWorldSpace(marmot::MMPoint(0, 0));
    const marmot::MMSize size = m_parentScrollView->getViewSize();
    return marmot::MMRect(origin.x, origin.y, size.width, size.height).containsPoint(m_touchLocation);
}

bool TableCell::isConditionTrue()
{
    if (isScrollViewChanged()) return true;
    return !isInRect();
}
