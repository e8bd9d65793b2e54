#pragma once
// Process-wide registry of loaded armature, animation and texture records, and
// the entry through which armature export files are loaded and unloaded.

#include <map>
#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMDictionary;
namespace extension {

class MMArmatureData;
class MMAnimationData;
class MMTextureData;

// What one loaded file added; a name is listed once per time it was added.
struct MMRelativeData {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

class MMArmatureDataManager : public marmot::MMObject {
public:
    // Made on first use; null (and retried next time) when init fails.
    static MMArmatureDataManager* sharedArmatureDataManager();
    // Drops the instance with everything it holds (tests; a later call makes a fresh one).
    static void purge();

    ~MMArmatureDataManager() override;

    virtual bool init();
    // Reads the file once (synchronously) and registers its records and sprite sheets.
    void addArmatureFileInfo(const char* configFilePath);
    // Drops everything the file registered, its sheets' frames included, so it can be read again.
    virtual void removeArmatureFileInfo(const char* configFilePath);

    void addArmatureData(const char* id, MMArmatureData* armatureData, const char* configFilePath = "");
    MMArmatureData* getArmatureData(const char* id);
    void removeArmatureData(const char* id);

    void addAnimationData(const char* id, MMAnimationData* animationData, const char* configFilePath = "");
    MMAnimationData* getAnimationData(const char* id);
    void removeAnimationData(const char* id);

    void addTextureData(const char* id, MMTextureData* textureData, const char* configFilePath = "");
    MMTextureData* getTextureData(const char* id);
    void removeTextureData(const char* id);

    void addRelativeData(const char* configFilePath);
    // Never null: a path without an entry gets a new empty one.
    MMRelativeData* getRelativeData(const char* configFilePath);

    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = "");

    bool isAutoLoadSpriteFile() const { return m_autoLoadSpriteFile; }

    marmot::MMDictionary* getArmatureDatas() const { return m_armatureDatas; }
    marmot::MMDictionary* getAnimationDatas() const { return m_animationDatas; }
    marmot::MMDictionary* getTextureDatas() const { return m_textureDatas; }

private:
    MMArmatureDataManager();

    marmot::MMDictionary* m_armatureDatas;
    marmot::MMDictionary* m_animationDatas;
    marmot::MMDictionary* m_textureDatas;
    bool m_autoLoadSpriteFile;
    std::map<std::string, MMRelativeData> m_relativeDatas;
};

}  // namespace extension
}  // namespace marmot
