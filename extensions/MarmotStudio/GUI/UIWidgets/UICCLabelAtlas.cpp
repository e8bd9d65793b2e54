/*
 * Lets a character-atlas label exist before its image is known, by holding back drawing until
 * there is an atlas.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/UICCLabelAtlas.h"

#include "marmot/textures/MMTextureAtlas.h"

namespace marmot {
namespace ui {

UICCLabelAtlas::UICCLabelAtlas() = default;

UICCLabelAtlas::~UICCLabelAtlas() = default;

UICCLabelAtlas* UICCLabelAtlas::create()
{
    UICCLabelAtlas* label = new UICCLabelAtlas();
    label->autorelease();
    return label;
}

bool UICCLabelAtlas::setProperty(const char* string, const char* charMapFile, unsigned int itemWidth,
                                 unsigned int itemHeight, unsigned int startCharMap)
{
    // The result comes straight from the base initialiser, so callers must check it.
    return initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
}

void UICCLabelAtlas::draw()
{
    // A label fresh from create has no atlas for the base to draw.
    if (!getTextureAtlas()) return;
    MMLabelAtlas::draw();
}

void UICCLabelAtlas::updateDisplayedOpacity(uint8_t opacity) { setOpacity(opacity); }

} // namespace ui
} // namespace marmot
