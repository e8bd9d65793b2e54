/*
 * Fills an image view from either form of its options. The JSON pass can look keys up at will, so
 * it fixes the order itself: image, scale-9 switch, then size and cap insets if the switch is on.
 * The binary pass meets the keys in file order, so it sets the image, switch and size as they come
 * and holds the insets back until the loop is done. The shared properties go through the base
 * reader in both.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/ImageViewReader/ImageViewReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

ObjectFactory::TInfo ImageViewReader::Type("ImageViewReader", &ImageViewReader::createInstance);

ImageViewReader::ImageViewReader() {}

ImageViewReader* ImageViewReader::getInstance()
{
    return sharedInstance<ImageViewReader>();
}

MMObject* ImageViewReader::createInstance()
{
    return getInstance();
}

void ImageViewReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::ImageView* imageView = dynamic_cast<ui::ImageView*>(widget);
    if (!imageView) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // The image first: switching scale-9 on reloads it into the nine-slice renderer.
    const Texture image = textureFromJson(options, "fileNameData");
    if (image.load) imageView->loadTexture(image.c_str(), image.type);
    // A missing key counts as off, and then the scale-9 size and insets in the options are not
    // read at all.
    const bool scale9 = jsonHas(options, "scale9Enable") && jsonBool(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        // Each side falls back to 80 on its own: with only scale9Width given as 120, the size is
        // 120 by 80.
        imageView->setSize(MMSize(jsonFloat(options, "scale9Width", 80.0f), jsonFloat(options, "scale9Height", 80.0f)));
        imageView->setCapInsets(jsonCapInsets(options, 1.0f, 1.0f));
    }
    setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::ImageView* imageView = dynamic_cast<ui::ImageView*>(widget);
    if (!imageView) return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    beginSetBasicProperties(widget);
    MMRect insets(0, 0, 0, 0);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* text = children.value(i);
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, text)) continue;
        const std::string value = text;
        if (std::strcmp(key, "scale9Enable") == 0) {
            imageView->setScale9Enabled(valueToBool(value));
        } else if (std::strcmp(key, "fileNameData") == 0) {
            const Texture image = textureFromBinary(loader, children.at(i));
            if (image.load) imageView->loadTexture(image.c_str(), image.type);
        } else if (std::strcmp(key, "scale9Width") == 0) {
            // Width and height come as separate children, so each step takes the other side from
            // the custom size: at 80 by 80, a scale9Width of 120 asks for 120 by 80.
            imageView->setSize(MMSize(valueToFloat(value), imageView->getCustomSize().height));
        } else if (std::strcmp(key, "scale9Height") == 0) {
            imageView->setSize(MMSize(imageView->getCustomSize().width, valueToFloat(value)));
        } else {
            capInsetFromBinary(key, value, insets);
        }
    }
    // Waits for the end of the loop, so the inset keys may stand before or after scale9Enable in
    // the node.
    if (imageView->isScale9Enabled()) imageView->setCapInsets(insets);
    // The pending width and height replace any scale-9 size set above.
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace marmot
