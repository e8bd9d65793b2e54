/*
 * Fills a text label from either form of its options, deciding on the way whether a font name
 * means a file or a system font. The JSON pass sets font size, font, text, text area and
 * alignments in a fixed order, with fallbacks for the size, font and text. The binary pass sets
 * each property when its child is met and has no fallbacks of its own, so an absent key leaves
 * that property to the label.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/LabelReader/LabelReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// A name ending in ".ttf" (any case) is a font file beside the layout; anything
// else names a system font.
bool isFontFile(const std::string& name)
{
    // Only the part from the last dot counts: "ui.bold.ttf" gives ".ttf" and is a file, while
    // "font.ttf.bak" gives ".bak" and is not.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    // The parameter is an unsigned char because toupper is undefined for negative values other
    // than EOF, and a plain char can be negative for the bytes of a non-ASCII name.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".TTF";
}

}  // namespace

ObjectFactory::TInfo LabelReader::Type("LabelReader", &LabelReader::createInstance);

LabelReader::LabelReader() {}

LabelReader* LabelReader::getInstance()
{
    return sharedInstance<LabelReader>();
}

MMObject* LabelReader::createInstance()
{
    return getInstance();
}

void LabelReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::Label* label = dynamic_cast<ui::Label*>(widget);
    if (!label) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    label->setTouchScaleChangeEnabled(jsonBool(options, "touchScaleEnable"));
    // Font and size before the text: each change to a label with text draws it again.
    label->setFontSize(jsonInt(options, "fontSize", 20));
    // The fallback name has no dot, so it goes down the system font branch.
    const std::string font = jsonString(options, "fontName", "微软雅黑");
    if (!isFontFile(font)) {
        label->setFontName(font.c_str());
    } else {
        std::string path;
        // If the join fails, the label keeps the font it has, and the text is still set.
        if (joinToFolder(layoutFolder(), font.c_str(), "font file", path)) label->setFontName(path.c_str());
    }
    label->setText(jsonString(options, "text", "Text Label"));
    // Both keys are needed here: a width without a height sets no text area. The binary pass takes
    // either one alone.
    if (jsonHas(options, "areaWidth") && jsonHas(options, "areaHeight")) {
        label->setTextAreaSize(MMSize(jsonFloat(options, "areaWidth"), jsonFloat(options, "areaHeight")));
    }
    setAlignmentsFromJson(label, options);
    setColorPropsFromJsonDictionary(widget, options);
}

void LabelReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::Label* label = dynamic_cast<ui::Label*>(widget);
    if (!label) return;
    beginSetBasicProperties(widget);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        const std::string value = text;
        if (std::strcmp(key, "touchScaleEnable") == 0) {
            label->setTouchScaleChangeEnabled(valueToBool(value));
        } else if (std::strcmp(key, "text") == 0) {
            label->setText(text);
        } else if (std::strcmp(key, "fontSize") == 0) {
            label->setFontSize(valueToInt(value));
        } else if (std::strcmp(key, "fontName") == 0) {
            // The binary form always names the font beside the layout.
            std::string path;
            if (joinToFolder(layoutFolder(), text, "font file", path)) label->setFontName(path.c_str());
        } else if (std::strcmp(key, "areaWidth") == 0) {
            // Takes the other side from the label, so the two keys may come in either order:
            // areaWidth 200 on an area of 0 by 50 asks for 200 by 50.
            label->setTextAreaSize(MMSize(valueToFloat(value), label->getTextAreaSize().height));
        } else if (std::strcmp(key, "areaHeight") == 0) {
            label->setTextAreaSize(MMSize(label->getTextAreaSize().width, valueToFloat(value)));
        } else if (std::strcmp(key, "hAlignment") == 0) {
            // Alignments arrive as separate children, so they are set one at a time, not together
            // as in the JSON pass.
            setHorizontalAlignment(label, valueToInt(value));
        } else if (std::strcmp(key, "vAlignment") == 0) {
            setVerticalAlignment(label, valueToInt(value));
        }
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace marmot
