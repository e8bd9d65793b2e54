#pragma once
// A cubic Bezier of four control values over the progress: c0 at the start,
// c3 at the end. All four are 0 until set, which holds the inner action at 0.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseBezierAction : public MMEaseCurveAction<MMEaseBezierAction> {
public:
    MMEaseBezierAction();

    // The copy keeps the four control values.
    MMObject* copyWithZone(MMZone* zone) override;
    // The same curve backwards: control values in reverse order (autoreleased).
    MMFiniteTimeAction* reverse() override;

    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

    float curve(float time) const;

private:
    float m_p0;
    float m_p1;
    float m_p2;
    float m_p3;
};

}  // namespace extension
}  // namespace marmot
