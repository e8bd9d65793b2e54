#pragma once
// Sets a `ui::Label`: text, font, font size, text area, alignments and touch scaling, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class LabelReader : public WidgetReader {
public:
    LabelReader();

    // The shared instance (borrowed; never released).
    static LabelReader* getInstance();
    // The factory's creator for "LabelReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
