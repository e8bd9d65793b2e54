#pragma once
// Sets a `ui::LabelBMFont`: font file (a file only) and text, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class LabelBMFontReader : public WidgetReader {
public:
    LabelBMFontReader();

    // The shared instance (borrowed; never released).
    static LabelBMFontReader* getInstance();
    // The factory's creator for "LabelBMFontReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
