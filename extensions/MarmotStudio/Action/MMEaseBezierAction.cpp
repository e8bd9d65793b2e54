/*
 * Drives an inner action along a cubic Bezier; copying and reversing reuse the shared ease code
 * and then hand over the control values.
 */
#include "extensions/MarmotStudio/Action/MMEaseBezierAction.h"

#include "extensions/GUI/MMControlExtension/MMUtilMath.h"

namespace marmot {
namespace extension {

MMEaseBezierAction::MMEaseBezierAction() : m_p0(0), m_p1(0), m_p2(0), m_p3(0) {}

MMObject* MMEaseBezierAction::copyWithZone(MMZone* zone)
{
    // The base copies only the inner action, so the control values must be set on the new object.
    MMEaseBezierAction* copy = static_cast<MMEaseBezierAction*>(MMEaseCurveAction::copyWithZone(zone));
    copy->setBezierParamer(m_p0, m_p1, m_p2, m_p3);
    return copy;
}

MMFiniteTimeAction* MMEaseBezierAction::reverse()
{
    MMEaseBezierAction* reversed = static_cast<MMEaseBezierAction*>(MMEaseCurveAction::reverse());
    // Null means the inner action has no reverse; that result is passed on.
    if (reversed) reversed->setBezierParamer(m_p3, m_p2, m_p1, m_p0);
    return reversed;
}

void MMEaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3)
{
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

float MMEaseBezierAction::curve(float time) const
{
    return bezieratFunction(m_p0, m_p1, m_p2, m_p3, time);
}

}  // namespace extension
}  // namespace marmot
