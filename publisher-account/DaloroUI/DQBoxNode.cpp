/*
 * Draws a filled rectangle with optional border and rounded corners, and can clip a content node
 * to that same shape. Changes of size, fill, border or radius are stored and then redraw the
 * background and the stencil from one outline, so the visible edge and the clipping edge agree.
 * The content hangs either directly on the box or inside the clipping node, at the same depth
 * either way.
 */
#include "publisher-account/DaloroUI/DQBoxNode.h"

#include <algorithm>
#include <cmath>

#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/misc_nodes/MMClippingNode.h"

using namespace marmot;

namespace {
// Eight steps give nine points per corner, so a rounded outline has 36 points.
const int kCornerSteps = 8;
const float kHalfPi = 1.5707963f;
} // namespace

DQBoxNode* DQBoxNode::create(const MMSize& size, const mmColor4F& fill)
{
    auto* box = new DQBoxNode();
    return DQAutoreleased(box, box->initBox(size, fill));
}

bool DQBoxNode::initBox(const MMSize& size, const mmColor4F& fill)
{
    if (!init()) return false;
    m_fill = fill;
    m_background = MMDrawNode::create();
    m_stencil = MMDrawNode::create();
    m_clipper = MMClippingNode::create(m_stencil);
    // Kept while clipping is off, when no parent holds it.
    if (m_clipper) m_clipper->retain();
    m_content = MMNode::create();
    if (!m_background || !m_stencil || !m_clipper || !m_content) return false;
    // Negative depths keep the background lowest and the content just above it, both beneath
    // children added to the box itself at the default depth.
    addChild(m_background, -2);
    addChild(m_content, -1);
    // Comes last because setting the size draws into the nodes made above.
    setContentSize(size);
    return true;
}

DQBoxNode::~DQBoxNode()
{
    if (m_clipper) m_clipper->release();
}

void DQBoxNode::roundedRect(const MMSize& size, float radius, std::vector<MMPoint>& out)
{
    out.clear();
    // The radius is limited to half the shorter side: 30 on a 100 by 40 box becomes 20. Negative
    // values become 0 and give a plain rectangle.
    const float r = std::max(0.0f, std::min(radius, std::min(size.width, size.height) / 2));
    if (r <= 0) {
        out = {MMPoint(0, 0), MMPoint(size.width, 0), MMPoint(size.width, size.height), MMPoint(0, size.height)};
        return;
    }
    // Counter-clockwise from the bottom-right corner's lower end.
    const MMPoint centres[4] = {MMPoint(size.width - r, r), MMPoint(size.width - r, size.height - r),
                                MMPoint(r, size.height - r), MMPoint(r, r)};
    for (int corner = 0; corner < 4; corner++) {
        // Each corner sweeps a quarter turn: the first from -90 to 0 degrees, the next from 0 to
        // 90, matching the order of the centres.
        const float start = -kHalfPi + corner * kHalfPi;
        for (int step = 0; step <= kCornerSteps; step++) {
            const float angle = start + kHalfPi * step / kCornerSteps;
            out.push_back(MMPoint(centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle)));
        }
    }
}

void DQBoxNode::redraw()
{
    // The size can be set before initBox has made the draw nodes, and then there is nothing to
    // draw on.
    if (!m_background) return;
    std::vector<MMPoint> outline;
    roundedRect(getContentSize(), m_radius, outline);
    m_background->clear();
    m_stencil->clear();
    if (outline.size() >= 3) {
        m_background->drawPolygon(outline.data(), static_cast<unsigned int>(outline.size()), m_fill, m_borderWidth,
                                   m_borderColor);
        m_stencil->drawPolygon(outline.data(), static_cast<unsigned int>(outline.size()), mmc4f(1, 1, 1, 1), 0,
                               mmc4f(0, 0, 0, 0));
    }
}

void DQBoxNode::setContentSize(const MMSize& size)
{
    DQViewNode::setContentSize(size);
    redraw();
}

void DQBoxNode::setFillColor(const mmColor4F& fill)
{
    m_fill = fill;
    redraw();
}

void DQBoxNode::setLayerBorderWidth(float width, const mmColor4F& color)
{
    m_borderWidth = width;
    m_borderColor = color;
    redraw();
}

void DQBoxNode::setLayerCornerRadius(float radius)
{
    m_radius = radius;
    redraw();
    setClipsToBounds(true);
}

void DQBoxNode::setClipsToBounds(bool clips)
{
    // Repeating the current state must not add the content to a parent a second time.
    if (clips == m_clips) return;
    m_clips = clips;
    // The content moves between the box and its clipping node.
    m_content->retain();
    // The extra reference taken above keeps the content alive while it has no parent.
    m_content->removeFromParentAndCleanup(false);
    if (clips) {
        m_clipper->addChild(m_content);
        addChild(m_clipper, -1);
    } else {
        m_clipper->removeFromParentAndCleanup(false);
        addChild(m_content, -1);
    }
    m_content->release();
}
