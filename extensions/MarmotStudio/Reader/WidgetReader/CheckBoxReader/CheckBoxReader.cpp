/*
 * Fills a check box from either form of its options, driven by one table that pairs an image key
 * with the loader method for it. Both passes leave a widget of another kind untouched and hand the
 * shared widget properties to the base reader. The JSON pass looks up the table's keys one after
 * another and finishes with the colour properties. The binary pass walks the node's children
 * instead, between the begin and end calls for the basic properties.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/CheckBoxReader/CheckBoxReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

namespace {

// A pointer to a member function, so one loop can call any of the loaders; a loader added to the
// table must have this signature.
typedef void (ui::CheckBox::*BoxLoader)(const char*, ui::TextureResType);

// The five images, in the order the JSON pass loads them.
const struct {
    const char* key;
    BoxLoader load;
} kBoxImages[] = {
    {"backGroundBoxData", &ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &ui::CheckBox::loadTextureFrontCrossDisabled},
};

}  // namespace

ObjectFactory::TInfo CheckBoxReader::Type("CheckBoxReader", &CheckBoxReader::createInstance);

CheckBoxReader::CheckBoxReader() {}

CheckBoxReader* CheckBoxReader::getInstance()
{
    return sharedInstance<CheckBoxReader>();
}

MMObject* CheckBoxReader::createInstance()
{
    return getInstance();
}

void CheckBoxReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::CheckBox* checkBox = dynamic_cast<ui::CheckBox*>(widget);
    if (!checkBox) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    for (const auto& image : kBoxImages) {
        const Texture texture = textureFromJson(options, image.key);
        // An image with nothing to load is skipped, so the box keeps the texture it has for that
        // part.
        if (texture.load) (checkBox->*image.load)(texture.c_str(), texture.type);
    }
    setColorPropsFromJsonDictionary(widget, options);
}

void CheckBoxReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::CheckBox* checkBox = dynamic_cast<ui::CheckBox*>(widget);
    if (!checkBox) return;
    beginSetBasicProperties(widget);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        // A key the base reader takes is finished here; only the others are looked up in the
        // table.
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, children.value(i))) continue;
        // In file order, not the JSON pass's order.
        for (const auto& image : kBoxImages) {
            if (std::strcmp(key, image.key) != 0) continue;
            const Texture texture = textureFromBinary(loader, children.at(i));
            if (texture.load) (checkBox->*image.load)(texture.c_str(), texture.type);
            break;
        }
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace marmot
