#pragma once
// A view with a layer's looks: a filled rectangle with an optional corner
// radius and border, whose content can be clipped to its rounded bounds.
// Children meant to be clipped go into content().

#include "marmot/MMTypes.h"
#include "publisher-account/DaloroUI/DQViewNode.h"

namespace marmot {
class MMClippingNode;
class MMDrawNode;
}

class DQBoxNode : public DQViewNode {
public:
    // Size in design units.
    static DQBoxNode* create(const marmot::MMSize& size, const marmot::mmColor4F& fill);
    ~DQBoxNode() override;

    void setContentSize(const marmot::MMSize& size) override;
    void setFillColor(const marmot::mmColor4F& fill);
    const marmot::mmColor4F& fillColor() const { return m_fill; }
    // Border width in design units, then its colour.
    void setLayerBorderWidth(float width, const marmot::mmColor4F& color);
    // Rounds the corners (design units) and turns clipping to bounds on.
    void setLayerCornerRadius(float radius);
    float cornerRadius() const { return m_radius; }
    void setClipsToBounds(bool clips);
    bool clipsToBounds() const { return m_clips; }

    // Where clipped content goes (the box's own space).
    marmot::MMNode* content() const { return m_content; }

    // The outline of a rounded rectangle as polygon points.
    static void roundedRect(const marmot::MMSize& size, float radius, std::vector<marmot::MMPoint>& out);

protected:
    bool initBox(const marmot::MMSize& size, const marmot::mmColor4F& fill);

private:
    void redraw();

    marmot::MMDrawNode* m_background = nullptr;
    marmot::MMDrawNode* m_stencil = nullptr;
    marmot::MMClippingNode* m_clipper = nullptr;
    marmot::MMNode* m_content = nullptr;
    marmot::mmColor4F m_fill{1, 1, 1, 1};
    marmot::mmColor4F m_borderColor{0, 0, 0, 0};
    float m_borderWidth = 0;
    float m_radius = 0;
    bool m_clips = false;
};
