#pragma once
// A node that cuts what its children draw to a rectangle on the screen (a
// scroll view's window onto its content). What it cuts away is not there for
// a finger either: a tap at such a point belongs to whatever shows there, so
// the hit tests of buttons inside the content ask showsPoint() first.
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

class MMNode;

class MMContentClip {
public:
    virtual ~MMContentClip() = default;

    // True with the world rectangle (points) the children are cut to; false
    // while the node does not cut them.
    virtual bool contentClip(MMRect& world) = 0;

    // Whether the world point `world` lies inside the cut of every ancestor
    // of `node` that clips (the node's own cut does not count: it cuts only
    // what lies under it). A null node shows every point.
    static bool showsPoint(MMNode* node, const MMPoint& world);
};

} // namespace marmot
