#pragma once
// Sets a `ui::LoadingBar`: its image, scale-9 switch with cap insets and size, direction and percent, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class LoadingBarReader : public WidgetReader {
public:
    LoadingBarReader();

    // The shared instance (borrowed; never released).
    static LoadingBarReader* getInstance();
    // The factory's creator for "LoadingBarReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
