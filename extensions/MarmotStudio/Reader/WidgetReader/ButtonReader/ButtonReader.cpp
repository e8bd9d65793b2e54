/*
 * Sets up a button from its options, given as JSON or as a node of the binary container. One
 * shared reader, obtainable by name through the object factory, serves all buttons. Both paths
 * begin with the common widget properties and then add textures, scale-9 data and title. JSON keys
 * can be looked up in the order the button needs, while the binary path meets members in stored
 * order and holds back values that depend on one another until its loop ends.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/ButtonReader/ButtonReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

// A static object, so the name is tied to its creation function during static initialisation,
// before any layout is read. The string must stay equal to the reader class name the tree builders
// look up.
ObjectFactory::TInfo ButtonReader::Type("ButtonReader", &ButtonReader::createInstance);

ButtonReader::ButtonReader() {}

ButtonReader* ButtonReader::getInstance()
{
    return sharedInstance<ButtonReader>();
}

// Hands the factory the shared reader instead of a new one, so state kept in a reader would carry
// over from one button to the next.
MMObject* ButtonReader::createInstance()
{
    return getInstance();
}

void ButtonReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::Button* button = dynamic_cast<ui::Button*>(widget);
    // A widget of another kind is left wholly untouched; not even the common properties are
    // applied.
    if (!button) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const bool scale9 = jsonBool(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const Texture normal = textureFromJson(options, "normalData");
    if (normal.load) button->loadTextureNormal(normal.c_str(), normal.type);
    const Texture pressed = textureFromJson(options, "pressedData");
    if (pressed.load) button->loadTexturePressed(pressed.c_str(), pressed.type);
    const Texture disabled = textureFromJson(options, "disabledData");
    if (disabled.load) button->loadTextureDisabled(disabled.c_str(), disabled.type);
    if (scale9) {
        button->setCapInsets(jsonCapInsets(options));
        // The size changes only if both keys exist; one alone leaves the size from the common
        // properties.
        if (jsonHas(options, "scale9Width") && jsonHas(options, "scale9Height")) {
            button->setSize(MMSize(jsonFloat(options, "scale9Width"), jsonFloat(options, "scale9Height")));
        }
    }
    // Font and size before the text: each change to a title with text draws it again.
    button->setTitleFontSize(jsonFloat(options, "fontSize", 14.0f));
    button->setTitleFontName(jsonString(options, "fontName", "微软雅黑"));
    // A missing "text" leaves the title as it is and keeps a null pointer away from setTitleText.
    if (const char* text = jsonString(options, "text")) button->setTitleText(text);
    button->setTitleColor(mmc3(lowByte(jsonInt(options, "textColorR", 255)), lowByte(jsonInt(options, "textColorG", 255)),
                               lowByte(jsonInt(options, "textColorB", 255))));
    setColorPropsFromJsonDictionary(widget, options);
}

void ButtonReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::Button* button = dynamic_cast<ui::Button*>(widget);
    if (!button) return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    // Paired with endSetBasicProperties after the loop. Common properties met in between are
    // complete only after that call, so the two must stay together around the loop.
    beginSetBasicProperties(widget);
    MMRect insets(0, 0, 0, 0);
    MMSize scale9Size(0, 0);
    // White matches the 255 defaults of the JSON path, so a channel missing from the file gives
    // the same colour in both formats.
    mmColor3B titleColor = mmc3(255, 255, 255);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        // Common keys are tried first and a handled one ends the round, so a key taken there never
        // reaches the button's own tests.
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        const std::string value = text;
        if (std::strcmp(key, "scale9Enable") == 0) {
            button->setScale9Enabled(valueToBool(value));
        } else if (std::strcmp(key, "normalData") == 0) {
            const Texture normal = textureFromBinary(loader, children.at(i));
            if (normal.load) button->loadTextureNormal(normal.c_str(), normal.type);
        } else if (std::strcmp(key, "pressedData") == 0) {
            const Texture pressed = textureFromBinary(loader, children.at(i));
            if (pressed.load) button->loadTexturePressed(pressed.c_str(), pressed.type);
        } else if (std::strcmp(key, "disabledData") == 0) {
            const Texture disabled = textureFromBinary(loader, children.at(i));
            if (disabled.load) button->loadTextureDisabled(disabled.c_str(), disabled.type);
        } else if (std::strcmp(key, "text") == 0) {
            button->setTitleText(text);
        } else if (std::strcmp(key, "scale9Width") == 0) {
            scale9Size.width = valueToFloat(value);
        } else if (std::strcmp(key, "scale9Height") == 0) {
            scale9Size.height = valueToFloat(value);
        } else if (std::strcmp(key, "textColorR") == 0) {
            titleColor.r = lowByte(valueToInt(value));
        } else if (std::strcmp(key, "textColorG") == 0) {
            titleColor.g = lowByte(valueToInt(value));
        } else if (std::strcmp(key, "textColorB") == 0) {
            titleColor.b = lowByte(valueToInt(value));
        } else if (std::strcmp(key, "fontSize") == 0) {
            button->setTitleFontSize(valueToFloat(value));
        } else if (std::strcmp(key, "fontName") == 0) {
            button->setTitleFontName(text);
        } else {
            // Keys not matched above are offered to the inset parser, which collects the insets
            // for use after the loop.
            capInsetFromBinary(key, value, insets);
        }
    }
    endSetBasicProperties(widget);
    // The scale-9 size comes last: it replaces the width and height just applied.
    if (button->isScale9Enabled()) {
        button->setCapInsets(insets);
        button->setSize(scale9Size);
    }
    // The three channels arrive as separate members, so the colour is applied once, when all have
    // been seen.
    button->setTitleColor(titleColor);
}

}  // namespace extension
}  // namespace marmot
