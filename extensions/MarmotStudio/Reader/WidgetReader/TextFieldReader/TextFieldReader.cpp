/*
 * Fills a text field from either file form. The JSON path sets things in a fixed order, with a
 * default for most keys, and skips the touch size and the text area unless both of their sides are
 * present. The binary path sends each of the field's own keys to the field as it is met, so the
 * order in the file is the order of the calls. Only the common widget values are gathered there
 * and applied at the end.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/TextFieldReader/TextFieldReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

ObjectFactory::TInfo TextFieldReader::Type("TextFieldReader", &TextFieldReader::createInstance);

TextFieldReader::TextFieldReader() {}

TextFieldReader* TextFieldReader::getInstance()
{
    return sharedInstance<TextFieldReader>();
}

MMObject* TextFieldReader::createInstance()
{
    return getInstance();
}

void TextFieldReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::TextField* textField = dynamic_cast<ui::TextField*>(widget);
    if (!textField) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Font and size before the texts: each change to a field with text draws it again.
    textField->setFontSize(jsonInt(options, "fontSize", 20));
    // A font name is passed on as written: never a file beside the layout.
    textField->setFontName(jsonString(options, "fontName", "微软雅黑"));
    textField->setPlaceHolder(jsonString(options, "placeHolder", "inputs words here"));
    textField->setText(jsonString(options, "text", "Text Field"));
    // Both sides or neither: a lone width leaves the touch size as it was. The binary path accepts
    // one side by itself.
    if (jsonHas(options, "touchSizeWidth") && jsonHas(options, "touchSizeHeight")) {
        textField->setTouchSize(MMSize(jsonFloat(options, "touchSizeWidth"), jsonFloat(options, "touchSizeHeight")));
    }
    // The limit and the mask come after the text, which they then apply to.
    const bool maxLengthEnable = jsonBool(options, "maxLengthEnable");
    textField->setMaxLengthEnabled(maxLengthEnable);
    // The number is passed on only with the limit switched on; a limit enabled without a number is
    // 10.
    if (maxLengthEnable) textField->setMaxLength(jsonInt(options, "maxLength", 10));
    const bool passwordEnable = jsonBool(options, "passwordEnable");
    textField->setPasswordEnabled(passwordEnable);
    // The mask text is likewise read only in password mode, with an asterisk as its default.
    if (passwordEnable) textField->setPasswordStyleText(jsonString(options, "passwordStyleText", "*"));
    // The text area follows the same rule as the touch size: one side alone changes nothing.
    if (jsonHas(options, "areaWidth") && jsonHas(options, "areaHeight")) {
        textField->setTextAreaSize(MMSize(jsonFloat(options, "areaWidth"), jsonFloat(options, "areaHeight")));
    }
    setAlignmentsFromJson(textField, options);
    // Opacity, colour, anchor and flips are not part of the base call above, so they need this
    // call of their own.
    setColorPropsFromJsonDictionary(widget, options);
}

void TextFieldReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::TextField* textField = dynamic_cast<ui::TextField*>(widget);
    if (!textField) return;
    // Opens the gathering of common values; endSetBasicProperties after the loop has to close it,
    // or position, size and colour would never reach the field.
    beginSetBasicProperties(widget);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        // Common keys such as "width" or "name" stop here; the chain below sees only the others.
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        const std::string value = text;
        if (std::strcmp(key, "placeHolder") == 0) {
            textField->setPlaceHolder(text);
        } else if (std::strcmp(key, "text") == 0) {
            textField->setText(text);
        } else if (std::strcmp(key, "fontSize") == 0) {
            textField->setFontSize(valueToInt(value));
        } else if (std::strcmp(key, "fontName") == 0) {
            textField->setFontName(text);
        } else if (std::strcmp(key, "touchSizeWidth") == 0) {
            // Each side is written into the current touch size, so the two keys may come in either
            // order. A width of 80 on a 50 by 20 area gives 80 by 20.
            textField->setTouchSize(MMSize(valueToFloat(value), textField->getTouchSize().height));
        } else if (std::strcmp(key, "touchSizeHeight") == 0) {
            textField->setTouchSize(MMSize(textField->getTouchSize().width, valueToFloat(value)));
        } else if (std::strcmp(key, "maxLengthEnable") == 0) {
            textField->setMaxLengthEnabled(valueToBool(value));
        } else if (std::strcmp(key, "maxLength") == 0) {
            // Passed on even with the limit switched off, unlike in the JSON path, because
            // "maxLengthEnable" may still follow.
            textField->setMaxLength(valueToInt(value));
        } else if (std::strcmp(key, "passwordEnable") == 0) {
            textField->setPasswordEnabled(valueToBool(value));
        } else if (std::strcmp(key, "passwordStyleText") == 0) {
            textField->setPasswordStyleText(text);
        }
    }
    // Applies the gathered size, position, colour, opacity and anchor once every key has been
    // seen.
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace marmot
