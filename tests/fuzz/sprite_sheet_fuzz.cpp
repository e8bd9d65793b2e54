// Feeds arbitrary bytes to the sprite-sheet reader: a property list whose
// frames (formats 0 to 3) become frames of a 64 x 64 texture, each then shown
// by a sprite, and removed again.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

using namespace marmot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureGL();
    MMDictionary* dict = fuzz::plistDictionary(data, size);
    if (!dict) return 0;
    MMTexture2D* texture = fuzz::greyTexture(64, 64);
    MMSpriteFrameCache* cache = MMSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithDictionary(dict, texture);

    if (MMDictionary* frames = dynamic_cast<MMDictionary*>(dict->objectForKey(std::string("frames")))) {
        MMDictElement* element = nullptr;
        MMDICT_FOREACH(frames, element)
        {
            if (MMSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey())) {
                MMSprite* sprite = MMSprite::createWithSpriteFrame(frame);
                if (sprite) sprite->setFlipX(true);
            }
        }
    }
    cache->removeSpriteFramesFromDictionary(dict);
    dict->release();
    texture->release();
    fuzz::endInput();
    return 0;
}
