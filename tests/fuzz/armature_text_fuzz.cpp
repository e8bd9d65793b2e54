// Feeds arbitrary bytes to the text armature readers: JSON exports when the
// first byte is even, XML files when it is odd. An armature the reader
// registers is built and its movements played in scripted steps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/cocoa/MMDictionary.h"

using namespace marmot;
using namespace marmot::extension;

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureGL();
    if (size < 1) return 0;
    const bool xml = data[0] & 1;
    const char* file = xml ? "fuzz/input.xml" : "fuzz/input.ExportJson";
    std::vector<char> text(data + 1, data + size);
    {
        _DataInfo info;
        info.filename = file;
        info.baseFilePath = "fuzz/";
        if (xml) {
            MMDataReaderHelper::addDataFromCache(text.data(), text.size(), &info);
        } else {
            MMDataReaderHelper::addDataFromJsonCache(text.data(), text.size(), &info);
        }
    }
    MMArmatureDataManager* manager = MMArmatureDataManager::sharedArmatureDataManager();
    // The names first: building an armature may register another (a nested
    // display without a name makes an empty one), which changes the table.
    std::vector<std::string> names;
    if (MMDictionary* armatures = manager->getArmatureDatas()) {
        MMDictElement* element = nullptr;
        MMDICT_FOREACH(armatures, element) names.push_back(element->getStrKey());
    }
    for (const std::string& name : names) {
        MMArmature* armature = MMArmature::create(name.c_str());
        if (!armature) continue;
        MMArmatureAnimation* animation = armature->getAnimation();
        const int movements = animation->getAnimationData() ? animation->getAnimationData()->getMovementCount() : 0;
        for (int i = 0; i < movements; ++i) {
            animation->playByIndex(i);
            for (int step = 0; step < 8; ++step) armature->update(0.1f);
        }
    }
    // The armatures go first, then the file's data.
    MMPoolManager::sharedPoolManager()->pop();
    manager->removeArmatureFileInfo(file);
    fuzz::endInput();
    return 0;
}
