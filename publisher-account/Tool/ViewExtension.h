#pragma once
// Frame helpers for any node (its frame is its content size placed by its
// anchor point, in the parent's space), and the layer styling of boxes. Each
// setter changes one part of the frame and keeps the rest.

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMNode;
}
class DQBoxNode;

class ViewExtension {
public:
    static float x(marmot::MMNode* view);
    static void setX(marmot::MMNode* view, float x);
    static float y(marmot::MMNode* view);
    static void setY(marmot::MMNode* view, float y);
    static float width(marmot::MMNode* view);
    static void setWidth(marmot::MMNode* view, float width);
    static float height(marmot::MMNode* view);
    static void setHeight(marmot::MMNode* view, float height);
    static marmot::MMSize size(marmot::MMNode* view);
    static void setSize(marmot::MMNode* view, const marmot::MMSize& size);
    static marmot::MMPoint origin(marmot::MMNode* view);
    static void setOrigin(marmot::MMNode* view, const marmot::MMPoint& origin);
    static float centerX(marmot::MMNode* view);
    static void setCenterX(marmot::MMNode* view, float centerX);
    static float centerY(marmot::MMNode* view);
    static void setCenterY(marmot::MMNode* view, float centerY);

    // Border width, then colour.
    static void setLayerBorderWidth(DQBoxNode* view, float width, const marmot::mmColor4F& color);
    // Corner radius, and clipping to bounds on.
    static void setLayerCornerRadius(DQBoxNode* view, float radius);
};
