// Feeds arbitrary bytes to the platform's small key-value stores (the
// keychain, a named pasteboard, the system's defaults: "key=value" lines in
// the writable folder) as the keychain's file, and reads them as the client
// does: every key the file names, and the device's identifier, which the
// client looks up in the three stores and writes back to all of them. Then a
// value stored under one key reads back as stored, with every other key as
// it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Classes/framework/ResourceData.h"
#include "Classes/main/PlatformStore.h"
#include "Classes/main/StoreUtils.h"
#include "FuzzSupport.h"

namespace {

// The keys of "key=value" lines as the store reads them, at most 64.
std::vector<std::string> keysOf(const std::string& text)
{
    std::vector<std::string> keys;
    size_t from = 0;
    while (from < text.size() && keys.size() < 64) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const size_t eq = text.find('=', from);
        if (eq != std::string::npos && eq > from && eq < end) keys.push_back(text.substr(from, eq - from));
        from = end + 1;
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tree = (marmot::fuzz::scratchTree(), true);
    (void)tree;
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlatformStore keychain = PlatformStore::keychain();
    std::ofstream(ResourceData::writablePath() + ".keychain", std::ios::binary | std::ios::trunc) << text;
    PlatformStore::systemDefaults().remove();
    PlatformStore::pasteboard("com.udidservice.draumo").remove();

    const std::vector<std::string> keys = keysOf(text);
    std::map<std::string, std::string> before;
    for (const std::string& key : keys) before[key] = keychain.get(key);
    StoreUtils::shareUtils()->getPhoneId();

    // Stored under the last key: the first key's value.
    if (!keys.empty()) {
        const std::string key = keys.back();
        const std::string value = before[keys.front()];
        const bool stored = keychain.set(key, value);
        if (stored && keychain.get(key) != value) std::abort();
        for (const std::string& other : keys) {
            // getPhoneId wrote its own key; the rest stay as they were.
            if (other == key || other == "com.udidservice.draumo/com.udidkey.draumo") continue;
            if (keychain.get(other) != before[other]) std::abort();
        }
    }
    return 0;
}
