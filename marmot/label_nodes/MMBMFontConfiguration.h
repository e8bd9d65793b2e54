#pragma once
// A parsed bitmap font (FNT text file): where each character's image lies in
// the font's texture page, its offsets and advance, and the kerning pairs.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

struct _BMFontDef {
    unsigned int charID = 0;
    MMRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

struct _BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class MMBMFontConfiguration : public MMObject {
public:
    // The bound of every metric the reader takes (line height, glyph box,
    // offsets, advance, kerning amount), in pixels: past any texture page, and
    // small enough that no sum of a label's layout leaves its range. A line
    // with a value outside it is dropped (a line height: ignored), logged.
    static constexpr int kMaxMetric = 16384;

    MMBMFontConfiguration();
    ~MMBMFontConfiguration() override;

    // Autoreleased; null (with a log line) when the file cannot be read.
    static MMBMFontConfiguration* create(const char* FNTfile);
    bool initWithFNTfile(const char* FNTfile);
    // Parses FNT text; fntFile is what the page file name is relative to.
    // False (with a log line) when the page names a path that is absolute or
    // leaves the resource tree.
    bool initWithText(const std::string& text, const char* fntFile);

    const std::string& getAtlasName() const { return m_sAtlasName; }
    void setAtlasName(const std::string& atlasName) { m_sAtlasName = atlasName; }
    const std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }
    // Null when the character has no definition.
    const _BMFontDef* definitionFor(unsigned int charID) const;
    int kerningAmount(unsigned int key) const;

    std::map<unsigned int, _BMFontDef> m_pFontDefDictionary;
    int m_nCommonHeight;
    _BMFontPadding m_tPadding;
    std::string m_sAtlasName;
    std::map<unsigned int, int> m_pKerningDictionary;
    std::set<unsigned int>* m_pCharacterSet;

private:
    bool parseConfigFile(const char* controlFile);
    void parseCharacterDefinition(const std::string& line);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    // False when the page names a file outside the resource tree.
    bool parseImageFileName(const std::string& line, const char* fntFile);
    void parseKerningEntry(const std::string& line);
};

} // namespace marmot
