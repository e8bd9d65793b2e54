#pragma once
// Checks on what a widget layout file hands the readers: file names written in
// the file (textures, sprite sheets, fonts, character maps) and numbers that
// the widgets take as integers or enumerations.

#include <cstdint>
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/textures/MMFontDefinition.h"
#include "rapidjson/fwd.h"

namespace marmot {
namespace extension {
namespace widgetfile {

// `folder` followed by `name`, the way the layout's file names are resolved
// (MMFileUtils::resolveWrittenName: ".." that stays inside the tree is folded away).
// False, with a log line naming `what`, for a name written from a root or one that
// leaves the resource tree: the tree that holds the layout being read
// (GUIReader::getFileFullPath) when `folder` is its folder.
bool joinToFolder(const std::string& folder, const char* name, const char* what, std::string& out);
// The folder of a file's full path, up to and including its last "/"; empty without one.
std::string folderOf(const std::string& fullPath);

// A texture as the widget's loader gets it.
struct Texture {
    bool load = false;   // false: the widget's loader is not called
    bool named = false;  // false: a null name
    std::string name;
    ui::TextureResType type = ui::kTextureLocalFile;
    const char* c_str() const { return named ? name.c_str() : nullptr; }
};
// The JSON resource object under `key` ("resourceType", "path"): type 0 gives `folder`
// followed by a non-empty path (else, or when the path rule refuses it, a null name),
// type 1 the path unchanged as a frame name, any other type no call.
Texture textureFromJson(const rapidjson::Value& options, const char* key, const std::string& folder);

// JSON getters with a default (DictionaryHelper's), floats made finite.
int jsonInt(const rapidjson::Value& root, const char* key, int def = 0);
float jsonFloat(const rapidjson::Value& root, const char* key, float def = 0.0f);
bool jsonBool(const rapidjson::Value& root, const char* key, bool def = false);
const char* jsonString(const rapidjson::Value& root, const char* key, const char* def = nullptr);
bool jsonHas(const rapidjson::Value& root, const char* key);
const rapidjson::Value& jsonObject(const rapidjson::Value& root, const char* key);
// "capInsetsX", "capInsetsY" (default 0), "capInsetsWidth", "capInsetsHeight".
MMRect jsonCapInsets(const rapidjson::Value& options, float defaultWidth = 0.0f, float defaultHeight = 0.0f);

// Infinities and NaN (a number too large for a float, or an "inf" text) read as 0.
float finite(float value);
// Truncated towards zero and clamped to the int range; NaN gives 0.
int truncateToInt(float value);
// The low 8 bits, as colour components and opacities take them.
inline uint8_t lowByte(int value) { return static_cast<uint8_t>(value & 0xff); }
// Enumerations are passed on only with a value they name; anything else is skipped.
inline bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// Text alignments of labels and text fields, skipped for a value the engine does not name.
template <class T>
void setHorizontalAlignment(T* text, int value)
{
    if (inRange(value, kMMTextAlignmentLeft, kMMTextAlignmentRight)) {
        text->setTextHorizontalAlignment(static_cast<MMTextAlignment>(value));
    }
}
template <class T>
void setVerticalAlignment(T* text, int value)
{
    if (inRange(value, kMMVerticalTextAlignmentTop, kMMVerticalTextAlignmentBottom)) {
        text->setTextVerticalAlignment(static_cast<MMVerticalTextAlignment>(value));
    }
}
// "hAlignment" and "vAlignment", each only when present.
template <class T>
void setAlignmentsFromJson(T* text, const rapidjson::Value& options)
{
    if (jsonHas(options, "hAlignment")) setHorizontalAlignment(text, jsonInt(options, "hAlignment"));
    if (jsonHas(options, "vAlignment")) setVerticalAlignment(text, jsonInt(options, "vAlignment"));
}

}  // namespace widgetfile
}  // namespace extension
}  // namespace marmot
