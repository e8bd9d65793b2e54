/*
 * Searches a node tree by recursion, testing a child before its own subtree, and gives null for a
 * null root or no match.
 */
#pragma once

#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenuItem.h"

namespace companiontest {

// The first menu item under `node` (depth first) carrying `tag`.
inline marmot::MMNode* buttonTagged(marmot::MMNode* node, int tag)
{
    marmot::MMArray* children = node ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        // A plain node with the same tag fails the cast, but its children are still searched.
        if (dynamic_cast<marmot::MMMenuItem*>(child) && child->getTag() == tag) return child;
        if (marmot::MMNode* found = buttonTagged(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace companiontest
