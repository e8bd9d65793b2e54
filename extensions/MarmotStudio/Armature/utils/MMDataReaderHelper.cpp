/*
 * Loads armature export files and turns them into the armature, animation and texture records held
 * by MMArmatureDataManager. addDataFromFile chooses a reader by extension; the JSON reader parses
 * the text, has ExportChecker test the whole tree, decodes it into a _DataInfo and ends in commit,
 * which registers the records or logs the first fault and registers nothing. The _DataInfo carries
 * scale, version, base path and record references through a single read. Armatures must be decoded
 * before animations, because the version they set decides how frames are read. A static list of
 * paths outlives each read and keeps a listed path from being read again.
 */
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "extensions/MarmotStudio/Armature/datas/MMParticleDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderShared.h"
#include "extensions/MarmotStudio/Json/DictionaryHelper.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace marmot {
namespace extension {

// Extra factor for the skin offsets read in decodeBoneDisplay, applied on top of the file's own
// contentScale. Bone and frame positions in decodeNode are scaled by contentScale alone.
float s_PositionReadScale = 1.0f;

MMDataReaderHelper* MMDataReaderHelper::s_DataReaderHelper = nullptr;
// Paths that addDataFromFile has taken on, including those whose read failed. An entry stays until
// removeConfigFile or purge takes it out.
std::vector<std::string> MMDataReaderHelper::s_arrConfigFileList;

namespace {

using namespace readershared;

// Keys of the JSON export (and of the binary form, which stores the same tree).
const char* const CONTENT_SCALE = "content_scale";
const char* const ARMATURE_DATA = "armature_data";
const char* const ANIMATION_DATA = "animation_data";
const char* const TEXTURE_DATA = "texture_data";
const char* const CONFIG_FILE_PATH = "config_file_path";
// Required text on armatures, bones, animations, movements, timelines and textures, but optional
// on displays.
const char* const A_NAME = "name";
const char* const VERSION = "version";
const char* const BONE_DATA = "bone_data";
const char* const A_X = "x";
const char* const A_Y = "y";
const char* const A_Z = "z";
const char* const A_SKEW_X = "kX";
const char* const A_SKEW_Y = "kY";
const char* const A_SCALE_X = "cX";
const char* const A_SCALE_Y = "cY";
const char* const COLOR_INFO = "color";
const char* const A_ALPHA = "a";
const char* const A_RED = "r";
const char* const A_GREEN = "g";
const char* const A_BLUE = "b";
const char* const A_PARENT = "parent";
const char* const DISPLAY_DATA = "display_data";
const char* const A_DISPLAY_TYPE = "displayType";
const char* const A_PLIST = "plist";
const char* const SKIN_DATA = "skin_data";
const char* const MOVEMENT_DATA = "mov_data";
// Shared by two levels of the tree: the length of a movement, and the length of a frame in exports
// older than kVersionCombined.
const char* const A_DURATION = "dr";
const char* const A_MOVEMENT_SCALE = "sc";
const char* const A_DURATION_TO = "to";
const char* const A_DURATION_TWEEN = "drTW";
const char* const A_LOOP = "lp";
const char* const A_TWEEN_EASING = "twE";
const char* const MOVEMENT_BONE_DATA = "mov_bone_data";
const char* const A_MOVEMENT_DELAY = "dl";
const char* const FRAME_DATA = "frame_data";
// Read instead of "dr" for frames from kVersionCombined on, where a frame gives its position
// rather than its length.
const char* const A_FRAME_INDEX = "fi";
const char* const A_EASING_PARAM = "twEP";
const char* const A_DISPLAY_INDEX = "dI";
const char* const A_BLEND_SRC = "bd_src";
const char* const A_BLEND_DST = "bd_dst";
const char* const A_TWEEN_FRAME = "tweenFrame";
const char* const A_EVENT = "evt";
const char* const A_WIDTH = "width";
const char* const A_HEIGHT = "height";
const char* const A_PIVOT_X = "pX";
const char* const A_PIVOT_Y = "pY";
const char* const CONTOUR_DATA = "contour_data";
const char* const VERTEX_POINT = "vertex";

// Checker and decoders both look keys up through this helper, so a key resolves the same way in
// the test and in the later read.
DictionaryHelper* json() { return DictionaryHelper::shareHelper(); }

// ---- Checking a parsed export before anything is built from it ----

enum class Kind { Number, Int, Bool, String, Object, Array };

// Supplies the end of the message built in keys(), as in: bone 2 has "x" that is not a number. The
// final "?" is reached only by a value outside the enum.
const char* kindName(Kind kind)
{
    switch (kind) {
        case Kind::Number: return "a number";
        case Kind::Int: return "an integer";
        case Kind::Bool: return "a boolean";
        case Kind::String: return "a text";
        case Kind::Object: return "an object";
        case Kind::Array: return "an array";
    }
    return "?";
}

// Tells whether a JSON value can be read as the given kind. The test is deliberately looser than
// the JSON type for Int and Bool, so such values pass here and are left to the reading helper to
// convert.
bool hasKind(const rapidjson::Value& value, Kind kind)
{
    switch (kind) {
        case Kind::Number: return value.IsNumber();
        case Kind::Int: {
            if (!value.IsNumber()) return false;
            if (value.IsInt()) return true;
            // Numbers not stored as int are judged by their whole part: 2.7 truncates to 2 and
            // passes, while 3000000000 exceeds the int maximum of 2147483647 and is refused. This
            // keeps out values whose conversion to int would be undefined.
            const double d = value.GetDouble();
            return std::isfinite(d) && std::trunc(d) >= std::numeric_limits<int>::min() &&
                   std::trunc(d) <= std::numeric_limits<int>::max();
        }
        // Numbers count as booleans too, so a flag written as 0 or 1 is accepted.
        case Kind::Bool: return value.IsBool() || value.IsNumber();
        case Kind::String: return value.IsString();
        case Kind::Object: return value.IsObject();
        case Kind::Array: return value.IsArray();
    }
    return false;
}

// Pairs a key with the kind its value must have; a null value is exempt, see keys().
struct KeyRule {
    const char* key;
    Kind kind;
};

// Walks the parsed tree from the root down and stops at the first fault. A false result from one
// of its checks means that the message is already stored in m_info, so callers just pass the false
// on. It builds no records, which lets the decoders run without a failure path of their own.
class ExportChecker {
public:
    explicit ExportChecker(_DataInfo* info) : m_info(info) {}

    bool checkRoot(const rapidjson::Value& root)
    {
        // Must come first, since every later step looks up members by key and that needs an
        // object.
        if (!root.IsObject()) return fail("the document", "is not an object");
        // Settles the kinds of the top-level values before their contents are visited, so the
        // steps below can take a value that is not an array to be one that was not given.
        if (!keys(root, "the document",
                  {{CONTENT_SCALE, Kind::Number},
                   {ARMATURE_DATA, Kind::Array},
                   {ANIMATION_DATA, Kind::Array},
                   {TEXTURE_DATA, Kind::Array},
                   {CONFIG_FILE_PATH, Kind::Array}})) {
            return false;
        }
        if (!objects(root, ARMATURE_DATA, "armature", [this](const rapidjson::Value& v, const std::string& w) {
                return checkArmature(v, w);
            })) {
            return false;
        }
        if (!objects(root, ANIMATION_DATA, "animation", [this](const rapidjson::Value& v, const std::string& w) {
                return checkAnimation(v, w);
            })) {
            return false;
        }
        if (!objects(root, TEXTURE_DATA, "texture", [this](const rapidjson::Value& v, const std::string& w) {
                return checkTexture(v, w);
            })) {
            return false;
        }
        const rapidjson::Value& sheets = json()->getSubDictionary_json(root, CONFIG_FILE_PATH);
        // keys() has already refused anything but an array or null here, so skipping the loop
        // means that no sheets are listed.
        if (sheets.IsArray()) {
            for (rapidjson::SizeType i = 0; i < sheets.Size(); ++i) {
                const std::string where = "sprite sheet entry " + std::to_string(i);
                // A null entry is no fault: the decoder treats it as the end of the list. Entries
                // after it are still checked here, although they will not be loaded.
                if (sheets[i].IsNull()) continue;
                if (!sheets[i].IsString()) return fail(where, "is not a text");
                // One refused sheet name fails the entire file, so its armatures and animations
                // are not registered either.
                if (!m_info->namesResource(sheets[i].GetString(), "sprite sheet", where)) return false;
            }
        }
        return true;
    }

private:
    // Returns false in every case so that a check can record its fault and leave in a single
    // statement.
    bool fail(const std::string& where, const std::string& what)
    {
        m_info->setError(where + " " + what);
        return false;
    }

    // Tests only the keys named in the rules; other members of the object are ignored. The first
    // value of the wrong kind ends the test with a message naming the place and the key.
    bool keys(const rapidjson::Value& object, const std::string& where, std::initializer_list<KeyRule> rules)
    {
        for (const KeyRule& rule : rules) {
            const rapidjson::Value& value = json()->getSubDictionary_json(object, rule.key);
            // Null passes whatever the rule says, which makes every key listed in a rule optional.
            // A key that must be there needs a check of its own, such as named().
            if (value.IsNull() || hasKind(value, rule.kind)) continue;
            return fail(where, std::string("has \"") + rule.key + "\" that is not " + kindName(rule.kind));
        }
        return true;
    }

    // Stricter than a String rule in keys(), because null fails here. An empty text still passes,
    // as only the kind is tested.
    bool named(const rapidjson::Value& object, const std::string& where)
    {
        if (!json()->getSubDictionary_json(object, A_NAME).IsString()) return fail(where, "has no \"name\" text");
        return true;
    }

    // Runs check on each element of the array under key, and does nothing when there is no array.
    // The place text grows by one zero-based step per level, so a nested fault reads like
    // "armature 0 bone 2 display 1". A null element is a fault here, unlike in the sheet and skin
    // lists.
    template <typename Check>
    bool objects(const rapidjson::Value& owner, const char* key, const std::string& what, Check check)
    {
        const rapidjson::Value& array = json()->getSubDictionary_json(owner, key);
        if (!array.IsArray()) return true;
        for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
            const std::string where = what + " " + std::to_string(i);
            // Tested before check is called, because the checks look up keys on the element
            // straight away.
            if (!array[i].IsObject()) return fail(where, "is not an object");
            if (!check(array[i], where)) return false;
        }
        return true;
    }

    // Covers the members that decodeNode reads, and so serves both bones and frames. A key added
    // to decodeNode needs its rule here.
    bool checkNode(const rapidjson::Value& node, const std::string& where)
    {
        if (!keys(node, where,
                  {{A_X, Kind::Number},
                   {A_Y, Kind::Number},
                   {A_Z, Kind::Int},
                   {A_SKEW_X, Kind::Number},
                   {A_SKEW_Y, Kind::Number},
                   {A_SCALE_X, Kind::Number},
                   {A_SCALE_Y, Kind::Number},
                   {COLOR_INFO, Kind::Object}})) {
            return false;
        }
        // The rule above leaves only an object or null at this point. The channels are tested in a
        // second call so that a fault names the colour and not just the node.
        const rapidjson::Value& color = json()->getSubDictionary_json(node, COLOR_INFO);
        return keys(color, where + " colour",
                    {{A_ALPHA, Kind::Int}, {A_RED, Kind::Int}, {A_GREEN, Kind::Int}, {A_BLUE, Kind::Int}});
    }

    // The version may be absent, in which case decodeArmature falls back to 0.1 and the file is
    // read by the rules for old exports.
    bool checkArmature(const rapidjson::Value& armature, const std::string& where)
    {
        if (!named(armature, where)) return false;
        if (!keys(armature, where, {{VERSION, Kind::Number}, {BONE_DATA, Kind::Array}})) return false;
        return objects(armature, BONE_DATA, where + " bone",
                       [this](const rapidjson::Value& v, const std::string& w) { return checkBone(v, w); });
    }

    // The name is tested before the node values, so a bone with both faults is reported for its
    // missing name.
    bool checkBone(const rapidjson::Value& bone, const std::string& where)
    {
        if (!named(bone, where) || !checkNode(bone, where)) return false;
        if (!keys(bone, where, {{A_PARENT, Kind::String}, {DISPLAY_DATA, Kind::Array}})) return false;
        return objects(bone, DISPLAY_DATA, where + " display",
                       [this](const rapidjson::Value& v, const std::string& w) { return checkDisplay(v, w); });
    }

    // A display needs no name, so it goes through keys() rather than named(). Any integer is
    // accepted as display type; decodeBoneDisplay has a default case for numbers it does not know.
    bool checkDisplay(const rapidjson::Value& display, const std::string& where)
    {
        if (!keys(display, where,
                  {{A_DISPLAY_TYPE, Kind::Int}, {A_NAME, Kind::String}, {A_PLIST, Kind::String},
                   {SKIN_DATA, Kind::Array}})) {
            return false;
        }
        // Tested whatever the display type is, although only particle displays use the value. A
        // refused name fails the whole file.
        const char* plist = json()->getStringValue_json(display, A_PLIST, nullptr);
        if (plist && !m_info->namesResource(plist, "particle file", where + " particle file")) return false;
        const rapidjson::Value& skins = json()->getSubDictionary_json(display, SKIN_DATA);
        if (!skins.IsArray()) return true;
        // Every skin is tested, though decodeBoneDisplay reads only the first. Null skins are let
        // through, since the decoder skips a null one as well.
        for (rapidjson::SizeType i = 0; i < skins.Size(); ++i) {
            if (skins[i].IsNull()) continue;
            const std::string skinWhere = where + " skin " + std::to_string(i);
            if (!skins[i].IsObject()) return fail(skinWhere, "is not an object");
            if (!keys(skins[i], skinWhere,
                      {{A_X, Kind::Number},
                       {A_Y, Kind::Number},
                       {A_SCALE_X, Kind::Number},
                       {A_SCALE_Y, Kind::Number},
                       {A_SKEW_X, Kind::Number},
                       {A_SKEW_Y, Kind::Number}})) {
                return false;
            }
        }
        return true;
    }

    bool checkAnimation(const rapidjson::Value& animation, const std::string& where)
    {
        if (!named(animation, where)) return false;
        if (!keys(animation, where, {{MOVEMENT_DATA, Kind::Array}})) return false;
        return objects(animation, MOVEMENT_DATA, where + " movement",
                       [this](const rapidjson::Value& v, const std::string& w) { return checkMovement(v, w); });
    }

    // The entries of "mov_bone_data" are called timelines in messages, which tells them apart from
    // the bones of an armature.
    bool checkMovement(const rapidjson::Value& movement, const std::string& where)
    {
        if (!named(movement, where)) return false;
        if (!keys(movement, where,
                  {{A_DURATION, Kind::Int},
                   {A_MOVEMENT_SCALE, Kind::Number},
                   {A_DURATION_TO, Kind::Int},
                   {A_DURATION_TWEEN, Kind::Int},
                   {A_LOOP, Kind::Bool},
                   {A_TWEEN_EASING, Kind::Int},
                   {MOVEMENT_BONE_DATA, Kind::Array}})) {
            return false;
        }
        return objects(movement, MOVEMENT_BONE_DATA, where + " timeline",
                       [this](const rapidjson::Value& v, const std::string& w) { return checkMovementBone(v, w); });
    }

    bool checkMovementBone(const rapidjson::Value& movBone, const std::string& where)
    {
        if (!named(movBone, where)) return false;
        if (!keys(movBone, where, {{A_MOVEMENT_DELAY, Kind::Number}, {FRAME_DATA, Kind::Array}})) return false;
        return objects(movBone, FRAME_DATA, where + " frame",
                       [this](const rapidjson::Value& v, const std::string& w) { return checkFrame(v, w); });
    }

    // A frame is a node with timing, blend and event values added, so it passes through checkNode
    // first. Both "fi" and "dr" are tested, as the checker does not look at the version that
    // decides which of them is read.
    bool checkFrame(const rapidjson::Value& frame, const std::string& where)
    {
        if (!checkNode(frame, where)) return false;
        if (!keys(frame, where,
                  {{A_FRAME_INDEX, Kind::Int},
                   {A_DURATION, Kind::Int},
                   {A_TWEEN_EASING, Kind::Int},
                   {A_EASING_PARAM, Kind::Array},
                   {A_DISPLAY_INDEX, Kind::Int},
                   {A_BLEND_SRC, Kind::Int},
                   {A_BLEND_DST, Kind::Int},
                   {A_TWEEN_FRAME, Kind::Bool},
                   {A_EVENT, Kind::String}})) {
            return false;
        }
        // The Array rule covers only the container, so the elements are tested one by one. Null
        // elements pass, and decodeFrame reads them with 0 as the default.
        const rapidjson::Value& params = json()->getSubDictionary_json(frame, A_EASING_PARAM);
        if (params.IsArray()) {
            for (rapidjson::SizeType i = 0; i < params.Size(); ++i) {
                if (!params[i].IsNull() && !params[i].IsNumber()) return fail(where, "has an easing value that is not a number");
            }
        }
        return true;
    }

    bool checkTexture(const rapidjson::Value& texture, const std::string& where)
    {
        if (!named(texture, where)) return false;
        if (!keys(texture, where,
                  {{A_WIDTH, Kind::Number},
                   {A_HEIGHT, Kind::Number},
                   {A_PIVOT_X, Kind::Number},
                   {A_PIVOT_Y, Kind::Number},
                   {CONTOUR_DATA, Kind::Array}})) {
            return false;
        }
        // Contours and vertices have no check method of their own, so two nested callbacks handle
        // them. The inner place text yields messages such as "texture 0 contour 1 vertex 3".
        return objects(texture, CONTOUR_DATA, where + " contour",
                       [this](const rapidjson::Value& v, const std::string& w) {
                           if (!keys(v, w, {{VERTEX_POINT, Kind::Array}})) return false;
                           return objects(v, VERTEX_POINT, w + " vertex",
                                          [this](const rapidjson::Value& p, const std::string& pw) {
                                              return keys(p, pw, {{A_X, Kind::Number}, {A_Y, Kind::Number}});
                                          });
                       });
    }

    // Not owned. It receives the fault message and resolves resource names against the folder of
    // the file being read, so it must outlive the checker.
    _DataInfo* m_info;
};

// Keeps a null pointer out of the std::string constructor, which requires a real text. Most
// callers pass the field's current value as fallback, leaving the record's initial text in place.
std::string stringOr(const char* text, const std::string& fallback) { return text ? std::string(text) : fallback; }

}  // namespace

// ---- Per-read context ----

_DataInfo::_DataInfo()
    : contentScale(1.0f), xmlVersion(0.0f), exportVersion(0.1f), spriteSheetsCut(false)
{
}

_DataInfo::~_DataInfo()
{
    // The context owns the reference that each decoder created with new, and gives it back here
    // whether or not the file was registered. Code that puts a record into these lists must
    // therefore not release it as well.
    for (MMArmatureData* data : armatures) data->release();
    for (MMAnimationData* data : animations) data->release();
    for (MMTextureData* data : textures) data->release();
}

void _DataInfo::setError(const std::string& message)
{
    // Only the first message is kept, since later faults are often consequences of it. An empty
    // message is replaced so that error is never empty after this call.
    if (error.empty()) error = message.empty() ? std::string("unknown fault") : message;
}

// Only the verdict of the name resolution is used; the resolved path is dropped. commit and
// decodeBoneDisplay build their paths from baseFilePath and the written name themselves.
bool _DataInfo::namesResource(const std::string& name, const char* what, const std::string& where)
{
    std::string resolved;
    if (MMFileUtils::sharedFileUtils()->resolveWrittenName(baseFilePath, name, filename, "MMDataReaderHelper", what,
                                                           resolved)) {
        return true;
    }
    setError(where + " is refused");
    return false;
}

// ---- Files ----

MMDataReaderHelper* MMDataReaderHelper::sharedDataReaderHelper()
{
    if (!s_DataReaderHelper) s_DataReaderHelper = new MMDataReaderHelper();
    return s_DataReaderHelper;
}

// Makes every path readable again. The shared helper and the records already in the registry are
// left alone.
void MMDataReaderHelper::purge() { s_arrConfigFileList.clear(); }

const std::vector<std::string>& MMDataReaderHelper::getConfigFileList() { return s_arrConfigFileList; }

bool MMDataReaderHelper::addDataFromFile(const char* filePath)
{
    // True is returned only when the file was registered by this call. False therefore covers a
    // null path and one that is already listed, as well as real faults, and does not by itself
    // mean that the records are missing.
    if (!filePath) return false;
    const std::string path(filePath);
    if (std::find(s_arrConfigFileList.begin(), s_arrConfigFileList.end(), path) != s_arrConfigFileList.end()) {
        return false;
    }
    // Listed before anything is read, so a file that fails is not tried again on each call. Call
    // removeConfigFile first to retry it.
    s_arrConfigFileList.push_back(path);

    _DataInfo dataInfo;
    dataInfo.filename = path;
    const size_t slash = path.rfind('/');
    // The slash is kept so that names can be appended directly: "ui/hero.csb" gives "ui/", and a
    // path without a slash gives an empty base.
    dataInfo.baseFilePath = (slash == std::string::npos) ? std::string() : path.substr(0, slash + 1);

    const size_t dot = path.rfind('.');
    // Runs from the last dot in the whole path, not just in the file name: "ui.v2/hero" gives
    // ".v2/hero", which matches nothing. The comparison below is case-sensitive, so ".JSON" is not
    // recognised.
    const std::string extension = (dot == std::string::npos) ? std::string() : path.substr(dot);
    const bool isXml = extension == ".xml";
    const bool isJson = extension == ".json" || extension == ".ExportJson";
    const bool isBinary = extension == ".csb";
    if (!isXml && !isJson && !isBinary) {
        MMLog("MMDataReaderHelper: %s has no armature file extension (.ExportJson, .json, .xml, .csb); not read",
              filePath);
        return false;
    }

    MMFileUtils* fileUtils = MMFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(filePath, true);
    unsigned long size = 0;
    // Binary exports need "rb", because text mode may translate line ends on some platforms and
    // would change their bytes.
    unsigned char* bytes = fileUtils->getFileData(fullPath.c_str(), isBinary ? "rb" : "r", &size);
    if (!bytes || size == 0) {
        // An empty file may still come with a buffer, so it is freed on this path too; delete[] on
        // null does nothing. Going through commit then gets the fault logged like any other.
        delete[] bytes;
        dataInfo.setError("cannot be read");
        return commit(&dataInfo);
    }

    bool registered = false;
    if (isXml) {
        registered = addDataFromCache(reinterpret_cast<const char*>(bytes), size, &dataInfo);
    } else if (isJson) {
        registered = addDataFromJsonCache(reinterpret_cast<const char*>(bytes), size, &dataInfo);
    } else {
        registered = addDataFromBinaryCache(reinterpret_cast<char*>(bytes), size, &dataInfo);
    }
    // The readers only borrow the buffer, so nothing kept after the read may point into it. The
    // JSON decoders copy names into std::string for this reason.
    delete[] bytes;
    return registered;
}

void MMDataReaderHelper::removeConfigFile(const char* configFile)
{
    if (!configFile) return;
    // Searches from the back and removes one entry at most; a path that is not listed is ignored.
    auto it = std::find(s_arrConfigFileList.rbegin(), s_arrConfigFileList.rend(), std::string(configFile));
    // A reverse iterator's base() lies one element after the one it refers to. With the list {a,
    // b} and b found, it.base() is end(), while std::next(it).base() is b, the element to erase.
    if (it != s_arrConfigFileList.rend()) s_arrConfigFileList.erase(std::next(it).base());
}

// The single exit of a read, for success and failure alike. Records reach the registry only from
// here, after the whole file has been decoded, so a faulty file leaves no partial set behind.
bool MMDataReaderHelper::commit(_DataInfo* dataInfo)
{
    if (dataInfo->failed()) {
        MMLog("MMDataReaderHelper: armature file %s: %s; nothing registered", dataInfo->filename.c_str(),
              dataInfo->error.c_str());
        return false;
    }
    MMArmatureDataManager* manager = MMArmatureDataManager::sharedArmatureDataManager();
    if (!manager) return false;
    // Passed with every record and sheet, so that the registry can tell which file added them and
    // drop them together later.
    const char* filename = dataInfo->filename.c_str();
    for (MMArmatureData* data : dataInfo->armatures) manager->addArmatureData(data->name.c_str(), data, filename);
    for (MMAnimationData* data : dataInfo->animations) manager->addAnimationData(data->name.c_str(), data, filename);
    for (MMTextureData* data : dataInfo->textures) manager->addTextureData(data->name.c_str(), data, filename);

    if (manager->isAutoLoadSpriteFile()) {
        // The image is always the ".png" beside the property list.
        for (const std::string& sheet : dataInfo->spriteSheets) {
            const std::string base = dataInfo->baseFilePath + cutExtension(sheet);
            const std::string plist = base + ".plist";
            const std::string image = base + ".png";
            manager->addSpriteFrameFromFile(plist.c_str(), image.c_str(), filename);
        }
    }
    return true;
}

// ---- JSON export ----

bool MMDataReaderHelper::addDataFromJsonCache(const char* fileContent, size_t size, _DataInfo* dataInfo)
{
    // Works in four steps: parse, check, decode, commit. The steps before decoding leave through
    // commit on a fault, which logs it and returns false.
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap instead of recursing, so deeply nested
    // input cannot exhaust the call stack. Null content is parsed as zero bytes and ends as a
    // parse error.
    document.Parse<rapidjson::kParseIterativeFlag>(fileContent ? fileContent : "", fileContent ? size : 0);
    if (document.HasParseError()) {
        dataInfo->setError(std::string("is not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
                           " at byte " + std::to_string(document.GetErrorOffset()) + ")");
        return commit(dataInfo);
    }
    ExportChecker checker(dataInfo);
    // Nothing is built until the full tree has passed, because the decoders assume the right kinds
    // and report no faults.
    if (!checker.checkRoot(document)) return commit(dataInfo);

    // Has to be set before any decoding, since decodeNode and decodeBoneDisplay multiply positions
    // by it as they read.
    dataInfo->contentScale = json()->getFloatValue_json(document, CONTENT_SCALE, 1.0f);

    // Armatures go first because decodeArmature stores its version in dataInfo, and the animation
    // decoders depend on it. With several armatures the last one's version applies to all
    // animations; with none, the initial 0.1 applies.
    const int armatureCount = json()->getArrayCount_json(document, ARMATURE_DATA, 0);
    for (int i = 0; i < armatureCount; ++i) {
        dataInfo->armatures.push_back(decodeArmature(json()->getSubDictionary_json(document, ARMATURE_DATA, i), dataInfo));
    }
    const int animationCount = json()->getArrayCount_json(document, ANIMATION_DATA, 0);
    for (int i = 0; i < animationCount; ++i) {
        dataInfo->animations.push_back(
            decodeAnimation(json()->getSubDictionary_json(document, ANIMATION_DATA, i), dataInfo));
    }
    // Texture decoding gets no dataInfo, as it depends on neither the version nor the content
    // scale.
    const int textureCount = json()->getArrayCount_json(document, TEXTURE_DATA, 0);
    for (int i = 0; i < textureCount; ++i) {
        dataInfo->textures.push_back(decodeTexture(json()->getSubDictionary_json(document, TEXTURE_DATA, i)));
    }

    const int sheetCount = json()->getArrayCount_json(document, CONFIG_FILE_PATH, 0);
    for (int i = 0; i < sheetCount; ++i) {
        const char* sheet = json()->getStringValueFromArray_json(document, CONFIG_FILE_PATH, i, nullptr);
        if (!sheet) {
            // A null entry ends the list: later sheets are not loaded.
            dataInfo->spriteSheetsCut = true;
            break;
        }
        dataInfo->spriteSheets.push_back(sheet);
    }
    return commit(dataInfo);
}

// Returns a record with one reference that belongs to the caller; here it goes into
// dataInfo->armatures, whose destructor code releases it. The other decoders hand over their
// results in the same way.
MMArmatureData* MMDataReaderHelper::decodeArmature(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    MMArmatureData* armatureData = new MMArmatureData();
    armatureData->init();
    armatureData->name = stringOr(json()->getStringValue_json(jsonValue, A_NAME), armatureData->name);
    armatureData->dataVersion = json()->getFloatValue_json(jsonValue, VERSION, 0.1f);
    // Must precede the bone loop: decodeNode compares this version with kVersionColorReading to
    // decide whether a bone's colour is read.
    dataInfo->exportVersion = armatureData->dataVersion;

    const int count = json()->getArrayCount_json(jsonValue, BONE_DATA, 0);
    for (int i = 0; i < count; ++i) {
        MMBoneData* boneData = decodeBone(json()->getSubDictionary_json(jsonValue, BONE_DATA, i), dataInfo);
        armatureData->addBoneData(boneData);
        // Gives up the local reference once the armature has taken the bone, leaving the armature
        // to keep it alive.
        boneData->release();
    }
    return armatureData;
}

// Reads position and colour through decodeNode, which does not touch names, then the bone's own
// values. Displays are added in file order, so their positions match the file's.
MMBoneData* MMDataReaderHelper::decodeBone(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    MMBoneData* boneData = new MMBoneData();
    boneData->init();
    decodeNode(boneData, jsonValue, dataInfo);
    boneData->name = stringOr(json()->getStringValue_json(jsonValue, A_NAME), boneData->name);
    boneData->parentName = stringOr(json()->getStringValue_json(jsonValue, A_PARENT), boneData->parentName);

    const int count = json()->getArrayCount_json(jsonValue, DISPLAY_DATA, 0);
    for (int i = 0; i < count; ++i) {
        MMDisplayData* displayData =
            decodeBoneDisplay(json()->getSubDictionary_json(jsonValue, DISPLAY_DATA, i), dataInfo);
        boneData->addDisplayData(displayData);
        displayData->release();
    }
    return boneData;
}

MMDisplayData* MMDataReaderHelper::decodeBoneDisplay(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    // The type decides which record class is built and which keys are read. A display without a
    // type is taken to be a sprite.
    const int displayType = json()->getIntValue_json(jsonValue, A_DISPLAY_TYPE, DISPLAY_SPRITE);
    MMDisplayData* displayData = nullptr;
    switch (displayType) {
        case DISPLAY_SPRITE: {
            MMSpriteDisplayData* sprite = new MMSpriteDisplayData();
            sprite->displayName = stringOr(json()->getStringValue_json(jsonValue, A_NAME), sprite->displayName);
            // Only the first skin is used. When it is null, the sprite keeps the skin values that
            // it was constructed with.
            const rapidjson::Value& skin = json()->getSubDictionary_json(jsonValue, SKIN_DATA, 0);
            if (!skin.IsNull()) {
                MMBaseData& skinData = sprite->skinData;
                // Only the offset is scaled; scale and skew are ratios and angles and are taken as
                // written. With an x of 10, a content scale of 0.5 and a read scale of 1, the
                // stored x is 5.
                skinData.x = json()->getFloatValue_json(skin, A_X, 0.0f) * s_PositionReadScale * dataInfo->contentScale;
                skinData.y = json()->getFloatValue_json(skin, A_Y, 0.0f) * s_PositionReadScale * dataInfo->contentScale;
                skinData.scaleX = json()->getFloatValue_json(skin, A_SCALE_X, 1.0f);
                skinData.scaleY = json()->getFloatValue_json(skin, A_SCALE_Y, 1.0f);
                skinData.skewX = json()->getFloatValue_json(skin, A_SKEW_X, 0.0f);
                skinData.skewY = json()->getFloatValue_json(skin, A_SKEW_Y, 0.0f);
            }
            displayData = sprite;
            break;
        }
        case DISPLAY_ARMATURE: {
            displayData = new MMArmatureDisplayData();
            displayData->displayName = stringOr(json()->getStringValue_json(jsonValue, A_NAME), std::string());
            break;
        }
        case DISPLAY_PARTICLE: {
            displayData = new MMParticleDisplayData();
            const char* plist = json()->getStringValue_json(jsonValue, A_PLIST);
            // Particle displays are named by file, not by "name". With the export in "fx/", a
            // plist of "smoke.plist" becomes "fx/smoke.plist".
            if (plist) displayData->displayName = dataInfo->baseFilePath + plist;
            break;
        }
        // An unknown type still yields a record, with neither name nor skin read, so that the
        // displays after it keep their positions in the bone.
        default: displayData = new MMSpriteDisplayData(); break;
    }
    displayData->displayType = displayType;
    return displayData;
}

// Relies on dataInfo->exportVersion being set already, because the frames below are read according
// to it.
MMAnimationData* MMDataReaderHelper::decodeAnimation(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    MMAnimationData* animationData = new MMAnimationData();
    animationData->name = stringOr(json()->getStringValue_json(jsonValue, A_NAME), animationData->name);
    const int count = json()->getArrayCount_json(jsonValue, MOVEMENT_DATA, 0);
    for (int i = 0; i < count; ++i) {
        MMMovementData* movementData =
            decodeMovement(json()->getSubDictionary_json(jsonValue, MOVEMENT_DATA, i), dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
    }
    return animationData;
}

// Each value has a default for files that leave it out; a movement loops unless told otherwise.
// For the speed factor, an "sc" of 0.5 counts when "dr" is present, but without "dr" the scale is
// 1.
MMMovementData* MMDataReaderHelper::decodeMovement(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    MMMovementData* movementData = new MMMovementData();
    movementData->loop = json()->getBooleanValue_json(jsonValue, A_LOOP, true);
    movementData->durationTween = json()->getIntValue_json(jsonValue, A_DURATION_TWEEN, 0);
    movementData->durationTo = json()->getIntValue_json(jsonValue, A_DURATION_TO, 0);
    movementData->duration = json()->getIntValue_json(jsonValue, A_DURATION, 0);
    // The speed factor only counts in files that give the movement's length.
    movementData->scale = json()->checkObjectExist_json(jsonValue, A_DURATION)
                              ? json()->getFloatValue_json(jsonValue, A_MOVEMENT_SCALE, 1.0f)
                              : 1.0f;
    movementData->tweenEasing = json()->getIntValue_json(jsonValue, A_TWEEN_EASING, 0);
    movementData->name = stringOr(json()->getStringValue_json(jsonValue, A_NAME), movementData->name);

    const int count = json()->getArrayCount_json(jsonValue, MOVEMENT_BONE_DATA, 0);
    for (int i = 0; i < count; ++i) {
        MMMovementBoneData* movBoneData =
            decodeMovementBone(json()->getSubDictionary_json(jsonValue, MOVEMENT_BONE_DATA, i), dataInfo);
        movementData->addMovementBoneData(movBoneData);
        movBoneData->release();
    }
    return movementData;
}

// Builds one bone's timeline. Exports older than kVersionCombined give frame lengths instead of
// positions, so they need extra work during the loop and after it.
MMMovementBoneData* MMDataReaderHelper::decodeMovementBone(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    MMMovementBoneData* movBoneData = new MMMovementBoneData();
    movBoneData->init();
    movBoneData->delay = json()->getFloatValue_json(jsonValue, A_MOVEMENT_DELAY, 0.0f);
    movBoneData->name = stringOr(json()->getStringValue_json(jsonValue, A_NAME), movBoneData->name);

    const bool combined = dataInfo->exportVersion < kVersionCombined;
    const int count = json()->getArrayCount_json(jsonValue, FRAME_DATA, 0);
    for (int i = 0; i < count; ++i) {
        MMFrameData* frameData = decodeFrame(json()->getSubDictionary_json(jsonValue, FRAME_DATA, i), dataInfo);
        movBoneData->addFrameData(frameData);
        frameData->release();
        // The frame is still used after release, which relies on the timeline holding its own
        // reference from addFrameData. A false result from accumulateFrame ends the reading of
        // this timeline's frames.
        if (combined && !accumulateFrame(movBoneData, frameData, dataInfo)) break;
    }
    // Runs once all frames are in, as it works on the whole timeline. The closing frame is
    // appended afterwards and is therefore not part of this pass.
    if (dataInfo->exportVersion < kVersionChangeRotationRange) unwindSkews(movBoneData);
    if (combined) appendClosingFrame(movBoneData);
    return movBoneData;
}

// Reads the node values first, then the frame's own. Which timing field gets filled depends on the
// export version, so the other one keeps its initial value.
MMFrameData* MMDataReaderHelper::decodeFrame(const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    MMFrameData* frameData = new MMFrameData();
    decodeNode(frameData, jsonValue, dataInfo);
    frameData->tweenEasing = json()->getIntValue_json(jsonValue, A_TWEEN_EASING, 0);
    frameData->displayIndex = json()->getIntValue_json(jsonValue, A_DISPLAY_INDEX, 0);
    // The defaults, ONE and ONE_MINUS_SRC_ALPHA, are the usual blend pair for images with
    // premultiplied alpha.
    frameData->blendFunc.src = static_cast<uint32_t>(json()->getIntValue_json(jsonValue, A_BLEND_SRC, MM_GL_ONE));
    frameData->blendFunc.dst =
        static_cast<uint32_t>(json()->getIntValue_json(jsonValue, A_BLEND_DST, MM_GL_ONE_MINUS_SRC_ALPHA));
    frameData->isTween = json()->getBooleanValue_json(jsonValue, A_TWEEN_FRAME, true);
    frameData->eventName = stringOr(json()->getStringValue_json(jsonValue, A_EVENT), frameData->eventName);

    // Uses the same version test as decodeMovementBone, and the two must agree: older frames get a
    // duration of at least the default 1 when "dr" is absent, and accumulateFrame processes them
    // next.
    if (dataInfo->exportVersion < kVersionCombined) {
        frameData->duration = json()->getIntValue_json(jsonValue, A_DURATION, 1);
    } else {
        frameData->frameIndex = json()->getIntValue_json(jsonValue, A_FRAME_INDEX, 0);
    }

    const int paramCount = json()->getArrayCount_json(jsonValue, A_EASING_PARAM, 0);
    // Without parameters the setter is not called, so the frame keeps its initial easing state.
    // The check also avoids passing on the data pointer of an empty vector.
    if (paramCount > 0) {
        std::vector<float> params(static_cast<size_t>(paramCount));
        for (int i = 0; i < paramCount; ++i) {
            params[static_cast<size_t>(i)] = json()->getFloatValueFromArray_json(jsonValue, A_EASING_PARAM, i, 0.0f);
        }
        frameData->setEasingParams(params.data(), paramCount);
    }
    return frameData;
}

MMTextureData* MMDataReaderHelper::decodeTexture(const rapidjson::Value& jsonValue)
{
    MMTextureData* textureData = new MMTextureData();
    textureData->init();
    textureData->name = stringOr(json()->getStringValue_json(jsonValue, A_NAME), textureData->name);
    // Size and pivot are stored as written; the content scale is not applied to them.
    textureData->width = json()->getFloatValue_json(jsonValue, A_WIDTH, 0.0f);
    textureData->height = json()->getFloatValue_json(jsonValue, A_HEIGHT, 0.0f);
    // The export's pivot default is 0, not the record's 0.5.
    textureData->pivotX = json()->getFloatValue_json(jsonValue, A_PIVOT_X, 0.0f);
    textureData->pivotY = json()->getFloatValue_json(jsonValue, A_PIVOT_Y, 0.0f);

    const int count = json()->getArrayCount_json(jsonValue, CONTOUR_DATA, 0);
    for (int i = 0; i < count; ++i) {
        MMContourData* contourData = decodeContour(json()->getSubDictionary_json(jsonValue, CONTOUR_DATA, i));
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

MMContourData* MMDataReaderHelper::decodeContour(const rapidjson::Value& jsonValue)
{
    MMContourData* contourData = new MMContourData();
    contourData->init();
    // The exporter lists the vertices the other way round.
    const int count = json()->getArrayCount_json(jsonValue, VERTEX_POINT, 0);
    // Walks from the last vertex to the first, so vertices 0, 1, 2 are added as 2, 1, 0. The index
    // must be signed: the loop ends when it reaches -1, and an empty list starts there.
    for (int i = count - 1; i >= 0; --i) {
        const rapidjson::Value& vertex = json()->getSubDictionary_json(jsonValue, VERTEX_POINT, i);
        contourData->addVertex(
            MMPoint(json()->getFloatValue_json(vertex, A_X, 0.0f), json()->getFloatValue_json(vertex, A_Y, 0.0f)));
    }
    return contourData;
}

// Shared by bones and frames. Position alone is multiplied by the content scale, so an x of 100 at
// scale 0.5 is stored as 50, while skew and scale stay as written.
void MMDataReaderHelper::decodeNode(MMBaseData* node, const rapidjson::Value& jsonValue, _DataInfo* dataInfo)
{
    node->x = json()->getFloatValue_json(jsonValue, A_X, 0.0f) * dataInfo->contentScale;
    node->y = json()->getFloatValue_json(jsonValue, A_Y, 0.0f) * dataInfo->contentScale;
    node->zOrder = json()->getIntValue_json(jsonValue, A_Z, 0);
    node->skewX = json()->getFloatValue_json(jsonValue, A_SKEW_X, 0.0f);
    node->skewY = json()->getFloatValue_json(jsonValue, A_SKEW_Y, 0.0f);
    node->scaleX = json()->getFloatValue_json(jsonValue, A_SCALE_X, 1.0f);
    node->scaleY = json()->getFloatValue_json(jsonValue, A_SCALE_Y, 1.0f);

    // Older exports keep colour only on array-shaped nodes, which the checked files never have.
    if (dataInfo->exportVersion >= kVersionColorReading) {
        const rapidjson::Value& color = json()->getSubDictionary_json(jsonValue, COLOR_INFO);
        if (!color.IsNull()) {
            // Channels that are left out count as full: a colour holding only "a" with 128 gives
            // 128, 255, 255, 255. The flag below is set only when a colour was found, which
            // separates a written white from no colour at all.
            node->a = json()->getIntValue_json(color, A_ALPHA, 255);
            node->r = json()->getIntValue_json(color, A_RED, 255);
            node->g = json()->getIntValue_json(color, A_GREEN, 255);
            node->b = json()->getIntValue_json(color, A_BLUE, 255);
            node->useColorInfo = true;
        }
    }
}

}  // namespace extension
}  // namespace marmot
