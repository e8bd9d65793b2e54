/*
 * Fills a bitmap font label from either form of its options: the font file, the text and the
 * shared widget properties. The JSON pass sets the font, then the text, then the colour
 * properties. The binary pass sets font and text as their children turn up, between the begin and
 * end calls for the basic properties.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/LabelBMFontReader/LabelBMFontReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

ObjectFactory::TInfo LabelBMFontReader::Type("LabelBMFontReader", &LabelBMFontReader::createInstance);

LabelBMFontReader::LabelBMFontReader() {}

LabelBMFontReader* LabelBMFontReader::getInstance()
{
    return sharedInstance<LabelBMFontReader>();
}

MMObject* LabelBMFontReader::createInstance()
{
    return getInstance();
}

void LabelBMFontReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::LabelBMFont* label = dynamic_cast<ui::LabelBMFont*>(widget);
    if (!label) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Only a font given as a file is used.
    const rapidjson::Value& fontData = jsonObject(options, "fileNameData");
    std::string font;
    // Both conditions must hold before the font is touched: a sheet frame, or a path that cannot
    // be joined to the layout's folder, leaves the font as it was. The text below is set either
    // way.
    if (jsonInt(fontData, "resourceType") == ui::kTextureLocalFile &&
        joinToFolder(layoutFolder(), jsonString(fontData, "path", ""), "font file", font)) {
        label->setFntFile(font.c_str());
    }
    // Without a text key the label is given "Text Label"; the binary pass has no such fallback and
    // then leaves the text alone.
    label->setText(jsonString(options, "text", "Text Label"));
    setColorPropsFromJsonDictionary(widget, options);
}

void LabelBMFontReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::LabelBMFont* label = dynamic_cast<ui::LabelBMFont*>(widget);
    if (!label) return;
    beginSetBasicProperties(widget);
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* value = children.value(i);
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, value)) continue;
        if (std::strcmp(key, "fileNameData") == 0) {
            const int type = getResourceType(loader, children.at(i));
            // A font of another type is dropped before its path is looked up.
            if (type == ui::kTextureLocalFile) label->setFntFile(getResourcePath(loader, children.at(i), type).c_str());
        } else if (std::strcmp(key, "text") == 0) {
            // Kept until a font file is set, so the order of the two does not matter.
            label->setText(value);
        }
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace marmot
