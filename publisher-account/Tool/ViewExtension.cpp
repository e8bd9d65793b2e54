/*
 * Gives scene nodes a frame-style geometry, where a view is described by its origin corner and
 * size instead of an anchored position. Getters derive the frame through frameOf(); setters change
 * one part of that frame and write it back with setFrame(), so the size survives a move and the
 * origin survives a resize. Border and corner calls are passed on to the box node. Views must not
 * be null.
 */
#include "publisher-account/Tool/ViewExtension.h"

#include "marmot/base_nodes/MMNode.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"

using namespace marmot;

namespace {

MMRect frameOf(MMNode* view)
{
    const MMSize size = view->getContentSize();
    const MMPoint anchor = view->getAnchorPoint();
    const MMPoint position = view->getPosition();
    // The anchor is a fraction of the size: position 200, anchor 0.5 and width 100 give x = 200 -
    // 50 = 150. Scale and rotation are not taken into account.
    return MMRect(position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width, size.height);
}

void setFrame(MMNode* view, const MMRect& frame)
{
    const MMPoint anchor = view->getAnchorPoint();
    view->setContentSize(frame.size);
    // The inverse of frameOf(). The position depends on the new size, so widening from 100 to 140
    // at x = 150 with anchor 0.5 moves it to 150 + 70 = 220.
    view->setPosition(
        MMPoint(frame.origin.x + anchor.x * frame.size.width, frame.origin.y + anchor.y * frame.size.height));
}

} // namespace

float ViewExtension::x(MMNode* view) { return frameOf(view).origin.x; }
float ViewExtension::y(MMNode* view) { return frameOf(view).origin.y; }
float ViewExtension::width(MMNode* view) { return frameOf(view).size.width; }
float ViewExtension::height(MMNode* view) { return frameOf(view).size.height; }
MMSize ViewExtension::size(MMNode* view) { return frameOf(view).size; }
MMPoint ViewExtension::origin(MMNode* view) { return frameOf(view).origin; }

float ViewExtension::centerX(MMNode* view)
{
    const MMRect frame = frameOf(view);
    return frame.origin.x + frame.size.width / 2;
}

float ViewExtension::centerY(MMNode* view)
{
    const MMRect frame = frameOf(view);
    return frame.origin.y + frame.size.height / 2;
}

void ViewExtension::setX(MMNode* view, float x)
{
    MMRect frame = frameOf(view);
    frame.origin.x = x;
    setFrame(view, frame);
}

void ViewExtension::setY(MMNode* view, float y)
{
    MMRect frame = frameOf(view);
    frame.origin.y = y;
    setFrame(view, frame);
}

void ViewExtension::setWidth(MMNode* view, float width)
{
    MMRect frame = frameOf(view);
    // The origin corner stays fixed, so the view grows away from it rather than around its centre.
    frame.size.width = width;
    setFrame(view, frame);
}

void ViewExtension::setHeight(MMNode* view, float height)
{
    MMRect frame = frameOf(view);
    frame.size.height = height;
    setFrame(view, frame);
}

void ViewExtension::setSize(MMNode* view, const MMSize& size)
{
    MMRect frame = frameOf(view);
    frame.size = size;
    setFrame(view, frame);
}

void ViewExtension::setOrigin(MMNode* view, const MMPoint& origin)
{
    MMRect frame = frameOf(view);
    frame.origin = origin;
    setFrame(view, frame);
}

void ViewExtension::setCenterX(MMNode* view, float centerX)
{
    MMRect frame = frameOf(view);
    // The width is unchanged, so centre 200 with width 100 gives origin 150, whatever the anchor.
    frame.origin.x = centerX - frame.size.width / 2;
    setFrame(view, frame);
}

void ViewExtension::setCenterY(MMNode* view, float centerY)
{
    MMRect frame = frameOf(view);
    frame.origin.y = centerY - frame.size.height / 2;
    setFrame(view, frame);
}

void ViewExtension::setLayerBorderWidth(DQBoxNode* view, float width, const mmColor4F& color)
{
    view->setLayerBorderWidth(width, color);
}

void ViewExtension::setLayerCornerRadius(DQBoxNode* view, float radius)
{
    view->setLayerCornerRadius(radius);
}
