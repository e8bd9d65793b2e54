// Feeds arbitrary bytes to the migration of the legacy settings file
// ("UserDefault.xml" in the caches folder) into the settings store. The first
// byte picks how each key the file names (and one it does not) is met: read
// as a truth value, a whole number or a text, or written. Whatever the file
// held, a value once read or written reads the same again, also after a
// restart: nothing migrated is lost or changed on the way.

#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"

using marmot::MMUserDefault;
using marmot::MMUserDefaultStore;

namespace {

enum Way { kBool, kInteger, kText, kWrite };

// What a key read or written the given way gives, as text.
std::string meet(const std::string& key, Way way)
{
    MMUserDefault* defaults = MMUserDefault::sharedUserDefault();
    switch (way) {
    case kBool: return defaults->getBoolForKey(key.c_str()) ? "true" : "false";
    case kInteger: return std::to_string(defaults->getIntegerForKey(key.c_str()));
    case kText: return defaults->getStringForKey(key.c_str());
    case kWrite: defaults->setStringForKey(key.c_str(), "written " + key); return "written " + key;
    }
    return std::string();
}

std::string readBack(const std::string& key, Way way)
{
    return meet(key, way == kWrite ? kText : way);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const bool tree = (marmot::fuzz::scratchTree(), true);
    (void)tree;
    const uint8_t ways = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    MMUserDefault::purgeSharedUserDefault();
    std::remove(MMUserDefaultStore::shared().filePath().c_str());
    MMUserDefaultStore::reset();
    std::ofstream(MMUserDefault::getXMLFilePath(), std::ios::binary | std::ios::trunc) << text;

    // The keys as the reader sees them: the root's child elements, each once.
    std::vector<std::string> keys;
    {
        tinyxml2::XMLDocument doc;
        doc.Parse(text.data(), text.size());
        const tinyxml2::XMLElement* root = doc.RootElement();
        for (const tinyxml2::XMLElement* e = root ? root->FirstChildElement() : nullptr; e && keys.size() < 32;
             e = e->NextSiblingElement()) {
            if (std::find(keys.begin(), keys.end(), e->Name()) == keys.end()) keys.push_back(e->Name());
        }
    }
    keys.push_back("notInTheFile");

    // Each key is met one way, picked by two bits of the first byte.
    auto wayOf = [ways](size_t i) { return static_cast<Way>((ways >> (2 * (i % 4))) & 3); };
    std::vector<std::string> first;
    for (size_t i = 0; i < keys.size(); ++i) first.push_back(meet(keys[i], wayOf(i)));
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (readBack(keys[i], wayOf(i)) != first[i]) std::abort();
        }
        // A restart: what is pending is written, and read from the file again.
        MMUserDefault::purgeSharedUserDefault();
    }
    return 0;
}
