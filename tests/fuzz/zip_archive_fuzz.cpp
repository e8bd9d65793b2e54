// Feeds arbitrary bytes to the file utilities' reader of files inside a zip
// archive (MMFileUtils::getFileDataFromZip) as an archive of the bundle, and
// asks it for every entry the bytes name in a local file header ("PK\3\4",
// the name after the 30-byte header), and for one they do not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "marmot/platform/MMFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = marmot::fuzz::writeResource("archive.zip", bytes);

    std::vector<std::string> names{"missing.txt"};
    for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos && names.size() < 16;
         at = bytes.find("PK\x03\x04", at + 4)) {
        if (at + 30 > size) break;
        const size_t length = data[at + 26] | (data[at + 27] << 8);
        if (at + 30 + length > size) break;
        names.push_back(bytes.substr(at + 30, length));
    }
    for (const std::string& name : names) {
        unsigned long read = 0;
        unsigned char* file =
            marmot::MMFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), name.c_str(), &read);
        // The reader ends what it hands out with a zero byte past its size.
        if (file && file[read] != 0) std::abort();
        delete[] file;
    }
    return 0;
}
