/*
 * Guards the layout reader with a kind check and adds no properties of its own. Both paths test
 * the widget first and then hand the same arguments to the base class, which does all the setting.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/PageViewReader/PageViewReader.h"

#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"

namespace marmot {
namespace extension {

ObjectFactory::TInfo PageViewReader::Type("PageViewReader", &PageViewReader::createInstance);

PageViewReader::PageViewReader() {}

PageViewReader* PageViewReader::getInstance()
{
    return sharedInstance<PageViewReader>();
}

MMObject* PageViewReader::createInstance()
{
    return getInstance();
}

void PageViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // Checked before the base call, so a widget of the wrong kind, or null, is not half set as a
    // layout.
    if (!dynamic_cast<ui::PageView*>(widget)) return;
    LayoutReader::setPropsFromJsonDictionary(widget, options);
}

void PageViewReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    if (!dynamic_cast<ui::PageView*>(widget)) return;
    LayoutReader::setPropsFromBinary(widget, loader, options);
}

}  // namespace extension
}  // namespace marmot
