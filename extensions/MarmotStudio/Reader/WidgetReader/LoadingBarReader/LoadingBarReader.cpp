/*
 * Fills a loading bar from a widget file along one of two paths. The JSON path looks each key up
 * by name and so sets things in a fixed order. The binary path walks the children in file order,
 * lets the base class take the common keys, and holds percent and cap insets in locals until the
 * loop is done. Both paths share one range check for the direction.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/LoadingBarReader/LoadingBarReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

void setDirection(ui::LoadingBar* loadingBar, int direction)
{
    // A number outside the enum's range is dropped and the bar keeps the direction it had, so the
    // cast below never makes a value the enum does not name.
    if (inRange(direction, ui::kLoadingBarLeft, ui::kLoadingBarRight)) {
        loadingBar->setDirection(static_cast<ui::LoadingBarType>(direction));
    }
}

}  // namespace

ObjectFactory::TInfo LoadingBarReader::Type("LoadingBarReader", &LoadingBarReader::createInstance);

LoadingBarReader::LoadingBarReader() {}

LoadingBarReader* LoadingBarReader::getInstance()
{
    return sharedInstance<LoadingBarReader>();
}

MMObject* LoadingBarReader::createInstance()
{
    return getInstance();
}

void LoadingBarReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::LoadingBar* loadingBar = dynamic_cast<ui::LoadingBar*>(widget);
    if (!loadingBar) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const Texture texture = textureFromJson(options, "textureData");
    if (texture.load) loadingBar->loadTexture(texture.c_str(), texture.type);
    const bool scale9 = jsonBool(options, "scale9Enable");
    loadingBar->setScale9Enabled(scale9);
    // Insets and size matter only to a scale-9 bar; a plain one keeps the size the base call gave
    // it.
    if (scale9) {
        loadingBar->setCapInsets(jsonCapInsets(options, 1.0f, 1.0f));
        // No scale-9 size keys of its own: the common width and height again.
        loadingBar->setSize(MMSize(jsonFloat(options, "width"), jsonFloat(options, "height")));
    }
    setDirection(loadingBar, jsonInt(options, "direction"));
    // A missing percent means a full bar here, while the binary path starts from 0.
    loadingBar->setPercent(jsonInt(options, "percent", 100));
    setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::LoadingBar* loadingBar = dynamic_cast<ui::LoadingBar*>(widget);
    if (!loadingBar) return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    // The base pass has already placed the widget, so the position and anchor picked up here are
    // the ones it left.
    beginSetBasicProperties(widget);
    MMRect insets(0, 0, 0, 0);
    int percent = 0;
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        // True means a common key was handled; only the rest reach the chain below.
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        const std::string value = text;
        if (std::strcmp(key, "scale9Enable") == 0) {
            loadingBar->setScale9Enabled(valueToBool(value));
        } else if (std::strcmp(key, "textureData") == 0) {
            const Texture texture = textureFromBinary(loader, children.at(i));
            if (texture.load) loadingBar->loadTexture(texture.c_str(), texture.type);
        } else if (std::strcmp(key, "direction") == 0) {
            setDirection(loadingBar, valueToInt(value));
        } else if (std::strcmp(key, "percent") == 0) {
            percent = valueToInt(value);
        } else {
            // The result is not needed: a key that is no cap inset either is simply passed over.
            capInsetFromBinary(key, value, insets);
        }
    }
    endSetBasicProperties(widget);
    loadingBar->setPercent(percent);
    // Done after the loop because the four insets come as separate keys and the switch may be
    // written after them.
    if (loadingBar->isScale9Enabled()) loadingBar->setCapInsets(insets);
}

}  // namespace extension
}  // namespace marmot
