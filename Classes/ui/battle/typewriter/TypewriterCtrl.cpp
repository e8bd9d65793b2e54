#include "Classes/ui/battle/typewriter/TypewriterCtrl.h"

#include <algorithm>
#include <vector>

#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

namespace {

// The room kept between a bubble turned outward and the screen's edge, and
// the narrowest its lines may wrap (four characters of its size).
const float kEdgeGap = 6;
const float kNarrowest = 96;

bool empty(const marmot::MMRect& r) { return r.size.width <= 0 || r.size.height <= 0; }

marmot::MMRect united(const marmot::MMRect& a, const marmot::MMRect& b)
{
    if (empty(a)) return b;
    if (empty(b)) return a;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    return marmot::MMRect(x0, y0, std::max(a.getMaxX(), b.getMaxX()) - x0, std::max(a.getMaxY(), b.getMaxY()) - y0);
}

// The world box of what a node and its visible children draw.
marmot::MMRect drawnBox(marmot::MMNode* node)
{
    marmot::MMRect box;
    if (node == nullptr || !node->isVisible()) return box;
    const marmot::MMSize& size = node->getContentSize();
    if (dynamic_cast<marmot::MMRGBAProtocol*>(node) != nullptr && size.width > 0 && size.height > 0)
        box = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                 node->nodeToWorldTransform());
    marmot::MMArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        box = united(box, drawnBox(static_cast<marmot::MMNode*>(children->objectAtIndex(i))));
    return box;
}

// The other fighters beside the speaker: the other children of its side's
// node and those of the nodes beside that one (the other side).
std::vector<marmot::MMNode*> othersOf(marmot::MMNode* host, marmot::MMNode* speaker, marmot::MMNode* bubble)
{
    std::vector<marmot::MMNode*> others;
    marmot::MMNode* side = speaker->getParent();
    if (side == nullptr) return others;
    auto add = [&](marmot::MMNode* parent) {
        marmot::MMArray* children = parent->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child != speaker && child != bubble && child->isVisible()) others.push_back(child);
        }
    };
    if (side == host) {
        add(host);
        return others;
    }
    marmot::MMNode* sides = side->getParent();
    marmot::MMArray* all = sides != nullptr ? sides->getChildren() : nullptr;
    for (unsigned int i = 0; all != nullptr && i < all->count(); ++i) {
        auto* node = static_cast<marmot::MMNode*>(all->objectAtIndex(i));
        if (node != bubble && node->isVisible()) add(node);
    }
    return others;
}

bool overAnother(marmot::MMNode* bubble, const std::vector<marmot::MMNode*>& others)
{
    const marmot::MMRect box = drawnBox(bubble);
    for (marmot::MMNode* other : others)
        if (box.intersectsRect(drawnBox(other))) return true;
    return false;
}

}  // namespace

Typewriter* TypewriterCtrl::speak(marmot::MMNode* host, marmot::MMNode* speaker, int direction,
                                  const std::string& text)
{
    if (host == nullptr) return nullptr;
    auto* bubble = dynamic_cast<Typewriter*>(host->getChildByTag(Typewriter::kTag));
    if (bubble == nullptr) {
        bubble = Typewriter::create();
        if (bubble == nullptr) return nullptr;
        marmot::MMPoint at = marmot::MMPointZero;
        if (speaker != nullptr) at = host->convertToNodeSpace(speaker->convertToWorldSpace(marmot::MMPointZero));
        bubble->setPosition(at);
        host->addChild(bubble, Typewriter::kZOrder, Typewriter::kTag);
    }
    bubble->setSpeaker(speaker);
    bubble->setWrapWidth(Typewriter::kLabelWidth);
    bubble->setContent(text);
    bubble->ignoreAnchorPointForPosition(false);
    const marmot::MMPoint at = bubble->getPosition();
    bubble->setPosition(at + bubble->adaptiveComputing(direction));
    if (speaker == nullptr || (direction != -1 && direction != 1)) return bubble;

    // Beside the speaker toward the middle, a long line reaches over the
    // other side's fighter of its row. It then stands on the speaker's
    // outer side instead, its lines as narrow as the room to the screen's
    // edge, where no fighter stands.
    const std::vector<marmot::MMNode*> others = othersOf(host, speaker, bubble);
    if (!overAnother(bubble, others)) return bubble;
    const int outer = -direction;
    const marmot::MMPoint placed = host->convertToWorldSpace(at);
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    const float offset = bubble->adaptiveComputing(outer).x;  // the distance kept from the speaker
    const float room = outer == -1 ? right - (placed.x + offset) : (placed.x + offset) - left;
    const float width = room - kEdgeGap - 2 * Typewriter::kMargin;
    if (width < kNarrowest) {
        bubble->adaptiveComputing(direction);
        return bubble;
    }
    bubble->setWrapWidth(std::min(width, Typewriter::kLabelWidth));
    bubble->setContent(text);
    bubble->setPosition(at + bubble->adaptiveComputing(outer));
    return bubble;
}
