#pragma once
// Sets a `ui::ImageView`: its image, scale-9 switch, scale-9 size and cap insets, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class ImageViewReader : public WidgetReader {
public:
    ImageViewReader();

    // The shared instance (borrowed; never released).
    static ImageViewReader* getInstance();
    // The factory's creator for "ImageViewReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
