// Feeds arbitrary bytes to the readers of the name map (a table of logical
// and stored file names) and the XOR list (base64 of a JSON object of file
// names and values); the first byte picks which. The names they accept are
// then looked up and the file "a.png" read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/main/FilePathManager.h"
#include "FuzzSupport.h"
#include "marmot/platform/MMFileUtils.h"

using namespace marmot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tree = (fuzz::writeResource("a.png", std::string(64, 'a')), true);
    (void)tree;
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    FilePathManager* paths = FilePathManager::getInstance();
    if (data[0] & 1) {
        fuzz::writeResource("xor.txt", text);
        paths->initXor("xor.txt", nullptr);
    } else {
        fuzz::writeResource("names.csv", text);
        paths->initWithCSV("names.csv", nullptr);
    }
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    files->purgeCachedEntries();
    for (const char* name : {"a.png", "b.png", "names.csv"}) {
        unsigned long read = 0;
        delete[] files->getFileData(files->fullPathForFilename(name).c_str(), "rb", &read);
    }
    MMFileUtils::clearReplaceFile();
    MMFileUtils::clearXorFile();
    MMPoolManager::sharedPoolManager()->pop();
    return 0;
}
