#pragma once
// The character-atlas label a LabelAtlas draws with: made empty, it shows
// nothing until setProperty succeeds, and takes the opacity passed down to it
// as its own.
#include "marmot/label_nodes/MMLabelAtlas.h"

namespace marmot {
namespace ui {

class UICCLabelAtlas : public MMLabelAtlas {
public:
    UICCLabelAtlas();
    ~UICCLabelAtlas() override;

    // Autoreleased and not initialised.
    static UICCLabelAtlas* create();
    // Char-map image through the texture cache, cell size, first character, text.
    // False (and nothing shown) when the atlas cannot be prepared.
    bool setProperty(const char* string, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                     unsigned int startCharMap);
    void draw() override;
    void updateDisplayedOpacity(uint8_t opacity) override;
};

} // namespace ui
} // namespace marmot
