#ifndef CLASSES_UI_BATTLE_ACTION_POSITIONTOOL_H
#define CLASSES_UI_BATTLE_ACTION_POSITIONTOOL_H

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMNode;
}

// The screen positions of a physical attack, in the space of the attacking
// node's parent. Both nodes are retained.
class PositionTool {
public:
    PositionTool();
    virtual ~PositionTool();

    PositionTool(const PositionTool&) = delete;
    PositionTool& operator=(const PositionTool&) = delete;

    virtual marmot::MMNode* getAtkNode();
    // A new node also makes its position the home position.
    virtual void setAtkNode(marmot::MMNode* node);
    virtual marmot::MMNode* getDefNode();
    virtual void setDefNode(marmot::MMNode* node);
    virtual const marmot::MMPoint& getHomePosition();
    virtual void setHomePosition(const marmot::MMPoint& position);

    // The defending node's position in the attacking node's parent's space.
    marmot::MMPoint convertPoint(marmot::MMNode* atkNode, marmot::MMNode* defNode);
    // +1 when the target lies to the right of the attacker, else -1.
    float side();
    // The shadow's goal in the attacker's own space: 10 away from the target, 10 down.
    marmot::MMPoint shadowDstPosition();
    // The lift: 5 toward the target, 5 up.
    marmot::MMPoint atkPrepareDstPosition();
    // The contact point: on the line from the attacker to the target, 60
    // short of the target's x; at the attacker's height when both share an x.
    marmot::MMPoint atkDstPosition();
    // The point of the line through f and t at horizontal distance `length` from f.
    static marmot::MMPoint dstPoint(const marmot::MMPoint& f, const marmot::MMPoint& t, float length);

private:
    marmot::MMNode* m_atkNode;
    marmot::MMNode* m_defNode;
    marmot::MMPoint m_homePosition;
};

#endif
