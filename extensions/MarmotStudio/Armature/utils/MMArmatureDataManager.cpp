/*
 * Stores armature, animation and texture data in three dictionaries keyed by id, and records for
 * each config file which ids and plists came with it. The add methods write to both the record and
 * the dictionary or sprite frame helper, and removeArmatureFileInfo walks the record to undo them.
 * The ids are not separated by file, so a later add under the same id replaces the earlier object.
 */
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"

#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "extensions/MarmotStudio/Armature/utils/MMSpriteFrameCacheHelper.h"
#include "marmot/cocoa/MMDictionary.h"

namespace marmot {
namespace extension {

namespace {
MMArmatureDataManager* s_sharedArmatureDataManager = nullptr;

// Constructing a std::string from null is undefined, so null becomes an empty key, and calls
// without a config path share one record.
std::string safeString(const char* text) { return text ? std::string(text) : std::string(); }
}  // namespace

// Creates the manager on first use. If init fails, the shared pointer stays null and the next call
// tries again.
MMArmatureDataManager* MMArmatureDataManager::sharedArmatureDataManager()
{
    if (!s_sharedArmatureDataManager) {
        MMArmatureDataManager* manager = new MMArmatureDataManager();
        if (!manager->init()) {
            delete manager;
            return nullptr;
        }
        s_sharedArmatureDataManager = manager;
    }
    return s_sharedArmatureDataManager;
}

void MMArmatureDataManager::purge()
{
    MMArmatureDataManager* manager = s_sharedArmatureDataManager;
    // Cleared before the release, so the shared pointer never refers to a manager that is being
    // destroyed. The next shared call builds a new, empty one.
    s_sharedArmatureDataManager = nullptr;
    MM_SAFE_RELEASE(manager);
}

MMArmatureDataManager::MMArmatureDataManager()
    : m_armatureDatas(nullptr), m_animationDatas(nullptr), m_textureDatas(nullptr), m_autoLoadSpriteFile(false)
{
}

MMArmatureDataManager::~MMArmatureDataManager()
{
    if (m_animationDatas) m_animationDatas->removeAllObjects();
    if (m_armatureDatas) m_armatureDatas->removeAllObjects();
    if (m_textureDatas) m_textureDatas->removeAllObjects();
    MM_SAFE_RELEASE_NULL(m_animationDatas);
    MM_SAFE_RELEASE_NULL(m_armatureDatas);
    MM_SAFE_RELEASE_NULL(m_textureDatas);
    m_relativeDatas.clear();
}

bool MMArmatureDataManager::init()
{
    m_armatureDatas = MMDictionary::create();
    // create returns an autoreleased dictionary, so this retain is what keeps it alive; the
    // destructor gives it back.
    m_armatureDatas->retain();
    m_animationDatas = MMDictionary::create();
    m_animationDatas->retain();
    m_textureDatas = MMDictionary::create();
    m_textureDatas->retain();
    return true;
}

void MMArmatureDataManager::addArmatureFileInfo(const char* configFilePath)
{
    if (!configFilePath) return;
    // The record and the flag are both set before the reader starts on the file.
    addRelativeData(configFilePath);
    m_autoLoadSpriteFile = true;
    MMDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

// Undoes a config file by its record: with two armatures and one plist listed, two dictionary
// entries and one plist's frames are removed. A path that was never added gets an empty record, so
// the loops do nothing and the erase drops it again.
void MMArmatureDataManager::removeArmatureFileInfo(const char* configFilePath)
{
    if (!configFilePath) return;
    // A copy: the entry is erased below.
    const MMRelativeData data = *getRelativeData(configFilePath);
    for (const std::string& name : data.armatures) removeArmatureData(name.c_str());
    for (const std::string& name : data.animations) removeAnimationData(name.c_str());
    for (const std::string& name : data.textures) removeTextureData(name.c_str());
    for (const std::string& plist : data.plistFiles) {
        MMSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()->removeSpriteFrameFromFile(plist.c_str());
    }
    m_relativeDatas.erase(configFilePath);
    MMDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

// The arguments are checked before the record is touched, so a rejected call leaves no trace in
// either place. Adding an id twice for one file lists it twice, while the dictionary keeps only
// the last object.
void MMArmatureDataManager::addArmatureData(const char* id, MMArmatureData* armatureData, const char* configFilePath)
{
    if (!m_armatureDatas || !id || !armatureData) return;
    getRelativeData(configFilePath)->armatures.push_back(id);
    m_armatureDatas->setObject(armatureData, std::string(id));
}

// Returns null for an unknown id. The dictionary keeps its reference, so a caller that holds on to
// the object past its removal must retain it.
MMArmatureData* MMArmatureDataManager::getArmatureData(const char* id)
{
    if (!m_armatureDatas || !id) return nullptr;
    return static_cast<MMArmatureData*>(m_armatureDatas->objectForKey(std::string(id)));
}

void MMArmatureDataManager::removeArmatureData(const char* id)
{
    // Only the dictionary entry goes. The id stays listed in its file's record until that file is
    // removed.
    if (m_armatureDatas && id) m_armatureDatas->removeObjectForKey(std::string(id));
}

void MMArmatureDataManager::addAnimationData(const char* id, MMAnimationData* animationData,
                                             const char* configFilePath)
{
    if (!m_animationDatas || !id || !animationData) return;
    // Recorded under the config file so that removeArmatureFileInfo can find this animation again.
    getRelativeData(configFilePath)->animations.push_back(id);
    m_animationDatas->setObject(animationData, std::string(id));
}

MMAnimationData* MMArmatureDataManager::getAnimationData(const char* id)
{
    if (!m_animationDatas || !id) return nullptr;
    return static_cast<MMAnimationData*>(m_animationDatas->objectForKey(std::string(id)));
}

void MMArmatureDataManager::removeAnimationData(const char* id)
{
    if (m_animationDatas && id) m_animationDatas->removeObjectForKey(std::string(id));
}

void MMArmatureDataManager::addTextureData(const char* id, MMTextureData* textureData, const char* configFilePath)
{
    if (!m_textureDatas || !id || !textureData) return;
    // getRelativeData creates the record if needed, so textures can be added for a path that never
    // went through addRelativeData.
    getRelativeData(configFilePath)->textures.push_back(id);
    m_textureDatas->setObject(textureData, std::string(id));
}

MMTextureData* MMArmatureDataManager::getTextureData(const char* id)
{
    if (!m_textureDatas || !id) return nullptr;
    return static_cast<MMTextureData*>(m_textureDatas->objectForKey(std::string(id)));
}

void MMArmatureDataManager::removeTextureData(const char* id)
{
    if (m_textureDatas && id) m_textureDatas->removeObjectForKey(std::string(id));
}

void MMArmatureDataManager::addRelativeData(const char* configFilePath)
{
    // emplace leaves an existing entry alone, so adding the same file again does not lose the ids
    // already recorded for it.
    m_relativeDatas.emplace(safeString(configFilePath), MMRelativeData());
}

// Never returns null, because operator[] inserts an empty record for an unknown path. The pointer
// leads into the map and is valid only until that entry is erased, which is why removal works on a
// copy.
MMRelativeData* MMArmatureDataManager::getRelativeData(const char* configFilePath)
{
    return &m_relativeDatas[safeString(configFilePath)];
}

void MMArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath)
{
    if (!plistPath || !imagePath) return;
    // Only the plist path is recorded, since removal needs no image path.
    getRelativeData(configFilePath)->plistFiles.push_back(plistPath);
    MMSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()->addSpriteFrameFromFile(plistPath, imagePath);
}

}  // namespace extension
}  // namespace marmot
