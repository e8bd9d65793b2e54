/*
 * Stores animations under names and builds them from property lists. addAnimationsWithFile reads a
 * list and hands it to addAnimationsWithDictionary, which first loads the sprite sheets it names
 * and then passes the entries to the parser for its format. Both parsers look up sprite frames by
 * name in the shared sprite frame cache, so the sheets must be loaded before parsing starts.
 * Whatever the source, animations enter the dictionary through addAnimation.
 */
#include "marmot/sprite_nodes/MMAnimationCache.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMAnimationFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace marmot {

namespace {
MMAnimationCache* g_sharedAnimationCache = nullptr;
}  // namespace

MMAnimationCache* MMAnimationCache::sharedAnimationCache()
{
    if (!g_sharedAnimationCache) {
        g_sharedAnimationCache = new MMAnimationCache();
        g_sharedAnimationCache->init();
    }
    return g_sharedAnimationCache;
}

void MMAnimationCache::purgeSharedAnimationCache()
{
    // The pointer is nulled too, so the next sharedAnimationCache call builds an empty cache and
    // names have to be registered again.
    MM_SAFE_RELEASE_NULL(g_sharedAnimationCache);
}

MMAnimationCache::MMAnimationCache()
    : m_pAnimations(nullptr)
{
}

MMAnimationCache::~MMAnimationCache()
{
    MM_SAFE_RELEASE(m_pAnimations);
}

// Must run before anything is added or looked up, since the constructor leaves the dictionary
// null. Calling it again drops the animations held so far.
bool MMAnimationCache::init()
{
    MM_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new MMDictionary();
    return true;
}

void MMAnimationCache::addAnimation(MMAnimation* animation, const char* name)
{
    // A null animation or name is ignored without a log line.
    if (!animation || !name) return;
    m_pAnimations->setObject(animation, name);
}

void MMAnimationCache::removeAnimationByName(const char* name)
{
    if (!name) return;
    m_pAnimations->removeObjectForKey(name);
}

MMAnimation* MMAnimationCache::animationByName(const char* name)
{
    if (!name) return nullptr;
    // The static cast holds because addAnimation, which takes only MMAnimation objects, is the one
    // place that stores entries. The result is not retained for the caller, who must retain it to
    // keep it beyond the cache's own hold.
    return static_cast<MMAnimation*>(m_pAnimations->objectForKey(std::string(name)));
}

// Format 1 lists plain frame names with one delay for all. Each frame found lasts one unit and the
// animation plays once: three frames with a delay of 0.2 last 0.6 s, and if one name is unknown
// the other two last 0.4 s.
void MMAnimationCache::parseVersion1(MMDictionary* animations)
{
    MMSpriteFrameCache* frameCache = MMSpriteFrameCache::sharedSpriteFrameCache();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(animations, element)
    {
        MMDictionary* animationDict = dynamic_cast<MMDictionary*>(element->getObject());
        // An entry of the wrong type is skipped by itself; the remaining entries still load.
        if (!animationDict) continue;
        MMArray* frameNames = dynamic_cast<MMArray*>(animationDict->objectForKey(std::string("frames")));
        if (!frameNames) continue;
        float delay = animationDict->valueForKey("delay")->floatValue();

        MMArray* frames = MMArray::createWithCapacity(frameNames->count());
        MMObject* nameObject = nullptr;
        MMARRAY_FOREACH(frameNames, nameObject)
        {
            MMString* frameName = dynamic_cast<MMString*>(nameObject);
            if (!frameName) continue;
            MMSpriteFrame* spriteFrame = frameCache->spriteFrameByName(frameName->getCString());
            if (!spriteFrame) continue;
            MMAnimationFrame* animFrame = new MMAnimationFrame();
            animFrame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
            frames->addObject(animFrame);
            animFrame->release();
        }
        // An animation with none of its frames found is not registered, so looking up its name
        // does not give an empty one.
        if (frames->count() == 0) continue;
        addAnimation(MMAnimation::create(frames, delay, 1), element->getStrKey());
    }
}

// Format 2 gives each frame a dictionary with its own delay units and optional user data, and each
// animation its loop count and restore flag. Unlike format 1, an entry is registered even when
// none of its frames was found.
void MMAnimationCache::parseVersion2(MMDictionary* animations)
{
    MMSpriteFrameCache* frameCache = MMSpriteFrameCache::sharedSpriteFrameCache();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(animations, element)
    {
        MMDictionary* animationDict = dynamic_cast<MMDictionary*>(element->getObject());
        if (!animationDict) continue;
        MMArray* frameDicts = dynamic_cast<MMArray*>(animationDict->objectForKey(std::string("frames")));
        if (!frameDicts) continue;

        const MMString* loopsText = animationDict->valueForKey("loops");
        // An empty text means one loop, while a written number is taken as it stands: "3" gives 3
        // loops.
        unsigned int loops = loopsText->length() == 0 ? 1u : static_cast<unsigned int>(loopsText->intValue());
        bool restoreOriginalFrame = animationDict->valueForKey("restoreOriginalFrame")->boolValue();
        float delayPerUnit = animationDict->valueForKey("delayPerUnit")->floatValue();

        MMArray* frames = MMArray::createWithCapacity(frameDicts->count());
        MMObject* frameObject = nullptr;
        MMARRAY_FOREACH(frameDicts, frameObject)
        {
            MMDictionary* frameDict = dynamic_cast<MMDictionary*>(frameObject);
            if (!frameDict) continue;
            const char* spriteFrameName = frameDict->valueForKey("spriteframe")->getCString();
            MMSpriteFrame* spriteFrame = frameCache->spriteFrameByName(spriteFrameName);
            if (!spriteFrame) continue;
            float delayUnits = frameDict->valueForKey("delayUnits")->floatValue();
            // Without a dictionary under this key the cast gives null, and the frame simply
            // carries no user data.
            MMDictionary* userInfo = dynamic_cast<MMDictionary*>(frameDict->objectForKey(std::string("notification")));
            MMAnimationFrame* animFrame = new MMAnimationFrame();
            animFrame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
            frames->addObject(animFrame);
            animFrame->release();
        }

        MMAnimation* animation = new MMAnimation();
        animation->initWithAnimationFrames(frames, delayPerUnit, loops);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, element->getStrKey());
        // Balances the new above; the cache holds the animation now.
        animation->release();
    }
}

void MMAnimationCache::addAnimationsWithDictionary(MMDictionary* dictionary, const char* plist)
{
    if (!dictionary) return;
    MMDictionary* animations = dynamic_cast<MMDictionary*>(dictionary->objectForKey(std::string("animations")));
    if (!animations) return;

    // A list without properties is read as format 1. Once properties are present, their format
    // entry alone decides.
    unsigned int version = 1;
    MMDictionary* properties = dynamic_cast<MMDictionary*>(dictionary->objectForKey(std::string("properties")));
    if (properties) {
        version = static_cast<unsigned int>(properties->valueForKey("format")->intValue());
        // These sheets supply the frames that the parsers look up by name. Loading them after
        // parsing would leave the frames unknown and skipped.
        MMArray* sheets = dynamic_cast<MMArray*>(properties->objectForKey(std::string("spritesheets")));
        MMObject* sheetObject = nullptr;
        MMARRAY_FOREACH(sheets, sheetObject)
        {
            MMString* sheet = dynamic_cast<MMString*>(sheetObject);
            if (!sheet) continue;
            MMFileUtils* files = MMFileUtils::sharedFileUtils();
            std::string resolved;
            // With a plist the sheet name is resolved beside that file, otherwise as written. A
            // name that does not resolve is passed over and the next sheet is tried.
            const bool named = plist ? files->resolveNameBesideFile(sheet->getCString(), plist, "MMAnimationCache",
                                                                    "sprite sheet", resolved)
                                     : files->resolveWrittenName("", sheet->getCString(), "the animation list",
                                                                 "MMAnimationCache", "sprite sheet", resolved);
            if (!named) continue;
            MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
                plist ? files->fullPathFromRelativeFile(sheet->getCString(), plist) : sheet->getCString());
        }
    }

    switch (version) {
    case 1:
        parseVersion1(animations);
        break;
    case 2:
        parseVersion2(animations);
        break;
    // Any other format number adds no animations, though the sheets named above have been loaded
    // by then.
    default:
        break;
    }
}

// True means that the file was read, not that it held animations: a list without an animations
// dictionary also returns true.
bool MMAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (!plist) return false;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(plist, true);
    MMDictionary* dict = MMDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict) {
        MMLog("MMAnimationCache: animation list %s could not be read, no animations added", plist);
        return false;
    }
    // Passes the name as the caller gave it, not fullPath; sheet names are resolved against it.
    addAnimationsWithDictionary(dict, plist);
    return true;
}

}  // namespace marmot
