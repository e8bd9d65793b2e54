#pragma once
// Sets a `ui::TextField`: placeholder, text, font, touch area, length limit, password mode and (JSON only) text area and alignments, from its options in either file form. A widget of another kind is left alone.

#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"

namespace marmot {
namespace extension {

class TextFieldReader : public WidgetReader {
public:
    TextFieldReader();

    // The shared instance (borrowed; never released).
    static TextFieldReader* getInstance();
    // The factory's creator for "TextFieldReader": getInstance().
    static MMObject* createInstance();
    static ObjectFactory::TInfo Type;

    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options) override;
};

}  // namespace extension
}  // namespace marmot
