/*
 * Keeps small sets of text pairs in files, one file per store. An object holds just the file name:
 * each get reads the whole file again, and each set reads it, changes one entry and writes
 * everything to a temporary file that then replaces the old one. Two objects with the same name
 * therefore see each other's finished writes. The device identifiers are ordinary entries in such
 * a store, made on first request.
 */
#include "Classes/main/PlatformStore.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "Classes/framework/ResourceData.h"
#include "marmot/platform/MMCommon.h"

namespace {

const char* const kDeviceIdsFile = ".device-ids";

// A line break inside a key or value would split its entry into two lines when load reads it back.
bool storable(const std::string& text)
{
    return text.find('\n') == std::string::npos && text.find('\r') == std::string::npos;
}

// Returns the stored id for the key, or makes and stores one. An entry with an empty value counts
// as missing and is replaced.
std::string identifier(const char* key)
{
    PlatformStore store(kDeviceIdsFile);
    std::string id = store.get(key);
    if (id.empty()) {
        id = PlatformStore::newUuid();
        store.set(key, id);
    }
    return id;
}

} // namespace

PlatformStore::PlatformStore(std::string fileName) : m_fileName(std::move(fileName)) {}

PlatformStore PlatformStore::keychain()
{
    return PlatformStore(".keychain");
}

PlatformStore PlatformStore::pasteboard(const std::string& name)
{
    return PlatformStore(".pasteboard-" + name);
}

PlatformStore PlatformStore::systemDefaults()
{
    return PlatformStore(".system-defaults");
}

std::string PlatformStore::path() const
{
    return ResourceData::writablePath() + m_fileName;
}

bool PlatformStore::exists() const
{
    struct stat st;
    return ::stat(path().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::map<std::string, std::string> PlatformStore::load() const
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path(), std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        // Cuts at the first '=', so "a=b=c" becomes key "a" with value "b=c". That is why set
        // refuses '=' in a key but allows it in a value.
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            // A line skipped here is also gone from the file after the next set, which writes back
            // only what load returned.
            continue;
        }
        entries[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return entries;
}

std::string PlatformStore::get(const std::string& key) const
{
    std::map<std::string, std::string> entries = load();
    auto it = entries.find(key);
    // An absent key and a stored empty value look the same to the caller.
    return it == entries.end() ? std::string() : it->second;
}

bool PlatformStore::set(const std::string& key, const std::string& value)
{
    if (key.empty() || key.find('=') != std::string::npos || !storable(key) || !storable(value)) {
        marmot::MMLog("PlatformStore: refused to store key \"%s\"", key.c_str());
        return false;
    }
    std::map<std::string, std::string> entries = load();
    entries[key] = value;
    const std::string target = path();
    const std::string temp = target + ".tmp";
    {
        // The inner block closes the stream before the rename, and a failed write returns early,
        // leaving the old file in place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            marmot::MMLog("PlatformStore: cannot write %s", temp.c_str());
            return false;
        }
        for (const auto& entry : entries) {
            out << entry.first << '=' << entry.second << '\n';
        }
        if (!out.flush()) {
            return false;
        }
    }
    ::chmod(temp.c_str(), 0600);
    return std::rename(temp.c_str(), target.c_str()) == 0;
}

void PlatformStore::remove()
{
    std::remove(path().c_str());
}

std::string PlatformStore::advertisingIdentifier()
{
    return identifier("advertisingIdentifier");
}

std::string PlatformStore::vendorIdentifier()
{
    return identifier("identifierForVendor");
}

std::string PlatformStore::newUuid()
{
    std::random_device device;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t r = device();
        bytes[i] = static_cast<unsigned char>(r);
        bytes[i + 1] = static_cast<unsigned char>(r >> 8);
        bytes[i + 2] = static_cast<unsigned char>(r >> 16);
        bytes[i + 3] = static_cast<unsigned char>(r >> 24);
    }
    // Puts the version, 4, in the upper half of byte 6: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    // Sets the top two bits to the variant 10, so this byte's first digit is 8, 9, A or B: 0xFF
    // becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof(text),
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(text, 36);
}
