/*
 * Fills a list view by letting the scroll view's reader do its whole pass first and then setting
 * direction, gravity and item margin on top. That order matters for the direction, which both
 * readers set: the later call is the one that stands. The JSON pass gives direction and gravity
 * fallbacks, while the binary pass changes only what the node names.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/ListViewReader/ListViewReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// The list view keeps its direction for anything but vertical and horizontal.
void setDirection(ui::ListView* listView, int direction)
{
    // A number outside the enum is dropped here, before the cast.
    if (inRange(direction, ui::kScrollDirNone, ui::kScrollDirBoth)) {
        listView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(direction));
    }
}

// An unknown gravity is ignored, and the list keeps the one it has.
void setGravity(ui::ListView* listView, int gravity)
{
    if (inRange(gravity, ui::kListViewGravityLeft, ui::kListViewGravityCenterVertical)) {
        listView->setGravity(static_cast<ui::ListViewGravity>(gravity));
    }
}

}  // namespace

ObjectFactory::TInfo ListViewReader::Type("ListViewReader", &ListViewReader::createInstance);

ListViewReader::ListViewReader() {}

ListViewReader* ListViewReader::getInstance()
{
    return sharedInstance<ListViewReader>();
}

MMObject* ListViewReader::createInstance()
{
    return getInstance();
}

void ListViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::ListView* listView = dynamic_cast<ui::ListView*>(widget);
    if (!listView) return;
    // The scroll view's pass sets the direction once (default vertical); the list's
    // own default is horizontal, so it is set a second time.
    ScrollViewReader::setPropsFromJsonDictionary(widget, options);
    // Read as a float and then converted, so the fallback of 2.0 arrives as 2.
    setDirection(listView, truncateToInt(jsonFloat(options, "direction", 2.0f)));
    setGravity(listView, jsonInt(options, "gravity", 3));
    listView->setItemsMargin(jsonFloat(options, "itemMargin"));
}

void ListViewReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::ListView* listView = dynamic_cast<ui::ListView*>(widget);
    if (!listView) return;
    // The scroll view's pass goes through the node first; the loop below walks the same children
    // again and picks out just the three list keys. A node without them leaves the list as that
    // pass left it.
    ScrollViewReader::setPropsFromBinary(widget, loader, options);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const std::string value = children.value(i);
        if (std::strcmp(key, "direction") == 0) {
            setDirection(listView, valueToInt(value));
        } else if (std::strcmp(key, "gravity") == 0) {
            setGravity(listView, valueToInt(value));
        } else if (std::strcmp(key, "itemMargin") == 0) {
            listView->setItemsMargin(valueToFloat(value));
        }
    }
}

}  // namespace extension
}  // namespace marmot
