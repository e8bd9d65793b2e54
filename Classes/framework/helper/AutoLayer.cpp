/*
 * Works out how far a taller design area differs from 640 x 960 and shifts nodes by that
 * difference. The shared instance measures once, in init; the moving methods use only the scale
 * and height they are passed, not the stored values.
 */
#include "Classes/framework/helper/AutoLayer.h"

#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/linux/MMEGLView.h"

namespace {

AutoLayer* s_instance = nullptr;

const int kLayoutContainerTag = 134;

}  // namespace

AutoLayer* AutoLayer::shared()
{
    if (!s_instance) {
        // This reference is kept until destroyForTests releases it.
        s_instance = new AutoLayer();
        s_instance->init();
    }
    return s_instance;
}

void AutoLayer::destroyForTests()
{
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

bool AutoLayer::init()
{
    marmot::MMEGLView* view = marmot::MMDirector::sharedDirector()->getOpenGLView();
    // With no view, or one without a usable size, the 640 x 960 default gives scale 1 and offset
    // 0.
    marmot::MMSize design = view ? view->getDesignResolutionSize() : marmot::MMSize(640, 960);
    if (design.width <= 0 || design.height <= 0) design = marmot::MMSize(640, 960);
    m_scaleX = (design.width / design.height) * 960.0f / 640.0f;
    // For 640 x 1136 the scale is about 0.845, and 960 x (0.5 - 0.5 / 0.845) gives about -88.
    m_globalOffset = 960.0f * (0.5f - 0.5f / m_scaleX);
    return true;
}

void AutoLayer::autoPos(marmot::MMNode* node, float scale, float height)
{
    // A scale of 0 would divide by zero below.
    if (!node || scale == 0) return;
    const float shift = height * (0.5f - 0.5f / scale);
    marmot::MMPoint p = node->getPosition();
    if (p.y > 0) {
        // The shift is negative for scales below 1, so subtracting it raises the node: with -88, y
        // 100 becomes 188 and y -100 becomes -188. A second call moves the node again.
        p.y -= shift;
    } else {
        p.y += shift;
    }
    node->setPosition(p);
}

void AutoLayer::autoSize(marmot::MMNode* node, float scale, float width, float height)
{
    (void)node;
    (void)scale;
    (void)width;
    (void)height;
}

bool AutoLayer::setAutoLayout(marmot::MMNode* node, float scale, float height)
{
    if (!node) return true;
    std::vector<marmot::MMNode*> moved;
    marmot::MMArray* children = node->getChildren();
    const unsigned int count = children ? children->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        auto* child = dynamic_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (!child) continue;
        if (child->getPositionY() == 0) {
            // The container itself stays where it is; only its children move. Other children at y
            // = 0 are left alone with all they hold.
            if (child->getTag() == kLayoutContainerTag) setAutoLayout(child, scale, height);
            continue;
        }
        moved.push_back(child);
    }
    for (marmot::MMNode* child : moved) autoPos(child, scale, height);
    return true;
}
