#pragma once
// Placement rules a widget carries for the layout that holds it: a margin, and
// in the subclasses a gravity (linear) or an alignment against the parent or a
// named sibling (relative). A widget keeps at most one parameter per type.
#include "extensions/MarmotStudio/GUI/Layouts/Margin.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace ui {

// The key under which a widget stores its parameter.
enum LayoutParameterType {
    kLayoutParameterNone = 0,
    kLayoutParameterLinear = 1,
    kLayoutParameterRelative = 2,
};

class LayoutParameter : public MMObject {
public:
    LayoutParameter();
    ~LayoutParameter() override;

    // New, autoreleased.
    static LayoutParameter* create();

    void setMargin(const Margin& margin) { m_margin = margin; }
    const Margin& getMargin() const { return m_margin; }
    LayoutParameterType getLayoutType() const { return m_layoutParameterType; }

    // A new autoreleased parameter of the same class with this one's values.
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

protected:
    Margin m_margin;
    LayoutParameterType m_layoutParameterType;
};

} // namespace ui
} // namespace marmot
