/*
 * Turns raw layout values into ones the widget readers can pass on. The JSON getters forward to
 * the shared DictionaryHelper, with floats sent through finite, and the texture and cap inset
 * functions are built from those getters. File names go through joinToFolder, which asks the
 * shared GUIReader which layout is being read.
 */
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"

#include <climits>
#include <cmath>

#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace marmot {
namespace extension {
namespace widgetfile {

bool joinToFolder(const std::string& folder, const char* name, const char* what, std::string& out)
{
    // The tree is the one holding the layout being read, or the folder itself when a
    // reader is used on its own.
    GUIReader* reader = GUIReader::shareReader();
    // The folders are compared as plain text, so a caller must pass the folder exactly as
    // GUIReader holds it for the layout's own path to be used.
    const std::string& owner = reader->getFilePath() == folder ? reader->getFileFullPath() : folder;
    return MMFileUtils::sharedFileUtils()->resolveWrittenName(folder, name ? name : "", owner, "GUIReader", what, out);
}

std::string folderOf(const std::string& fullPath)
{
    const size_t slash = fullPath.rfind('/');
    // The slash is kept so that a name can follow directly: "ui/menu/main.json" gives "ui/menu/".
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
}

int jsonInt(const rapidjson::Value& root, const char* key, int def)
{
    return DictionaryHelper::shareHelper()->getIntValue_json(root, key, def);
}

float jsonFloat(const rapidjson::Value& root, const char* key, float def)
{
    // The default passes through the check too, so an infinite or NaN default also comes back as
    // 0.
    return finite(DictionaryHelper::shareHelper()->getFloatValue_json(root, key, def));
}

bool jsonBool(const rapidjson::Value& root, const char* key, bool def)
{
    return DictionaryHelper::shareHelper()->getBooleanValue_json(root, key, def);
}

const char* jsonString(const rapidjson::Value& root, const char* key, const char* def)
{
    return DictionaryHelper::shareHelper()->getStringValue_json(root, key, def);
}

bool jsonHas(const rapidjson::Value& root, const char* key)
{
    return DictionaryHelper::shareHelper()->checkObjectExist_json(root, key);
}

const rapidjson::Value& jsonObject(const rapidjson::Value& root, const char* key)
{
    return DictionaryHelper::shareHelper()->getSubDictionary_json(root, key);
}

MMRect jsonCapInsets(const rapidjson::Value& options, float defaultWidth, float defaultHeight)
{
    return MMRect(jsonFloat(options, "capInsetsX"), jsonFloat(options, "capInsetsY"),
                  jsonFloat(options, "capInsetsWidth", defaultWidth), jsonFloat(options, "capInsetsHeight", defaultHeight));
}

Texture textureFromJson(const rapidjson::Value& options, const char* key, const std::string& folder)
{
    Texture texture;
    const rapidjson::Value& entry = jsonObject(options, key);
    // An entry without "resourceType" reads as 0 and so counts as a local file.
    const int type = jsonInt(entry, "resourceType");
    const char* path = jsonString(entry, "path");
    if (type == ui::kTextureLocalFile) {
        texture.load = true;
        texture.type = ui::kTextureLocalFile;
        // With an empty or refused path `named` stays false while `load` is true: the widget's
        // loader is still called, with a null name.
        if (path && path[0]) texture.named = joinToFolder(folder, path, "texture", texture.name);
    } else if (type == ui::kTextureSpriteFrame) {
        texture.load = true;
        texture.type = ui::kTextureSpriteFrame;
        // Here an empty path counts as a name and is passed on as empty text, not as null.
        if (path) {
            texture.named = true;
            texture.name = path;
        }
    }
    return texture;
}

float finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

int truncateToInt(float value)
{
    // NaN must go first: it fails both range tests below, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    const double d = std::trunc(static_cast<double>(value));
    // The limits are compared as doubles, which hold INT_MAX exactly; a float would round it up to
    // 2147483648. So -2.7 gives -2 and 3e9 gives INT_MAX.
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(d);
}

}  // namespace widgetfile
}  // namespace extension
}  // namespace marmot
