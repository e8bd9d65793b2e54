/*
 * Fills an atlas label from either form of its options. The label takes its text, character map,
 * cell size and start character in a single call, so both passes are built around having the five
 * values ready together. The JSON pass reads them inside that call, once the map's path is known;
 * the binary pass collects them in locals while it walks the node's children. A character map that
 * is not a local file leads to no call in either pass.
 */
#include "extensions/MarmotStudio/Reader/WidgetReader/LabelAtlasReader/LabelAtlasReader.h"

#include <cstring>

#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

using namespace widgetfile;

ObjectFactory::TInfo LabelAtlasReader::Type("LabelAtlasReader", &LabelAtlasReader::createInstance);

LabelAtlasReader::LabelAtlasReader() {}

LabelAtlasReader* LabelAtlasReader::getInstance()
{
    return sharedInstance<LabelAtlasReader>();
}

MMObject* LabelAtlasReader::createInstance()
{
    return getInstance();
}

void LabelAtlasReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::LabelAtlas* labelAtlas = dynamic_cast<ui::LabelAtlas*>(widget);
    if (!labelAtlas) return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Only a character map given as a file is used; a sheet frame sets nothing.
    const rapidjson::Value& charMapData = jsonObject(options, "charMapFileData");
    std::string charMap;
    // The type is tested first, so no path is joined for a sheet frame. If the join fails, the
    // label keeps its present text and map as well.
    if (jsonInt(charMapData, "resourceType") == ui::kTextureLocalFile &&
        joinToFolder(layoutFolder(), jsonString(charMapData, "path", ""), "character map", charMap)) {
        // Without their keys the text is the ten digits and the cell is 24 by 32.
        labelAtlas->setProperty(jsonString(options, "stringValue", "0123456789"), charMap.c_str(),
                                jsonInt(options, "itemWidth", 24), jsonInt(options, "itemHeight", 32),
                                jsonString(options, "startCharMap", ""));
    }
    setColorPropsFromJsonDictionary(widget, options);
}

void LabelAtlasReader::setPropsFromBinary(ui::Widget* widget, MarmotLoader* loader, stExpMarmotNode* options)
{
    ui::LabelAtlas* labelAtlas = dynamic_cast<ui::LabelAtlas*>(widget);
    if (!labelAtlas) return;
    beginSetBasicProperties(widget);
    std::string text;
    std::string charMap;
    std::string startCharMap;
    // A cell size the node leaves out stays 0, unlike the JSON pass with its 24 by 32.
    float itemWidth = 0;
    float itemHeight = 0;
    // Stays a local file unless a charMapFileData child gives another type.
    int type = ui::kTextureLocalFile;
    MarmotChildren children(loader, options);
    for (int i = 0; i < children.count(); ++i) {
        const char* key = children.key(i);
        const char* value = children.value(i);
        if (setBasicPropFromBinary(widget, loader, children.at(i), key, value)) continue;
        if (std::strcmp(key, "stringValue") == 0) {
            text = value;
        } else if (std::strcmp(key, "charMapFileData") == 0) {
            // The type has to be read before the path, because the path lookup takes it as an
            // argument.
            type = getResourceType(loader, children.at(i));
            charMap = getResourcePath(loader, children.at(i), type);
        } else if (std::strcmp(key, "itemWidth") == 0) {
            itemWidth = valueToFloat(value);
        } else if (std::strcmp(key, "itemHeight") == 0) {
            itemHeight = valueToFloat(value);
        } else if (std::strcmp(key, "startCharMap") == 0) {
            startCharMap = value;
        }
    }
    // All five at once, whatever order the file gave them in.
    if (type == ui::kTextureLocalFile) {
        // Cell sizes are gathered as floats, but the label takes whole numbers, hence the
        // conversion here.
        labelAtlas->setProperty(text.c_str(), charMap.c_str(), truncateToInt(itemWidth), truncateToInt(itemHeight),
                                startCharMap.c_str());
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace marmot
