#pragma once
// Sets a `ui::LabelAtlas`: text, character map (a file only), cell size and start character, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class LabelAtlasReader : public WidgetReader {
public:
    LabelAtlasReader();

    // The shared instance (borrowed; never released).
    static LabelAtlasReader* getInstance();
    // The factory's creator for "LabelAtlasReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
