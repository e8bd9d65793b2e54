#pragma once
// Sets a `ui::ScrollView`: the layout's properties, then inner size, direction and bounce, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/LayoutReader/LayoutReader.h"

namespace marmot {
namespace extension {

class ScrollViewReader : public LayoutReader {
public:
    ScrollViewReader();

    // The shared instance (borrowed; never released).
    static ScrollViewReader* getInstance();
    // The factory's creator for "ScrollViewReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
