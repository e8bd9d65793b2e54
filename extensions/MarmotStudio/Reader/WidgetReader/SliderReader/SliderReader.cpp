/*
 * Fills a slider from either file form. The JSON path names each image key in turn; the binary
 * path matches keys against a table that pairs each image key with the slider method that loads
 * it. In both, a scale-9 slider gets its width from "length" and its height from the content size,
 * so the size is set after the bar image is loaded. The binary path also holds percent and length
 * back until every child has been read.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/SliderReader/SliderReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// Pointer to a slider method; the five image loaders share this signature, which is what lets one
// loop serve them all.
typedef void (ui::Slider::*SliderLoader)(const char*, ui::TextureResType);

// Used by the binary path alone: an image added here needs its own lines in the JSON path as well.
const struct {
    const char* key;
    SliderLoader load;
} kSliderImages[] = {
    {"barFileNameData", &ui::Slider::loadBarTexture},
    {"ballNormalData", &ui::Slider::loadSlidBallTextureNormal},
    {"ballPressedData", &ui::Slider::loadSlidBallTexturePressed},
    {"ballDisabledData", &ui::Slider::loadSlidBallTextureDisabled},
    {"progressBarData", &ui::Slider::loadProgressBarTexture},
};

}  // namespace

ObjectFactory::TInfo SliderReader::Type("SliderReader", &SliderReader::createInstance);

SliderReader::SliderReader() {}

SliderReader* SliderReader::getInstance()
{
    return sharedInstance<SliderReader>();
}

MMObject* SliderReader::createInstance()
{
    return getInstance();
}

void SliderReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::Slider* slider = dynamic_cast<ui::Slider*>(widget);
    if (!slider) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const bool scale9 = jsonBool(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    const float length = jsonFloat(options, "length", 290.0f);
    const Texture bar = textureFromJson(options, "barFileNameData");
    if (bar.load) slider->loadBarTexture(bar.c_str(), bar.type);
    // The bar is loaded by now, so the height comes from its content size. With length 300 and a
    // content height of 14 the slider becomes 300 by 14. Without scale-9 the length is not used.
    if (scale9) slider->setSize(MMSize(length, slider->getContentSize().height));
    const Texture normal = textureFromJson(options, "ballNormalData");
    if (normal.load) slider->loadSlidBallTextureNormal(normal.c_str(), normal.type);
    const Texture pressed = textureFromJson(options, "ballPressedData");
    if (pressed.load) slider->loadSlidBallTexturePressed(pressed.c_str(), pressed.type);
    const Texture disabled = textureFromJson(options, "ballDisabledData");
    if (disabled.load) slider->loadSlidBallTextureDisabled(disabled.c_str(), disabled.type);
    slider->setPercent(jsonInt(options, "percent"));
    const Texture progress = textureFromJson(options, "progressBarData");
    if (progress.load) slider->loadProgressBarTexture(progress.c_str(), progress.type);
    setColorPropsFromJsonDictionary(widget, options);
}

void SliderReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::Slider* slider = dynamic_cast<ui::Slider*>(widget);
    if (!slider) return;
    // The base class's own binary pass is not run here; the common keys are gathered one by one
    // and applied by endSetBasicProperties.
    beginSetBasicProperties(widget);
    float length = 0;
    int percent = 0;
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        if (std::strcmp(key, "scale9Enable") == 0) {
            slider->setScale9Enabled(valueToBool(text));
        } else if (std::strcmp(key, "percent") == 0) {
            percent = valueToInt(text);
        } else if (std::strcmp(key, "length") == 0) {
            length = valueToFloat(text);
        } else {
            for (const auto& image : kSliderImages) {
                // Here continue moves to the next table row, and the break below leaves only the
                // table loop, not the walk over the children. A key in no row is ignored.
                if (std::strcmp(key, image.key) != 0) continue;
                const Texture texture = textureFromBinary(loader, children.at(i));
                if (texture.load) (slider->*image.load)(texture.c_str(), texture.type);
                break;
            }
        }
    }
    endSetBasicProperties(widget);
    // After the loop, so a percent written before the images still holds.
    slider->setPercent(percent);
    // endSetBasicProperties has just set the size from "width" and "height"; this replaces it, so
    // it has to stay after that call.
    if (slider->isScale9Enabled()) slider->setSize(MMSize(length, slider->getContentSize().height));
}

}  // namespace extension
}  // namespace marmot
