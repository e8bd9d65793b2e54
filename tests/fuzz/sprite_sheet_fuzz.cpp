// Feeds arbitrary bytes to the sprite-sheet reader two ways. As the client
// reads a sheet: the bytes are the sheet's file in the bundle
// ("sheets/sheet.plist", XML or binary), its texture the file beside it that
// its metadata names, else the sheet's name with ".png" (grey PNGs
// "sheet.png" and "other.png" stand there); then as a property list whose
// frames (formats 0 to 3) become frames of a 64 x 64 texture. Each frame is
// shown by a sprite, and the sheet's frames are removed again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

using namespace marmot;

namespace {

// Each frame the sheet names, shown by a sprite.
void showFrames(MMDictionary* sheet)
{
    MMSpriteFrameCache* cache = MMSpriteFrameCache::sharedSpriteFrameCache();
    auto* frames = sheet ? dynamic_cast<MMDictionary*>(sheet->objectForKey(std::string("frames"))) : nullptr;
    if (!frames) return;
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(frames, element)
    {
        if (MMSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey())) {
            MMSprite* sprite = MMSprite::createWithSpriteFrame(frame);
            if (sprite) sprite->setFlipX(true);
        }
    }
}

}  // namespace

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureGL();
    fuzz::stageImage("sheets", "sheets/sheet.png", 64, 64);
    fuzz::stageImage("sheets", "sheets/other.png", 32, 16);
    MMSpriteFrameCache* cache = MMSpriteFrameCache::sharedSpriteFrameCache();

    // The client's road: the file, the texture it names beside it.
    fuzz::writeResource("sheets/sheet.plist", std::string(reinterpret_cast<const char*>(data), size));
    cache->addSpriteFramesWithFile("sheets/sheet.plist");
    MMDictionary* dict = fuzz::plistDictionary(data, size);
    showFrames(dict);
    cache->removeSpriteFramesFromFile("sheets/sheet.plist");
    fuzz::endInput();

    // The dictionary on a texture of the caller's.
    if (!dict) return 0;
    MMTexture2D* texture = fuzz::greyTexture(64, 64);
    cache = MMSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithDictionary(dict, texture);
    showFrames(dict);
    cache->removeSpriteFramesFromDictionary(dict);
    dict->release();
    texture->release();
    fuzz::endInput();
    return 0;
}
