/*
 * Adds a gravity to the base margin and hooks into the base class's cloning.
 */
#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"

namespace marmot {
namespace ui {

LinearLayoutParameter::LinearLayoutParameter() : m_linearGravity(kLinearGravityNone)
{
    // Overwrites the none key that the base constructor has just stored.
    m_layoutParameterType = kLayoutParameterLinear;
}

LinearLayoutParameter* LinearLayoutParameter::create()
{
    LinearLayoutParameter* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A model of another class still gives its margin; the gravity here then stays as it was.
    if (LinearLayoutParameter* linear = dynamic_cast<LinearLayoutParameter*>(model))
        setGravity(linear->getGravity());
}

} // namespace ui
} // namespace marmot
