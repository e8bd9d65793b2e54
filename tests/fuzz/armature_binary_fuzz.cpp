// libFuzzer target for the binary armature reader (and the container loader under it).
// With MARMOT_FUZZ_SEED_DIR set (scripts/fuzz.sh sets it), the first run writes seeds
// there when the folder is empty: the test armature at every export version the
// readers tell apart, with colours and easing parameters, plain and packed, and the
// JSON seeds of the text reader's corpus in the binary form.
// Run: scripts/fuzz.sh armature_binary -max_total_time=30 -close_fd_mask=1

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
// The fixture writer (JSON tree -> container), compiled into the target for its seeds.
#include "tests/support/ArmatureFixtures.cpp"

namespace {

void writeSeeds(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error)) return;
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    for (float version : {0.2f, 0.5f, 1.0f, 1.1f, 2.0f}) {
        marmot::test::HeroExportOptions options;
        options.version = version;
        options.withColor = true;
        options.withEasingParams = true;
        options.spriteSheets = {"hero0.plist", "sub/hero1.plist"};
        char label[32];
        std::snprintf(label, sizeof label, "hero-%.1f", version);
        write(std::string(label) + ".csb", marmot::test::heroArmatureBinary(options));
        write(std::string(label) + "-packed.csb", marmot::test::heroArmatureBinary(options, true));
    }
    // The text reader's JSON seeds (after their first byte, that target's choice of
    // form), written as binary files.
    for (const auto& entry : std::filesystem::directory_iterator("tests/fuzz/corpus/armature_text", error)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            write("text-" + entry.path().stem().string() + ".csb",
                  marmot::test::encodeMarmotBinary(marmot::test::marmotValueFromJson(text.str().substr(1))));
        } catch (const std::exception&) {
            // A seed past what the fixture writer reads (a number no double holds) stays text only.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("MARMOT_FUZZ_SEED_DIR")) writeSeeds(folder);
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
