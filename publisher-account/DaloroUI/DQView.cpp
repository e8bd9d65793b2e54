/*
 * Keeps the view tree and the geometry that a drawn node later copies. The geometry and alpha
 * setters store the new value at once and end in changed(), whose revision count shows the node
 * that something was set. A parent holds one reference to each subview, while the link back to the
 * parent is a plain pointer.
 */
#include "publisher-account/DaloroUI/DQView.h"

#include <algorithm>

#include "publisher-account/DaloroUI/DQViewNode.h"

using marmot::MMPoint;
using marmot::MMRect;
using marmot::MMSize;

DQView* DQView::create(const MMRect& frame)
{
    auto* view = new DQView(frame);
    view->autorelease();
    return view;
}

DQView::~DQView()
{
    for (DQView* view : m_subviews) {
        // A subview may outlive this parent through another owner, so its back pointer is cleared
        // first.
        view->m_superview = nullptr;
        view->release();
    }
}

void DQView::changed(const DQViewAnimation& animation)
{
    m_animation = animation;
    m_revision++;
}

void DQView::setFrame(const MMRect& frame, const DQViewAnimation& animation)
{
    m_frame = frame;
    changed(animation);
}

MMPoint DQView::center() const
{
    return MMPoint(m_frame.origin.x + m_frame.size.width / 2, m_frame.origin.y + m_frame.size.height / 2);
}

void DQView::setCenter(const MMPoint& center, const DQViewAnimation& animation)
{
    m_frame.origin = MMPoint(center.x - m_frame.size.width / 2, center.y - m_frame.size.height / 2);
    changed(animation);
}

void DQView::setSizeAroundCenter(const MMSize& size, const DQViewAnimation& animation)
{
    const MMPoint c = center();
    m_frame = MMRect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
    changed(animation);
}

void DQView::setAlpha(float alpha, const DQViewAnimation& animation)
{
    m_alpha = alpha;
    changed(animation);
}

void DQView::addSubview(DQView* view)
{
    if (!view || view == this) return;
    // Retained before it leaves its old parent, whose release could otherwise destroy it; this
    // reference then becomes the new parent's own.
    view->retain();
    view->removeFromSuperview();
    view->m_superview = this;
    m_subviews.push_back(view);
}

void DQView::removeFromSuperview()
{
    DQView* parent = m_superview;
    if (!parent) return;
    auto at = std::find(parent->m_subviews.begin(), parent->m_subviews.end(), this);
    if (at == parent->m_subviews.end()) return;
    parent->m_subviews.erase(at);
    m_superview = nullptr;
    // Comes last, because this may be the final reference and delete the view.
    release();
}

DQView* DQView::viewWithTag(int tag)
{
    if (m_tag == tag) return this;
    for (DQView* view : m_subviews) {
        if (DQView* found = view->viewWithTag(tag)) return found;
    }
    return nullptr;
}

DQView* DQView::firstSubviewNamed(const std::string& name) const
{
    for (DQView* view : m_subviews) {
        if (name == view->className()) return view;
    }
    return nullptr;
}

DQViewNode* DQView::createView()
{
    return nullptr;
}
