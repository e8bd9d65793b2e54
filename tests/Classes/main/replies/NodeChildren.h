#pragma once

#include <vector>

#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"

namespace replytest {

// `node`'s children in order; none for no node.
inline std::vector<marmot::MMNode*> childrenOf(marmot::MMNode* node)
{
    std::vector<marmot::MMNode*> out;
    marmot::MMArray* list = node ? node->getChildren() : nullptr;
    for (unsigned int i = 0; list && i < list->count(); ++i)
        out.push_back(static_cast<marmot::MMNode*>(list->objectAtIndex(i)));
    return out;
}

}  // namespace replytest
