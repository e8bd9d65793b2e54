/*
 * Adds an alignment and two sibling names to the base margin, and hooks into the base class's
 * cloning.
 */
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"

namespace marmot {
namespace ui {

RelativeLayoutParameter::RelativeLayoutParameter() : m_relativeAlign(kRelativeAlignNone), m_put(false)
{
    // Replaces the none key left by the base constructor, which runs first.
    m_layoutParameterType = kLayoutParameterRelative;
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    RelativeLayoutParameter* parameter = new RelativeLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // The placed flag is left out, so copying onto an existing parameter keeps that one's flag.
    if (RelativeLayoutParameter* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->m_relativeAlign);
        setRelativeName(relative->getRelativeName());
        setRelativeToWidgetName(relative->getRelativeToWidgetName());
    }
}

} // namespace ui
} // namespace marmot
