#pragma once
// A character-atlas label: every byte of its text picks a cell of a texture
// laid out as rows of equal glyph cells, counted from a start character.

#include <string>

#include "marmot/base_nodes/MMAtlasNode.h"
#include "marmot/label_nodes/MMLabelProtocol.h"

namespace marmot {

class MMTexture2D;

class MMLabelAtlas : public MMAtlasNode, public MMLabelProtocol {
public:
    MMLabelAtlas();
    ~MMLabelAtlas() override;

    // Null when the image cannot be loaded or the cells do not fit it.
    static MMLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    static MMLabelAtlas* createWithTexture(const char* string, MMTexture2D* texture, unsigned int itemWidth,
                                           unsigned int itemHeight, unsigned int startCharMap);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* string, MMTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    void updateAtlasValues() override;
    void setString(const char* label) override;
    const char* getString() override;

protected:
    std::string m_sString;
    unsigned char m_uMapStartChar;
};

} // namespace marmot
