/*
 * Routes requests to load or drop a sprite sheet either to an installed hook or to the shared
 * MMSpriteFrameCache. The hooks are global, so setting them affects every later call. They should
 * be in place before the first sheet is loaded, or adding and removing may go to different places.
 */
#include "extensions/MarmotStudio/Armature/utils/MMSpriteFrameCacheHelper.h"

#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace marmot {
namespace extension {

namespace {
// A static inside a function is built on first use, so the hook exists even when called during
// static initialisation.
MMSpriteFrameCacheHelper::AddSheetHook& addSheetHook()
{
    static MMSpriteFrameCacheHelper::AddSheetHook hook;
    return hook;
}

MMSpriteFrameCacheHelper::RemoveSheetHook& removeSheetHook()
{
    static MMSpriteFrameCacheHelper::RemoveSheetHook hook;
    return hook;
}
}  // namespace

MMSpriteFrameCacheHelper* MMSpriteFrameCacheHelper::s_SpriteFrameCacheHelper = nullptr;

MMSpriteFrameCacheHelper* MMSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()
{
    if (!s_SpriteFrameCacheHelper) s_SpriteFrameCacheHelper = new MMSpriteFrameCacheHelper();
    return s_SpriteFrameCacheHelper;
}

void MMSpriteFrameCacheHelper::addSpriteFrameFromFile(const char* plistPath, const char* imagePath)
{
    if (!plistPath || !imagePath) return;
    if (addSheetHook()) {
        addSheetHook()(plistPath, imagePath);
    } else {
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath, imagePath);
    }
}

void MMSpriteFrameCacheHelper::removeSpriteFrameFromFile(const char* plistPath)
{
    if (!plistPath) return;
    if (removeSheetHook()) {
        removeSheetHook()(plistPath);
    } else {
        MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plistPath);
    }
}

void MMSpriteFrameCacheHelper::setSpriteSheetHooks(AddSheetHook addSheet, RemoveSheetHook removeSheet)
{
    // The two are independent: an empty function sends only its own direction back to the cache.
    addSheetHook() = std::move(addSheet);
    removeSheetHook() = std::move(removeSheet);
}

}  // namespace extension
}  // namespace marmot
