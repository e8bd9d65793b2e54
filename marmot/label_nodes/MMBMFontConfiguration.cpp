#include "marmot/label_nodes/MMBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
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

enum class Scan { Absent, OutOfRange, Read };

// The leading integer of a key's value (as "%d" reads it: blanks and a sign
// first, anything after the digits ignored), within [low, high].
Scan scanInteger(const std::string& line, const char* key, long long low, long long high, long long* out)
{
    std::string v;
    if (!valueOf(line, key, &v)) return Scan::Absent;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (end == v.c_str()) return Scan::Absent;
    if (errno == ERANGE || n < low || n > high) return Scan::OutOfRange;
    *out = n;
    return Scan::Read;
}

// The leading number of a key's value (as "%f" reads it), finite and within [low, high].
Scan scanNumber(const std::string& line, const char* key, float low, float high, float* out)
{
    std::string v;
    if (!valueOf(line, key, &v)) return Scan::Absent;
    char* end = nullptr;
    const float n = std::strtof(v.c_str(), &end);
    if (end == v.c_str()) return Scan::Absent;
    if (!std::isfinite(n) || n < low || n > high) return Scan::OutOfRange;
    *out = n;
    return Scan::Read;
}

// Keeps the first outcome that is not a read: a line is refused for its first
// missing or out-of-range value.
void note(Scan& outcome, Scan next)
{
    if (outcome == Scan::Read) outcome = next;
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
    // Not used by the layout, but read within the metrics' bounds all the same:
    // four integers separated by commas.
    long long n[4];
    const char* p = v.c_str();
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *p++ != ',') return;
        errno = 0;
        char* end = nullptr;
        n[i] = std::strtoll(p, &end, 10);
        if (end == p) return;
        if (errno == ERANGE || n[i] < -kMaxMetric || n[i] > kMaxMetric) {
            MMLog("MMBMFontConfiguration: padding %s out of range ignored", v.c_str());
            return;
        }
        p = end;
    }
    m_tPadding.left = static_cast<int>(n[3]);
    m_tPadding.top = static_cast<int>(n[0]);
    m_tPadding.right = static_cast<int>(n[1]);
    m_tPadding.bottom = static_cast<int>(n[2]);
}

void MMBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    long long height = 0;
    const Scan read = scanInteger(line, "lineHeight=", 0, kMaxMetric, &height);
    if (read == Scan::Read) m_nCommonHeight = static_cast<int>(height);
    if (read == Scan::OutOfRange) MMLog("MMBMFontConfiguration: line height out of range ignored");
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
    long long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    float x = 0, y = 0, w = 0, h = 0;
    const float extent = static_cast<float>(kMaxMetric);
    Scan read = scanInteger(line, "id=", 0, 0xFFFFFFFFll, &id);
    note(read, scanNumber(line, "x=", 0, extent, &x));
    note(read, scanNumber(line, "y=", 0, extent, &y));
    note(read, scanNumber(line, "width=", 0, extent, &w));
    note(read, scanNumber(line, "height=", 0, extent, &h));
    note(read, scanInteger(line, "xoffset=", -kMaxMetric, kMaxMetric, &xOffset));
    note(read, scanInteger(line, "yoffset=", -kMaxMetric, kMaxMetric, &yOffset));
    note(read, scanInteger(line, "xadvance=", -kMaxMetric, kMaxMetric, &xAdvance));
    // A line missing one of its keys cannot be placed, nor one whose box or
    // metrics lie past any page: it is dropped.
    if (read != Scan::Read) {
        MMLog(read == Scan::Absent ? "MMBMFontConfiguration: char line without all of its keys dropped"
                                   : "MMBMFontConfiguration: char line with a value out of range dropped");
        return;
    }
    def.charID = static_cast<unsigned int>(id);
    def.rect = MMRectMake(x, y, w, h);
    def.xOffset = static_cast<short>(xOffset);
    def.yOffset = static_cast<short>(yOffset);
    def.xAdvance = static_cast<short>(xAdvance);
    m_pFontDefDictionary[def.charID] = def;
    m_pCharacterSet->insert(def.charID);
}

void MMBMFontConfiguration::parseKerningEntry(const std::string& line)
{
    // The pair's key holds each character in 16 bits, as the label looks it up:
    // a wider one would stand for another pair.
    long long first = 0, second = 0, amount = 0;
    Scan read = scanInteger(line, "first=", 0, 0xFFFF, &first);
    note(read, scanInteger(line, "second=", 0, 0xFFFF, &second));
    note(read, scanInteger(line, "amount=", -kMaxMetric, kMaxMetric, &amount));
    if (read != Scan::Read) {
        MMLog(read == Scan::Absent ? "MMBMFontConfiguration: kerning line without all of its keys dropped"
                                   : "MMBMFontConfiguration: kerning line with a value out of range dropped");
        return;
    }
    unsigned int key = (static_cast<unsigned int>(first) << 16) | static_cast<unsigned int>(second);
    m_pKerningDictionary[key] = static_cast<int>(amount);
}

} // namespace marmot
