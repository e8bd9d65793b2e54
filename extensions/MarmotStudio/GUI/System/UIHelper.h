#pragma once
// Look-ups over widget trees: a sibling by its relative name (relative layout)
// and the widget that carries an action tag (UI action timelines; the library
// installs it as the timelines' binding hook when the program starts).
// Not to be confused with the game's own UIHelper outside this namespace.

namespace marmot {
namespace ui {

class Widget;

class UIHelper {
public:
    // The first direct widget child of root whose relative layout parameter
    // has exactly that relative name; null when none or root is null.
    static Widget* seekWidgetByRelativeName(Widget* root, const char* name);
    // Root itself when it carries the tag, else the first match depth first in
    // widget-children order; null when none or root is null.
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

} // namespace ui
} // namespace marmot
