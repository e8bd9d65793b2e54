#pragma once
// Placement in a linear layout: where the child sits across the layout's direction.
#include "extensions/MarmotStudio/GUI/Layouts/LayoutParameter.h"

namespace marmot {
namespace ui {

enum LinearGravity {
    kLinearGravityNone = 0,
    kLinearGravityLeft = 1,
    kLinearGravityTop = 2,
    kLinearGravityRight = 3,
    kLinearGravityBottom = 4,
    kLinearGravityCenterVertical = 5,
    kLinearGravityCenterHorizontal = 6,
};

class LinearLayoutParameter : public LayoutParameter {
public:
    LinearLayoutParameter();

    // New, autoreleased: gravity none, zero margin.
    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { m_linearGravity = gravity; }
    LinearGravity getGravity() const { return m_linearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearGravity m_linearGravity;
};

} // namespace ui
} // namespace marmot
