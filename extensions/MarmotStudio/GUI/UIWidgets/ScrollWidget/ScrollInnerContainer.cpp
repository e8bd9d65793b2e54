#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollInnerContainer.h"

#include <typeinfo>

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/base_nodes/MMAtlasNode.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/effects/MMGrid.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"

namespace marmot {
namespace ui {

namespace {

// Whether a node draws nothing outside its content rectangle and its children:
// widgets (their renderers are children), sprites and labels, colour layers,
// atlases, batch and nine-slice nodes and plain nodes. Anything else (shapes,
// particles, armatures, grid effects) may draw anywhere.
bool drawsWithinItsBounds(MMNode* node)
{
    if (node->getGrid() && node->getGrid()->isActive()) return false;
    // Most nodes of a list are widgets and sprites: those are asked first.
    if (dynamic_cast<Widget*>(node) || dynamic_cast<MMSprite*>(node) || dynamic_cast<MMLayerColor*>(node) ||
        dynamic_cast<MMAtlasNode*>(node) || dynamic_cast<MMSpriteBatchNode*>(node) ||
        dynamic_cast<extension::MMScale9Sprite*>(node))
        return true;
    return typeid(*node) == typeid(MMNode) || typeid(*node) == typeid(MMNodeRGBA);
}

// True when nothing of the node's subtree can show inside `view`; `toSpace`
// maps the node's parent space into the space of `view`.
bool drawsOutside(MMNode* node, const MMAffineTransform& toSpace, const MMRect& view)
{
    if (!node->isVisible()) return true;
    if (!drawsWithinItsBounds(node)) return false;
    MMAffineTransform t = MMAffineTransformConcat(node->nodeToParentTransform(), toSpace);
    // The node's own rectangle (a widget's is zero: its renderers are children).
    const MMSize& size = node->MMNode::getContentSize();
    if (size.width > 0 && size.height > 0 &&
        MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), t).intersectsRect(view))
        return false;
    MMArray* children = node->MMNode::getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (!drawsOutside(static_cast<MMNode*>(children->objectAtIndex(i)), t, view)) return false;
    }
    return true;
}

} // namespace

ScrollInnerContainer::ScrollInnerContainer() = default;

ScrollInnerContainer::~ScrollInnerContainer() = default;

ScrollInnerContainer* ScrollInnerContainer::create()
{
    ScrollInnerContainer* container = new ScrollInnerContainer();
    if (container->init()) {
        container->autorelease();
        return container;
    }
    delete container;
    return nullptr;
}

const MMSize& ScrollInnerContainer::getLayoutSize()
{
    Widget* parent = getWidgetParent();
    if (parent) return parent->getSize();
    return m_size;
}

void ScrollInnerContainer::visit()
{
    m_culled = 0;
    Layout* view = dynamic_cast<Layout*>(getWidgetParent());
    // Only a clipping view hides what lies outside it.
    if (!view || !view->isClippingEnabled() || m_clippingEnabled || !m_enabled || !m_bVisible ||
        (m_pGrid && m_pGrid->isActive())) {
        Layout::visit();
        return;
    }
    const MMSize& viewSize = view->getSize();
    MMRect visible = MMRectApplyAffineTransform(MMRect(0, 0, viewSize.width, viewSize.height), parentToNodeTransform());

    kmGLPushMatrix();
    transform();
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        mmArray* arrayData = m_pChildren->data;
        const MMAffineTransform identity = MMAffineTransformIdentity;
        unsigned int i = 0;
        for (; i < arrayData->count; ++i) {
            MMNode* child = static_cast<MMNode*>(arrayData->items[i]);
            if (child->getZOrder() >= 0) break;
            if (drawsOutside(child, identity, visible)) {
                ++m_culled;
                continue;
            }
            child->visit();
        }
        draw();
        for (; i < arrayData->count; ++i) {
            MMNode* child = static_cast<MMNode*>(arrayData->items[i]);
            if (drawsOutside(child, identity, visible)) {
                ++m_culled;
                continue;
            }
            child->visit();
        }
    } else {
        draw();
    }
    m_uOrderOfArrival = 0;
    kmGLPopMatrix();
}

} // namespace ui
} // namespace marmot
