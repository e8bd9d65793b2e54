// libFuzzer target for the binary armature reader (and the container loader under it).
// On start it writes a valid file of the test armature into an empty corpus folder,
// so mutations begin from a well-formed tree.
// Run: scripts/fuzz.sh armature_binary -max_total_time=30 -close_fd_mask=1

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
// The fixture writer (JSON tree -> container), compiled into the target for its seed.
#include "tests/support/ArmatureFixtures.cpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (arg[0] == '-') continue;
        std::error_code error;
        if (!std::filesystem::is_directory(arg, error) || !std::filesystem::is_empty(arg, error)) continue;
        marmot::test::HeroExportOptions options;
        options.version = 1.1f;
        options.withColor = true;
        options.withEasingParams = true;
        std::ofstream(std::string(arg) + "/seed-hero.csb", std::ios::binary) << marmot::test::heroArmatureBinary(options);
        options.version = 0.2f;
        std::ofstream(std::string(arg) + "/seed-hero-0.2.csb", std::ios::binary)
            << marmot::test::heroArmatureBinary(options);
        std::ofstream(std::string(arg) + "/seed-hero-packed.csb", std::ios::binary)
            << marmot::test::heroArmatureBinary(options, true);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader clears "null" texts in place, so it gets a writable copy.
    std::vector<char> bytes(data, data + size);
    {
        marmot::extension::_DataInfo info;
        info.filename = "fuzz/input.csb";
        info.baseFilePath = "fuzz/";
        marmot::extension::MMDataReaderHelper::addDataFromBinaryCache(bytes.empty() ? nullptr : bytes.data(),
                                                                      bytes.size(), &info);
    }
    marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo("fuzz/input.csb");
    marmot::MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
