// Feeds arbitrary bytes to the animation-list reader (formats 1 and 2): the
// animations it makes from the frames "a.png" and "b.png" are played on a
// sprite in scripted steps.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/sprite_nodes/MMAnimate.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

using namespace marmot;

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
    fuzz::scratchTree();
    MMDictionary* dict = fuzz::plistDictionary(data, size);
    if (!dict) return 0;
    MMTexture2D* texture = fuzz::greyTexture(16, 16);
    MMSpriteFrameCache* frames = MMSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFrame(MMSpriteFrame::createWithTexture(texture, MMRect(0, 0, 8, 8)), "a.png");
    frames->addSpriteFrame(MMSpriteFrame::createWithTexture(texture, MMRect(8, 8, 8, 8)), "b.png");

    MMAnimationCache* cache = MMAnimationCache::sharedAnimationCache();
    cache->addAnimationsWithDictionary(dict, "anims/list.plist");
    if (MMDictionary* animations = dynamic_cast<MMDictionary*>(dict->objectForKey(std::string("animations")))) {
        MMDictElement* element = nullptr;
        MMDICT_FOREACH(animations, element)
        {
            MMAnimation* animation = cache->animationByName(element->getStrKey());
            if (!animation) continue;
            MMSprite* sprite = MMSprite::createWithTexture(texture);
            MMAnimate* animate = MMAnimate::create(animation);
            if (!sprite || !animate) continue;
            animate->startWithTarget(sprite);
            for (float t = 0; t <= 1.0f; t += 0.25f) animate->update(t);
            animate->stop();
        }
    }
    dict->release();
    texture->release();
    fuzz::endInput();
    return 0;
}
