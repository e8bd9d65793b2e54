/*
 * Climbs from a node's parent towards the root and stops at the first ancestor whose active cut
 * excludes the point.
 */
#include "marmot/base_nodes/MMContentClip.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {

bool MMContentClip::showsPoint(MMNode* node, const MMPoint& world)
{
    for (MMNode* p = node ? node->getParent() : nullptr; p != nullptr; p = p->getParent()) {
        auto* clip = dynamic_cast<MMContentClip*>(p);
        MMRect cut;
        // The rectangle counts only when contentClip returns true, hence the order of the tests.
        if (clip && clip->contentClip(cut) && !cut.containsPoint(world)) return false;
    }
    return true;
}

} // namespace marmot
