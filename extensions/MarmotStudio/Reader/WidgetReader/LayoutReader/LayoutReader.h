#pragma once
// Sets a `ui::Layout`: size, clipping, background colour, background image and layout type, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class LayoutReader : public WidgetReader {
public:
    LayoutReader();

    // The shared instance (borrowed; never released).
    static LayoutReader* getInstance();
    // The factory's creator for "LayoutReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
