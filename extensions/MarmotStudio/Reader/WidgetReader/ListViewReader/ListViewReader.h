#pragma once
// Sets a `ui::ListView`: the scroll view's properties, then direction, gravity and item margin, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"

namespace marmot {
namespace extension {

class ListViewReader : public ScrollViewReader {
public:
    ListViewReader();

    // The shared instance (borrowed; never released).
    static ListViewReader* getInstance();
    // The factory's creator for "ListViewReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
