#pragma once
// Sets a `ui::CheckBox`: the five images of the box, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class CheckBoxReader : public WidgetReader {
public:
    CheckBoxReader();

    // The shared instance (borrowed; never released).
    static CheckBoxReader* getInstance();
    // The factory's creator for "CheckBoxReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
