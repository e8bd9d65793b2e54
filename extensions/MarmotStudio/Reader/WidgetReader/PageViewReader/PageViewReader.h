#pragma once
// Sets a `ui::PageView`: the layout's properties (its colour defaults follow its kind), from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/LayoutReader/LayoutReader.h"

namespace marmot {
namespace extension {

class PageViewReader : public LayoutReader {
public:
    PageViewReader();

    // The shared instance (borrowed; never released).
    static PageViewReader* getInstance();
    // The factory's creator for "PageViewReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
