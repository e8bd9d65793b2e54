#pragma once
// Reads armature files (JSON export ".json"/".ExportJson", XML ".xml", binary
// ".csb") into the armature records and registers them with the data manager.
//
// Every path is read once until the manager removes it again. A file is read
// whole before anything is registered: a malformed file (unparsable, a wrong
// value type, a missing name, a binary tree pointing outside its data) logs why
// and registers nothing, and its sprite sheets are not loaded.

#include <cstddef>
#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"
#include "rapidjson/fwd.h"

namespace tinyxml2 {
class XMLElement;
}

namespace marmot {
namespace extension {

class MMAnimationData;
class MMArmatureData;
class MMBaseData;
class MMBoneData;
class MMContourData;
class MMDisplayData;
class MMFrameData;
class MMMovementBoneData;
class MMMovementData;
class MMTextureData;
class MarmotLoader;
struct stExpMarmotNode;

// Factor on positions read from files (skin offsets, XML frame positions).
extern float s_PositionReadScale;

// The context of one file read.
struct _DataInfo {
    _DataInfo();
    ~_DataInfo();
    _DataInfo(const _DataInfo&) = delete;
    _DataInfo& operator=(const _DataInfo&) = delete;

    // The first fault found; the reader stops building records once it is set.
    void setError(const std::string& message);
    bool failed() const { return !error.empty(); }
    // A file name the file writes (a sprite sheet, a particle file), relative to
    // baseFilePath: refused with a log line and `where` as the error when it is
    // written from a root or leaves the resource folders (MMFileUtils::resolveWrittenName).
    bool namesResource(const std::string& name, const char* what, const std::string& where);

    float contentScale;
    // The path as passed: the key under which the manager lists what the file added.
    std::string filename;
    // filename up to and including its last "/".
    std::string baseFilePath;
    float xmlVersion;
    float exportVersion;
    std::string error;

    // Records decoded so far (one reference each), registered only when the file read cleanly.
    std::vector<MMArmatureData*> armatures;
    std::vector<MMAnimationData*> animations;
    std::vector<MMTextureData*> textures;
    // Sprite sheets named by the file, as given.
    std::vector<std::string> spriteSheets;
    // Set when a sheet entry without a value ended the list.
    bool spriteSheetsCut;
};

class MMDataReaderHelper : public marmot::MMObject {
public:
    static MMDataReaderHelper* sharedDataReaderHelper();
    // Forgets every read path (tests).
    static void purge();

    // Reads and registers a file unless this path was read before. True when the
    // file's records were registered by this call.
    bool addDataFromFile(const char* filePath);
    // Forgets the last entry equal to the path, so that it is read again.
    void removeConfigFile(const char* configFile);
    static const std::vector<std::string>& getConfigFileList();

    // Each returns true and registers the records when the content read cleanly.
    static bool addDataFromJsonCache(const char* fileContent, size_t size, _DataInfo* dataInfo);
    static bool addDataFromCache(const char* fileContent, size_t size, _DataInfo* dataInfo);
    // The buffer is written to while it is read ("null" texts are cleared in place).
    static bool addDataFromBinaryCache(char* fileContent, size_t size, _DataInfo* dataInfo);

    // JSON form. Each decode returns a new record holding one reference (null after a fault).
    static MMArmatureData* decodeArmature(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMBoneData* decodeBone(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMDisplayData* decodeBoneDisplay(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMAnimationData* decodeAnimation(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMMovementData* decodeMovement(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMMovementBoneData* decodeMovementBone(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMFrameData* decodeFrame(const rapidjson::Value& json, _DataInfo* dataInfo);
    static MMTextureData* decodeTexture(const rapidjson::Value& json);
    static MMContourData* decodeContour(const rapidjson::Value& json);
    static void decodeNode(MMBaseData* node, const rapidjson::Value& json, _DataInfo* dataInfo);

    // XML form.
    static MMArmatureData* decodeArmature(tinyxml2::XMLElement* armatureXML, _DataInfo* dataInfo);
    static MMBoneData* decodeBone(tinyxml2::XMLElement* boneXML, tinyxml2::XMLElement* parentXML,
                                  _DataInfo* dataInfo);
    static MMDisplayData* decodeBoneDisplay(tinyxml2::XMLElement* displayXML, _DataInfo* dataInfo);
    static MMAnimationData* decodeAnimation(tinyxml2::XMLElement* animationXML, _DataInfo* dataInfo);
    static MMMovementData* decodeMovement(tinyxml2::XMLElement* movementXML, MMArmatureData* armatureData,
                                          _DataInfo* dataInfo);
    static MMMovementBoneData* decodeMovementBone(tinyxml2::XMLElement* movBoneXML, tinyxml2::XMLElement* parentXML,
                                                  MMBoneData* boneData, _DataInfo* dataInfo);
    static MMFrameData* decodeFrame(tinyxml2::XMLElement* frameXML, tinyxml2::XMLElement* parentFrameXML,
                                    MMBoneData* boneData, _DataInfo* dataInfo);
    static MMTextureData* decodeTexture(tinyxml2::XMLElement* textureXML, _DataInfo* dataInfo);
    static MMContourData* decodeContour(tinyxml2::XMLElement* contourXML, _DataInfo* dataInfo);

    // Binary form.
    static MMArmatureData* decodeArmature(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMBoneData* decodeBone(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    // Null for a display whose second member is not "displayType" (left out of its bone).
    static MMDisplayData* decodeBoneDisplay(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMAnimationData* decodeAnimation(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMMovementData* decodeMovement(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMMovementBoneData* decodeMovementBone(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMFrameData* decodeFrame(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMTextureData* decodeTexture(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static MMContourData* decodeContour(MarmotLoader* loader, stExpMarmotNode* node, _DataInfo* dataInfo);
    static void decodeNode(MMBaseData* node, MarmotLoader* loader, stExpMarmotNode* marmotNode, _DataInfo* dataInfo);

private:
    // Registers what the file decoded, loads its sheets; logs and drops everything after a fault.
    static bool commit(_DataInfo* dataInfo);

    static MMDataReaderHelper* s_DataReaderHelper;
    static std::vector<std::string> s_arrConfigFileList;
};

}  // namespace extension
}  // namespace marmot
