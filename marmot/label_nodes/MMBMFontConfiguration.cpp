#include "marmot/label_nodes/MMBMFontConfiguration.h"

#include <cstdio>
#include <cstring>

#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace marmot {

namespace {

// The value of `key` in a line: from after the key to the next space (or the
// end of the line, without a trailing carriage return). False when the key is
// absent or has no value.
bool valueOf(const std::string& line, const char* key, std::string* out)
{
    std::string::size_type at = line.find(key);
    if (at == std::string::npos) return false;
    at += std::strlen(key);
    std::string::size_type end = line.find(' ', at);
    std::string v = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n')) v.pop_back();
    if (v.empty()) return false;
    *out = v;
    return true;
}

template <typename T>
bool scanValue(const std::string& line, const char* key, const char* format, T* out)
{
    std::string v;
    if (!valueOf(line, key, &v)) return false;
    return std::sscanf(v.c_str(), format, out) == 1;
}

} // namespace

MMBMFontConfiguration::MMBMFontConfiguration() : m_nCommonHeight(0), m_pCharacterSet(nullptr) {}

MMBMFontConfiguration::~MMBMFontConfiguration()
{
    m_pFontDefDictionary.clear();
    m_pKerningDictionary.clear();
    delete m_pCharacterSet;
    m_pCharacterSet = nullptr;
}

MMBMFontConfiguration* MMBMFontConfiguration::create(const char* FNTfile)
{
    MMBMFontConfiguration* config = new MMBMFontConfiguration();
    if (config->initWithFNTfile(FNTfile)) {
        config->autorelease();
        return config;
    }
    delete config;
    return nullptr;
}

bool MMBMFontConfiguration::initWithFNTfile(const char* FNTfile)
{
    m_pKerningDictionary.clear();
    m_pFontDefDictionary.clear();
    return parseConfigFile(FNTfile);
}

const _BMFontDef* MMBMFontConfiguration::definitionFor(unsigned int charID) const
{
    auto it = m_pFontDefDictionary.find(charID);
    return it == m_pFontDefDictionary.end() ? nullptr : &it->second;
}

int MMBMFontConfiguration::kerningAmount(unsigned int key) const
{
    auto it = m_pKerningDictionary.find(key);
    return it == m_pKerningDictionary.end() ? 0 : it->second;
}

bool MMBMFontConfiguration::parseConfigFile(const char* controlFile)
{
    if (!controlFile || !*controlFile) return false;
    std::string fullpath = MMFileUtils::sharedFileUtils()->fullPathForFilename(controlFile, true);
    MMString* contents = MMString::createWithContentsOfFile(fullpath.c_str());
    if (!contents) {
        MMLog("MMBMFontConfiguration: Error parsing FNTfile %s", controlFile);
        return false;
    }
    return initWithText(contents->getString(), controlFile);
}

bool MMBMFontConfiguration::initWithText(const std::string& text, const char* fntFile)
{
    delete m_pCharacterSet;
    m_pCharacterSet = new std::set<unsigned int>();

    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? text.size() : nl + 1;

        if (line.compare(0, 9, "info face") == 0) {
            parseInfoArguments(line);
        } else if (line.compare(0, 17, "common lineHeight") == 0) {
            parseCommonArguments(line);
        } else if (line.compare(0, 7, "page id") == 0) {
            if (!parseImageFileName(line, fntFile)) return false;
        } else if (line.compare(0, 7, "chars c") == 0) {
            // The count is not needed.
        } else if (line.compare(0, 4, "char") == 0) {
            parseCharacterDefinition(line);
        } else if (line.compare(0, 13, "kerning first") == 0) {
            parseKerningEntry(line);
        }
    }
    return true;
}

void MMBMFontConfiguration::parseInfoArguments(const std::string& line)
{
    std::string v;
    if (!valueOf(line, "padding=", &v)) return;
    int first = 0, second = 0, third = 0, fourth = 0;
    if (std::sscanf(v.c_str(), "%d,%d,%d,%d", &first, &second, &third, &fourth) != 4) return;
    m_tPadding.left = fourth;
    m_tPadding.top = first;
    m_tPadding.right = second;
    m_tPadding.bottom = third;
}

void MMBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    int height = 0;
    if (scanValue(line, "lineHeight=", "%d", &height)) m_nCommonHeight = height;
}

bool MMBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile)
{
    std::string file;
    std::string::size_type q1 = line.find('"');
    if (q1 != std::string::npos) {
        std::string::size_type q2 = line.find('"', q1 + 1);
        if (q2 == std::string::npos) return true;
        file = line.substr(q1 + 1, q2 - q1 - 1);
    } else {
        // Some font tools write the name without quotes: it runs to the next blank.
        std::string::size_type at = line.find("file=");
        if (at == std::string::npos) return true;
        at += 5;
        file = line.substr(at, line.find_first_of(" \t\r\n", at) - at);
    }

    MMFileUtils* fu = MMFileUtils::sharedFileUtils();
    std::string page;
    if (!fu->resolveNameBesideFile(file, fntFile ? fntFile : "", "MMBMFontConfiguration", "page", page)) return false;
    m_sAtlasName = fu->fullPathFromRelativeFile(file.c_str(), fntFile);
    return true;
}

void MMBMFontConfiguration::parseCharacterDefinition(const std::string& line)
{
    _BMFontDef def;
    float x = 0, y = 0, w = 0, h = 0;
    // A line missing one of its keys cannot be placed: it is dropped.
    if (!scanValue(line, "id=", "%u", &def.charID) || !scanValue(line, "x=", "%f", &x) ||
        !scanValue(line, "y=", "%f", &y) || !scanValue(line, "width=", "%f", &w) ||
        !scanValue(line, "height=", "%f", &h) || !scanValue(line, "xoffset=", "%hd", &def.xOffset) ||
        !scanValue(line, "yoffset=", "%hd", &def.yOffset) || !scanValue(line, "xadvance=", "%hd", &def.xAdvance)) {
        MMLog("MMBMFontConfiguration: char line without all of its keys dropped");
        return;
    }
    def.rect = MMRectMake(x, y, w, h);
    m_pFontDefDictionary[def.charID] = def;
    m_pCharacterSet->insert(def.charID);
}

void MMBMFontConfiguration::parseKerningEntry(const std::string& line)
{
    int first = 0, second = 0, amount = 0;
    if (!scanValue(line, "first=", "%d", &first) || !scanValue(line, "second=", "%d", &second) ||
        !scanValue(line, "amount=", "%d", &amount)) {
        MMLog("MMBMFontConfiguration: kerning line without all of its keys dropped");
        return;
    }
    unsigned int key = (static_cast<unsigned int>(first) << 16) | (static_cast<unsigned int>(second) & 0xffff);
    m_pKerningDictionary[key] = amount;
}

} // namespace marmot
