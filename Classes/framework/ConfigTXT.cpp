/*
 * Serves settings by key from two text files, loaded once on the first lookup into a map shared by
 * the whole process. GetProfileString is the single way in: the typed readers convert its text. A
 * non-empty result of _getConfig wins over the map, and game.over.cfg wins over game.cfg because
 * it is loaded later.
 */
#include "Classes/framework/ConfigTXT.h"

#include <cstdlib>
#include <map>

#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/ResourceData.h"
#include "marmot/support/mmUtils.h"

namespace {

std::map<std::string, std::string> __config_map__;
bool __config_inited__ = false;

const char* const kWhiteSpace = " \t\r\v\f";

std::string trim(const std::string& text)
{
    size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) {
        return std::string();
    }
    size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

} // namespace

void ConfigTXT::resetForTests()
{
    __config_map__.clear();
    __config_inited__ = false;
}

// Splits at the first character of the separator. Empty pieces in the middle are kept but a
// trailing one is dropped: "a,,b," gives "a", "" and "b".
void ConfigTXT::GetSplit(const std::string& text, const std::string& separator, std::vector<std::string>& out)
{
    out.clear();
    if (separator.empty()) {
        return;
    }
    const char sep = separator[0];
    std::string piece;
    for (char c : text) {
        if (c == sep) {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) {
        out.push_back(piece);
    }
}

void ConfigTXT::loadCfgFile(const std::string& name)
{
    std::string data;
    if (!ResourceData::read(name, "r", data) || data.empty()) {
        return;
    }
    std::vector<std::string> lines;
    GetSplit(data, "\n", lines);
    for (const std::string& raw : lines) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        size_t eq = line.find('=');
        // Skips lines without '=' and keys shorter than two characters: "a=1" is ignored, "ab=1"
        // is kept.
        if (eq == std::string::npos || eq < 2) {
            continue;
        }
        // Plain assignment lets a later line or file replace an earlier value. Spaces next to '='
        // are not trimmed and become part of the key or value.
        __config_map__[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

std::string ConfigTXT::GetProfileString(std::string key)
{
    if (!__config_inited__) {
        loadCfgFile("game.cfg");
        loadCfgFile("game.over.cfg");
        // Set even when neither file could be read, so loading is not tried again on each lookup.
        __config_inited__ = true;
    }
    std::string overridden = _getConfig(key);
    if (!overridden.empty()) {
        return overridden;
    }
    auto it = __config_map__.find(key);
    return it == __config_map__.end() ? std::string() : it->second;
}

std::string ConfigTXT::readString(std::string key)
{
    return GetProfileString(key);
}

int ConfigTXT::readInt(std::string key)
{
    return marmot::mmTextToInt(GetProfileString(key).c_str());
}

bool ConfigTXT::readBool(std::string key)
{
    return marmot::mmTextToInt(GetProfileString(key).c_str()) > 0;
}

marmot::mmColor3B ConfigTXT::readColor(std::string key)
{
    std::string value = GetProfileString(key);
    if (value.empty()) {
        return marmot::mmColor3B{255, 255, 255};
    }
    // "10,20,30" gives one number per channel. With a single comma both searches find it, so
    // "10,20" uses 20 for green and blue; with none, "128" gives grey.
    size_t first = value.find(',');
    size_t last = value.rfind(',');
    int r, g, b;
    if (first == std::string::npos) {
        r = g = b = marmot::mmTextToInt(value.c_str());
    } else {
        r = marmot::mmTextToInt(value.substr(0, first).c_str());
        g = marmot::mmTextToInt(value.c_str() + first + 1);
        b = marmot::mmTextToInt(value.c_str() + last + 1);
    }
    // The mask keeps the low eight bits, so 300 becomes 44 and is not clamped to 255.
    return marmot::mmColor3B{static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff), static_cast<uint8_t>(b & 0xff)};
}
