/*
 * Works out where an attacker moves to reach its target, whatever parents the two nodes have. The
 * target is first brought into the attacker's parent's space by way of world space, and the side
 * and the contact point are measured there. Both nodes must be set for real results; without them
 * the side is -1 and the contact point is the home position.
 */
#include "Classes/ui/battle/action/PositionTool.h"

#include "marmot/MMMacros.h"
#include "marmot/base_nodes/MMNode.h"

#include <cmath>

PositionTool::PositionTool() : m_atkNode(nullptr), m_defNode(nullptr), m_homePosition(0, 0)
{
}

PositionTool::~PositionTool()
{
    MM_SAFE_RELEASE(m_atkNode);
    MM_SAFE_RELEASE(m_defNode);
}

marmot::MMNode* PositionTool::getAtkNode()
{
    return m_atkNode;
}

void PositionTool::setAtkNode(marmot::MMNode* node)
{
    if (node == m_atkNode) return;
    // Retained before the old node is released. Setting null keeps the last home position, and
    // setting the same node again does not refresh it.
    MM_SAFE_RETAIN(node);
    MM_SAFE_RELEASE(m_atkNode);
    m_atkNode = node;
    if (node) setHomePosition(node->getPosition());
}

marmot::MMNode* PositionTool::getDefNode()
{
    return m_defNode;
}

void PositionTool::setDefNode(marmot::MMNode* node)
{
    if (node == m_defNode) return;
    MM_SAFE_RETAIN(node);
    MM_SAFE_RELEASE(m_defNode);
    m_defNode = node;
}

const marmot::MMPoint& PositionTool::getHomePosition()
{
    return m_homePosition;
}

void PositionTool::setHomePosition(const marmot::MMPoint& position)
{
    m_homePosition = position;
}

marmot::MMPoint PositionTool::convertPoint(marmot::MMNode* atkNode, marmot::MMNode* defNode)
{
    if (!atkNode || !defNode) return marmot::MMPoint(0, 0);
    marmot::MMPoint world = defNode->getPosition();
    if (defNode->getParent()) world = defNode->getParent()->convertToWorldSpace(world);
    // A node without a parent has its position taken as world coordinates already.
    return atkNode->getParent() ? atkNode->getParent()->convertToNodeSpace(world) : world;
}

float PositionTool::side()
{
    if (!m_atkNode || !m_defNode) return -1;
    return convertPoint(m_atkNode, m_defNode).x > m_atkNode->getPositionX() ? 1.0f : -1.0f;
}

marmot::MMPoint PositionTool::shadowDstPosition()
{
    return marmot::MMPoint(-10 * side(), -10);
}

marmot::MMPoint PositionTool::atkPrepareDstPosition()
{
    return marmot::MMPoint(5 * side(), 5);
}

marmot::MMPoint PositionTool::atkDstPosition()
{
    if (!m_atkNode || !m_defNode) return m_homePosition;
    const marmot::MMPoint target = convertPoint(m_atkNode, m_defNode);
    const marmot::MMPoint from = m_atkNode->getPosition();
    // The length is negative when the target is more than 60 away. From (100, 50) to (300, 150) it
    // is 60 - 200 = -140, which dstPoint turns into +140, giving (240, 120). At a distance of 30
    // the attacker backs off by 30 instead.
    return dstPoint(from, target, 60 - std::fabs(target.x - from.x));
}

marmot::MMPoint PositionTool::dstPoint(const marmot::MMPoint& f, const marmot::MMPoint& t, float length)
{
    if (t.x > f.x) length = -length;
    // Both at one x: the line has no slope; stay at the attacker's height.
    if (t.x == f.x) return marmot::MMPoint(f.x + length, f.y);
    return marmot::MMPoint(f.x + length, f.y + length * (t.y - f.y) / (t.x - f.x));
}
