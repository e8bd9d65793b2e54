/*
 * Stores bones by name in a dictionary that init makes, not the constructor. Until then adding
 * does nothing and a lookup gives null.
 */
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"

#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "marmot/cocoa/MMDictionary.h"

namespace marmot {
namespace extension {

MMArmatureData* MMArmatureData::create()
{
    MMArmatureData* data = new MMArmatureData();
    if (data->init()) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

// The starting version lies below the 0.3 at which the display factory begins to place skins by
// their own record.
MMArmatureData::MMArmatureData() : boneDataDic(nullptr), dataVersion(0.1f) {}

MMArmatureData::~MMArmatureData() { MM_SAFE_RELEASE(boneDataDic); }

bool MMArmatureData::init()
{
    // A second init drops the bones stored so far.
    MM_SAFE_RELEASE(boneDataDic);
    boneDataDic = new MMDictionary();
    return true;
}

void MMArmatureData::addBoneData(MMBoneData* boneData)
{
    if (boneDataDic && boneData) boneDataDic->setObject(boneData, boneData->name);
}

MMBoneData* MMArmatureData::getBoneData(const char* boneName)
{
    if (!boneDataDic || !boneName) return nullptr;
    return static_cast<MMBoneData*>(boneDataDic->objectForKey(std::string(boneName)));
}

}  // namespace extension
}  // namespace marmot
