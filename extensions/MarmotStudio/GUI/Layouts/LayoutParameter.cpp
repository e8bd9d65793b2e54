/*
 * Builds the base parameter, whose only setting is a margin, and copies parameters through two
 * virtual steps that subclasses override.
 */
#include "extensions/MarmotStudio/GUI/Layouts/LayoutParameter.h"

namespace marmot {
namespace ui {

LayoutParameter::LayoutParameter() : m_layoutParameterType(kLayoutParameterNone) {}

LayoutParameter::~LayoutParameter() = default;

LayoutParameter* LayoutParameter::create()
{
    LayoutParameter* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

// The type key is not copied: the constructor of the new instance has already set it.
void LayoutParameter::copyProperties(LayoutParameter* model) { m_margin = model->m_margin; }

} // namespace ui
} // namespace marmot
