#include "extensions/MarmotStudio/GUI/System/UIHelper.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace ui {

Widget* UIHelper::seekWidgetByRelativeName(Widget* root, const char* name)
{
    if (!root || !name) return nullptr;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(root->getChildren(), object)
    {
        Widget* child = static_cast<Widget*>(object);
        RelativeLayoutParameter* parameter =
            dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(kLayoutParameterRelative));
        if (parameter && std::strcmp(parameter->getRelativeName(), name) == 0) return child;
    }
    return nullptr;
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    if (!root) return nullptr;
    if (root->getActionTag() == tag) return root;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(root->getChildren(), object)
    {
        if (Widget* found = seekActionWidgetByActionTag(static_cast<Widget*>(object), tag)) return found;
    }
    return nullptr;
}

} // namespace ui
} // namespace marmot
