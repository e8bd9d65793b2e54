#pragma once
// Sets a `ui::Button`: its three images, scale-9 switch, cap insets and size, and its title, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class ButtonReader : public WidgetReader {
public:
    ButtonReader();

    // The shared instance (borrowed; never released).
    static ButtonReader* getInstance();
    // The factory's creator for "ButtonReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
