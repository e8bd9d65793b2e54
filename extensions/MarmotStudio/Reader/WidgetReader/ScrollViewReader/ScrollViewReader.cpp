/*
 * Applies the layout's properties through the base class and then the scroll view's own on top.
 * The JSON path asks for each key with a default. The binary path goes over the same children a
 * second time, picks out its four keys, and sets the inner size last, because its two sides arrive
 * separately.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// Virtual: a list view takes its own version.
void setDirection(ui::ScrollView* scrollView, int direction)
{
    // A direction outside none to both is ignored and the view keeps its own.
    if (inRange(direction, ui::kScrollDirNone, ui::kScrollDirBoth)) {
        scrollView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(direction));
    }
}

}  // namespace

ObjectFactory::TInfo ScrollViewReader::Type("ScrollViewReader", &ScrollViewReader::createInstance);

ScrollViewReader::ScrollViewReader() {}

ScrollViewReader* ScrollViewReader::getInstance()
{
    return sharedInstance<ScrollViewReader>();
}

MMObject* ScrollViewReader::createInstance()
{
    return getInstance();
}

void ScrollViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::ScrollView* scrollView = dynamic_cast<ui::ScrollView*>(widget);
    if (!scrollView) return;
    LayoutReader::setPropsFromJsonDictionary(widget, options);
    scrollView->setInnerContainerSize(MMSize(jsonFloat(options, "innerWidth", 200.0f), jsonFloat(options, "innerHeight", 200.0f)));
    // Read as a float and then cut to an int, so a file may write the direction as 1 or as 1.0; a
    // missing key gives 1.
    setDirection(scrollView, truncateToInt(jsonFloat(options, "direction", 1.0f)));
    scrollView->setBounceEnabled(jsonBool(options, "bounceEnable"));
    setColorPropsFromJsonDictionary(widget, options);
}

void ScrollViewReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::ScrollView* scrollView = dynamic_cast<ui::ScrollView*>(widget);
    if (!scrollView) return;
    // This must come before the inner size is set below, since that depends on the view's own
    // size.
    LayoutReader::setPropsFromBinary(widget, loader, options);
    MMSize inner(0, 0);
    MarmotChildren children(loader, options);
    // The base class has dealt with the common keys by now; here they match no branch and are
    // skipped.
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const std::string value = children.value(i);
        if (std::strcmp(key, "innerWidth") == 0) {
            inner.width = valueToFloat(value);
        } else if (std::strcmp(key, "innerHeight") == 0) {
            inner.height = valueToFloat(value);
        } else if (std::strcmp(key, "direction") == 0) {
            setDirection(scrollView, valueToInt(value));
        } else if (std::strcmp(key, "bounceEnable") == 0) {
            scrollView->setBounceEnabled(valueToBool(value));
        }
    }
    // Missing sides stay 0, which the view raises to its own size.
    scrollView->setInnerContainerSize(inner);
}

}  // namespace extension
}  // namespace marmot
