#pragma once
// Sets a `ui::Slider`: bar, ball and progress images, scale-9 switch with the bar length, and the percent, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class SliderReader : public WidgetReader {
public:
    SliderReader();

    // The shared instance (borrowed; never released).
    static SliderReader* getInstance();
    // The factory's creator for "SliderReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
