/*
 * Fills a panel from either form of its options; page, list and scroll views pass through here
 * too, since they are told apart only to choose fallback colours. The JSON pass applies values as
 * it reads them, with those colours standing in for missing keys. The binary pass applies
 * clipping, the scale-9 switch and the image during its walk, and gathers colours, gradient
 * vector, insets and types in locals to apply afterwards. Numbers for the layout and colour types
 * are checked against their enums before they are cast.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/LayoutReader/LayoutReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "marmot/MMDirector.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// The background colours a panel gets when its file names none: solid, gradient start, gradient end.
struct BackGroundDefaults {
    mmColor3B solid;
    mmColor3B start;
    mmColor3B end;
};

// Chooses by the widget's runtime type, and the first cast to succeed wins. With the scroll view
// tested before the list view, a list view would get the solid colour 255, 150, 100 instead of
// 150, 150, 255.
BackGroundDefaults backGroundDefaults(ui::Widget* widget)
{
    // A list view is also a scroll view: it is tested first.
    if (dynamic_cast<ui::PageView*>(widget)) return {mmc3(150, 150, 100), mmc3(255, 255, 255), mmc3(255, 150, 100)};
    if (dynamic_cast<ui::ListView*>(widget)) return {mmc3(150, 150, 255), mmc3(255, 255, 255), mmc3(150, 150, 255)};
    if (dynamic_cast<ui::ScrollView*>(widget)) return {mmc3(255, 150, 100), mmc3(255, 255, 255), mmc3(255, 150, 100)};
    return {mmc3(150, 200, 255), mmc3(255, 255, 255), mmc3(150, 200, 255)};
}

// Each component falls back on its own: with a default of 150, 200, 255 and only the red key
// present as 10, the result is 10, 200, 255. The options hold ints, so lowByte brings them down to
// the byte a component takes.
mmColor3B jsonColour(const rapidjson::Value& options, const char* r, const char* g, const char* b, const mmColor3B& def)
{
    return mmc3(lowByte(jsonInt(options, r, def.r)), lowByte(jsonInt(options, g, def.g)), lowByte(jsonInt(options, b, def.b)));
}

// A number outside the enum is ignored, so it is never cast and the panel keeps the layout type it
// has.
void setLayoutType(ui::Layout* layout, int type)
{
    if (inRange(type, ui::kLayoutAbsolute, ui::kLayoutRelative)) layout->setLayoutType(static_cast<ui::LayoutType>(type));
}

// Follows the same rule as the layout type: an unknown number leaves the current colour type in
// place.
void setColorType(ui::Layout* layout, int type)
{
    if (inRange(type, ui::kLayoutColorNone, ui::kLayoutColorGradient)) {
        layout->setBackGroundColorType(static_cast<ui::LayoutBackGroundColorType>(type));
    }
}

}  // namespace

ObjectFactory::TInfo LayoutReader::Type("LayoutReader", &LayoutReader::createInstance);

LayoutReader::LayoutReader() {}

LayoutReader* LayoutReader::getInstance()
{
    return sharedInstance<LayoutReader>();
}

MMObject* LayoutReader::createInstance()
{
    return getInstance();
}

void LayoutReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    if (jsonBool(options, "adaptScreen")) {
        // A panel that adapts to the screen takes the window's size, and its own width and height
        // keys are not read. The base pass has already run, so this size replaces any it set.
        layout->setSize(MMDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(MMSize(jsonFloat(options, "width"), jsonFloat(options, "height")));
    }
    layout->setClippingEnabled(jsonBool(options, "clipAble"));
    // Kept in a local because the cap insets further down are read only when the switch is on.
    const bool scale9 = jsonBool(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);

    const BackGroundDefaults defaults = backGroundDefaults(widget);
    const mmColor3B solid = jsonColour(options, "bgColorR", "bgColorG", "bgColorB", defaults.solid);
    const mmColor3B start = jsonColour(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", defaults.start);
    const mmColor3B end = jsonColour(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
    // A missing vectorY means -0.5 here but 0 in the binary pass.
    layout->setBackGroundColorVector(MMPoint(jsonFloat(options, "vectorX"), jsonFloat(options, "vectorY", -0.5f)));
    const int colorOpacity = jsonInt(options, "bgColorOpacity", 100);
    // A missing colorType means 1 here, while the binary pass starts from 0; a change to one
    // fallback does not carry over to the other.
    setColorType(layout, jsonInt(options, "colorType", 1));
    // Gradient pair and solid colour go through two overloads of one name. Both are set whatever
    // the colour type is, so the type can be changed later without reading the options again.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(lowByte(colorOpacity));

    const Texture image = textureFromJson(options, "backGroundImageData");
    if (image.load) layout->setBackGroundImage(image.c_str(), image.type);
    // The image takes the widget's colour and opacity keys too.
    layout->setBackGroundImageColor(jsonColour(options, "colorR", "colorG", "colorB", mmc3(255, 255, 255)));
    layout->setBackGroundImageOpacity(lowByte(jsonInt(options, "opacity", 255)));
    if (scale9) layout->setBackGroundImageCapInsets(jsonCapInsets(options, 1.0f, 1.0f));
    setLayoutType(layout, jsonInt(options, "layoutType"));
    setColorPropsFromJsonDictionary(widget, options);
}

void LayoutReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    beginSetBasicProperties(widget);
    // Whatever the node leaves out stays 0: no background colour, black, transparent.
    mmColor3B solid = mmc3(0, 0, 0);
    mmColor3B start = mmc3(0, 0, 0);
    mmColor3B end = mmc3(0, 0, 0);
    MMPoint vector(0, 0);
    MMRect insets(0, 0, 0, 0);
    int colorOpacity = 0;
    int colorType = 0;
    int layoutType = 0;
    struct Component {
        const char* key;
        uint8_t* into;
    };
    // Ties each colour key to the byte it fills. The pointers lead into the three locals above, so
    // those must be declared first and must stay in scope for the whole loop.
    const Component components[] = {
        {"bgColorR", &solid.r},      {"bgColorG", &solid.g},      {"bgColorB", &solid.b},
        {"bgStartColorR", &start.r}, {"bgStartColorG", &start.g}, {"bgStartColorB", &start.b},
        {"bgEndColorR", &end.r},     {"bgEndColorG", &end.g},     {"bgEndColorB", &end.b},
    };
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        const std::string value = text;
        // Records a match in the table, because a continue inside the inner loop would not move on
        // to the next child.
        bool colour = false;
        for (const Component& component : components) {
            if (std::strcmp(key, component.key) != 0) continue;
            *component.into = lowByte(valueToInt(value));
            colour = true;
            break;
        }
        if (colour) continue;
        if (std::strcmp(key, "clipAble") == 0) {
            layout->setClippingEnabled(valueToBool(value));
        } else if (std::strcmp(key, "backGroundScale9Enable") == 0) {
            layout->setBackGroundImageScale9Enabled(valueToBool(value));
        } else if (std::strcmp(key, "vectorX") == 0) {
            vector.x = valueToFloat(value);
        } else if (std::strcmp(key, "vectorY") == 0) {
            vector.y = valueToFloat(value);
        } else if (std::strcmp(key, "bgColorOpacity") == 0) {
            colorOpacity = valueToInt(value);
        } else if (std::strcmp(key, "colorType") == 0) {
            colorType = valueToInt(value);
        } else if (std::strcmp(key, "backGroundImageData") == 0) {
            const Texture image = textureFromBinary(loader, children.at(i));
            if (image.load) layout->setBackGroundImage(image.c_str(), image.type);
        } else if (std::strcmp(key, "layoutType") == 0) {
            layoutType = valueToInt(value);
        } else {
            // The helper is given the key along with the value, as it has to tell which part of
            // the insets is meant.
            capInsetFromBinary(key, value, insets);
        }
    }
    // From here the gathered values are applied. Having waited for the whole node, they do not
    // depend on the order of its children.
    layout->setBackGroundColorVector(vector);
    setColorType(layout, colorType);
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(lowByte(colorOpacity));
    // These are members of the reader, not locals, and getInstance hands out one shared reader.
    // Another widget set through it in the middle of this pass could change them before they are
    // used.
    layout->setBackGroundImageColor(m_color);
    layout->setBackGroundImageOpacity(lowByte(m_opacity));
    // Tested after the loop, so cap insets written before the switch still count.
    if (layout->isBackGroundImageScale9Enabled()) layout->setBackGroundImageCapInsets(insets);
    endSetBasicProperties(widget);
    // Comes after the end call, so the pending basic properties, size among them, are on the
    // widget before the layout type is set.
    setLayoutType(layout, layoutType);
}

}  // namespace extension
}  // namespace marmot
