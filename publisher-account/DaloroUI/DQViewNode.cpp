/*
 * Turns the model's views into nodes and brings taps back from them. syncTree goes down from a
 * view to its nearest descendant views, and DQSubviewNodes makes, orders and drops the nodes for a
 * list of models. tapAt asks children before the view's own targets and stops at the first taker.
 * Both walks go through forEachChildView, which copes with a tree that changes under it. DQTween
 * works out the values in between while a drawn value catches up with its model.
 */
#include "publisher-account/DaloroUI/DQViewNode.h"

#include <algorithm>
#include <cmath>

#include "marmot/MMDirector.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"

using namespace marmot;

namespace {

const float kScreenPoints = 320.0f;

// The search ends at the first view on each branch and passes through plain nodes, so a view
// inside a container node is still found, but its own child views are left to it.
void collectChildViews(MMNode* node, std::vector<DQViewNode*>& out)
{
    MMArray* children = node->getChildren();
    if (!children) return;
    for (unsigned int k = 0; k < children->count(); k++) {
        MMNode* child = static_cast<MMNode*>(children->objectAtIndex(k));
        if (auto* view = dynamic_cast<DQViewNode*>(child)) {
            out.push_back(view);
        } else if (child) {
            collectChildViews(child, out);
        }
    }
}

// Visits the nearest descendant views (held for the walk: a visit may change
// the tree) until `visit` returns true.
template <class Visit>
void forEachChildView(MMNode* node, bool topFirst, Visit visit)
{
    std::vector<DQViewNode*> views;
    collectChildViews(node, views);
    // The list is a snapshot: a view removed by an earlier visit is still visited, and one added
    // meanwhile waits for the next walk.
    for (DQViewNode* view : views) view->retain();
    const size_t count = views.size();
    for (size_t k = 0; k < count; k++) {
        if (visit(views[topFirst ? count - 1 - k : k])) break;
    }
    for (DQViewNode* view : views) view->release();
}

} // namespace

bool DQIsShown(MMNode* node)
{
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

DQViewNode* DQViewNode::create()
{
    auto* node = new DQViewNode();
    node->init();
    node->autorelease();
    return node;
}

float DQViewNode::pointScale()
{
    const float width = MMDirector::sharedDirector()->getWinSize().width;
    // A window 640 wide gives 2 units per point; a width of zero gives 1, so sizes don't collapse
    // to nothing.
    return width > 0 ? width / kScreenPoints : 1.0f;
}

void DQViewNode::placeFrame(MMNode* node, float parentHeight, float x, float y, float width, float height)
{
    node->setAnchorPoint(MMPoint(0, 0));
    // Flips y: a frame 44 points high at y 20 in a parent of 480 has its bottom edge at 480 - 20 -
    // 44 = 416 points.
    node->setPosition(MMPoint(pt(x), pt(parentHeight - y - height)));
    node->setContentSize(MMSize(pt(width), pt(height)));
}

MMLabelTTF* DQViewNode::makeLabel(const std::string& text, float fontPoints, const mmColor3B& color, bool bold)
{
    MMLabelTTF* label = MMLabelTTF::create(text.c_str(), bold ? "Helvetica-Bold" : "Helvetica", pt(fontPoints));
    if (label) label->setColor(color);
    return label;
}

void DQViewNode::fitLabel(MMLabelTTF* label, const std::string& text, float room)
{
    label->setString(text.c_str());
    if (label->getContentSize().width <= room) return;
    // Where each character starts; the longest head that fits with "…".
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i++) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    size_t fits = 0;
    size_t tooMany = starts.size();
    // A binary search: `fits` characters are known to fit (or are 0) and `tooMany` are taken not
    // to. With 10 characters and room for 6 it tries 5, 7 and 6, then stops.
    while (tooMany - fits > 1) {
        const size_t count = (fits + tooMany) / 2;
        label->setString((text.substr(0, starts[count]) + "…").c_str());
        if (label->getContentSize().width <= room) {
            fits = count;
        } else {
            tooMany = count;
        }
    }
    // starts[fits] is the byte where the first dropped character begins, so no character is cut in
    // two; with `fits` at 0 the ellipsis stands alone, even if it is too wide.
    label->setString((text.substr(0, fits < starts.size() ? starts[fits] : text.size()) + "…").c_str());
}

void DQViewNode::stroke(MMDrawNode* draw, const MMPoint& from, const MMPoint& to, float width,
                        const mmColor4F& color)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) return;
    // Half the width along the line's normal: from (0, 0) to (10, 0) at width 4 this is (0, 2), so
    // the quad spans y from -2 to 2.
    const float nx = -dy / length * width / 2;
    const float ny = dx / length * width / 2;
    MMPoint quad[4] = {MMPoint(from.x + nx, from.y + ny), MMPoint(from.x - nx, from.y - ny),
                       MMPoint(to.x - nx, to.y - ny), MMPoint(to.x + nx, to.y + ny)};
    draw->drawPolygon(quad, 4, color, 0, mmc4f(0, 0, 0, 0));
}

void DQViewNode::addTapTarget(MMNode* area, std::function<void()> action)
{
    m_tapTargets.push_back({area, std::move(action)});
}

void DQViewNode::tapAreas(std::vector<std::pair<MMNode*, bool>>& out)
{
    if (!DQIsShown(this)) return;
    forEachChildView(this, true, [&](DQViewNode* child) {
        child->tapAreas(out);
        return false;
    });
    for (auto it = m_tapTargets.rbegin(); it != m_tapTargets.rend(); ++it)
        if (DQIsShown(it->area)) out.emplace_back(it->area, false);
    if (m_blankTap) out.emplace_back(this, true);
}

bool DQViewNode::tapAt(const MMPoint& worldPoint)
{
    if (!DQIsShown(this)) return false;
    bool taken = false;
    forEachChildView(this, true, [&](DQViewNode* child) {
        taken = child->tapAt(worldPoint);
        return taken;
    });
    if (taken) return true;
    for (auto it = m_tapTargets.rbegin(); it != m_tapTargets.rend(); ++it) {
        MMNode* area = it->area;
        if (!DQIsShown(area)) continue;
        const MMPoint local = area->convertToNodeSpace(worldPoint);
        const MMSize size = area->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) {
            // The action may rebuild this view: keep a copy.
            std::function<void()> action = it->action;
            action();
            // Leaves at once: the action may have changed m_tapTargets, and the iterator with it.
            return true;
        }
    }
    if (!m_blankTap) return false;
    const MMPoint local = convertToNodeSpace(worldPoint);
    const MMSize size = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
    std::function<void()> action = m_blankTap;
    action();
    return true;
}

void DQViewNode::syncTree()
{
    sync();
    forEachChildView(this, false, [](DQViewNode* child) {
        child->syncTree();
        return false;
    });
}

void DQViewNode::setInteractive(bool interactive)
{
    forEachChildView(this, false, [interactive](DQViewNode* child) {
        child->setInteractive(interactive);
        return false;
    });
}

float DQTween::curve(const DQViewAnimation& animation, float t)
{
    t = std::max(0.0f, std::min(1.0f, t));
    switch (animation.curve) {
    case DQViewAnimation::kEaseIn:
        return t * t;
    case DQViewAnimation::kSpring: {
        if (t >= 1) return 1;
        // A damped oscillation that settles on 1 by the end of its time.
        const float zeta = std::max(0.05f, std::min(1.0f, animation.damping));
        const float k = 8.0f;
        // Lower damping swings faster and further past the target: at 0.5 omega is about 13.9, and
        // at t = 0.23 the value is about 1.16.
        const float omega = zeta < 1 ? k * std::sqrt(1 - zeta * zeta) / zeta : 0;
        const float decay = std::exp(-k * t);
        return zeta < 1 ? 1 - decay * std::cos(omega * t) : 1 - decay * (1 + k * t);
    }
    default:
        return t;
    }
}

void DQTween::retarget(float target, const DQViewAnimation& animation)
{
    m_from = m_value;
    m_to = target;
    m_animation = animation;
    m_age = 0;
    // A delay alone also counts as running: the value then holds and jumps once the delay is over.
    m_running = animation.seconds > 0 || animation.delay > 0;
    if (!m_running) m_value = target;
}

float DQTween::step(float dt)
{
    if (!m_running) return m_value;
    m_age += dt;
    const float t = m_age - m_animation.delay;
    if (t < 0) return m_value;
    // Tested before the division below, which a time of zero would break; the glide ends exactly
    // on its target.
    if (m_animation.seconds <= 0 || t >= m_animation.seconds) {
        m_value = m_to;
        m_running = false;
        return m_value;
    }
    m_value = m_from + (m_to - m_from) * curve(m_animation, t / m_animation.seconds);
    return m_value;
}

DQSubviewNodes::~DQSubviewNodes()
{
    // Only the views are retained here; the nodes belong to their parent.
    for (const Entry& entry : m_entries) entry.view->release();
}

DQViewNode* DQSubviewNodes::nodeFor(const DQView* view) const
{
    for (const Entry& entry : m_entries) {
        if (entry.view == view) return entry.node;
    }
    return nullptr;
}

void DQSubviewNodes::sync(MMNode* parent, const std::vector<DQView*>& views, int firstZ)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (std::find(views.begin(), views.end(), it->view) == views.end()) {
            // The node goes while its view is still held, as the release after it may delete the
            // view.
            it->node->removeFromParentAndCleanup(true);
            it->view->release();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t index = 0; index < views.size(); index++) {
        DQView* view = views[index];
        DQViewNode* node = nodeFor(view);
        const int z = firstZ + static_cast<int>(index);
        if (!node) {
            node = view->createView();
            // The base DQView has no drawn form; such a view is passed over without being
            // retained, and asked again at the next sync.
            if (!node) continue;
            view->retain();
            parent->addChild(node, z);
            m_entries.push_back({view, node});
        } else if (node->getZOrder() != z) {
            parent->reorderChild(node, z);
        }
        node->setVisible(!view->isHidden());
        node->syncTree();
    }
}
