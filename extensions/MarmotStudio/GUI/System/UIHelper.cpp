#include "extensions/MarmotStudio/GUI/System/UIHelper.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Action/ActionNode.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace ui {

namespace {

// The widget a timeline node animates: found by its action tag under the root
// of the widget layout (null when the root is no widget).
MMObject* seekActionWidget(MMObject* root, int actionTag)
{
    return UIHelper::seekActionWidgetByActionTag(dynamic_cast<Widget*>(root), actionTag);
}

// Installed while static objects are made, like the widget classes' factory
// registrations, so that timelines bind to widgets wherever the library is linked.
struct ActionTagSeekerInstaller {
    ActionTagSeekerInstaller() { extension::ActionNode::setActionTagSeeker(&seekActionWidget); }
};
const ActionTagSeekerInstaller s_actionTagSeekerInstaller;

} // namespace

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
