#pragma once
// A view of the account client as its logic sees it: a frame in points in its
// parent's space (origin top left, y down, as the pages are laid out), an
// alpha, a tag, a hidden flag and subviews from back to front. A change may
// carry an animation: the model takes the new value at once (later reads see
// it), while the drawn node glides there over the given time.

#include <string>
#include <vector>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

class DQViewNode;

// How the drawn node moves to the model's latest frame and alpha.
struct DQViewAnimation {
    enum Curve { kLinear, kEaseIn, kSpring };
    float seconds = 0;  // 0: at once
    float delay = 0;
    Curve curve = kLinear;
    float damping = 1;  // for kSpring: 1 settles without overshoot
};

class DQView : public marmot::MMObject {
public:
    // Autoreleased.
    static DQView* create(const marmot::MMRect& frame);
    ~DQView() override;

    // The class name other parts look views up by.
    virtual const char* className() const { return "UIView"; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    const marmot::MMRect& frame() const { return m_frame; }
    void setFrame(const marmot::MMRect& frame, const DQViewAnimation& animation = DQViewAnimation());
    marmot::MMPoint center() const;
    void setCenter(const marmot::MMPoint& center, const DQViewAnimation& animation = DQViewAnimation());
    // A new size around the same centre.
    void setSizeAroundCenter(const marmot::MMSize& size, const DQViewAnimation& animation = DQViewAnimation());
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha, const DQViewAnimation& animation = DQViewAnimation());
    // The animation of the latest change, and a count of changes for the node.
    const DQViewAnimation& lastAnimation() const { return m_animation; }
    int revision() const { return m_revision; }

    // Subviews, back to front. Adding retains; adding one already there
    // brings it to the front.
    void addSubview(DQView* view);
    void removeFromSuperview();
    DQView* superview() const { return m_superview; }
    const std::vector<DQView*>& subviews() const { return m_subviews; }
    // This view or the first subview (depth first) with the tag; null if none.
    DQView* viewWithTag(int tag);
    // The first direct subview whose class name is exactly `name`.
    DQView* firstSubviewNamed(const std::string& name) const;

    // The drawn form (autoreleased); the base draws nothing of its own.
    virtual DQViewNode* createView();

protected:
    explicit DQView(const marmot::MMRect& frame) : m_frame(frame) {}
    void changed(const DQViewAnimation& animation);

private:
    marmot::MMRect m_frame;
    float m_alpha = 1;
    int m_tag = 0;
    bool m_hidden = false;
    DQViewAnimation m_animation;
    int m_revision = 0;
    DQView* m_superview = nullptr;
    std::vector<DQView*> m_subviews;
};
