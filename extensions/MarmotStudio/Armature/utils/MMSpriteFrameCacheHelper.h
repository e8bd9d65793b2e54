#pragma once
// Loads and drops the sprite sheets that armature files name, in the sprite frame
// cache. Two hooks can stand in for the cache (tests, tools that load armature
// data without graphics); without them the cache itself is used.

#include <functional>
#include <string>

namespace marmot {
namespace extension {

class MMSpriteFrameCacheHelper {
public:
    // plist path, image path: add the sheet's frames (once per plist path).
    typedef std::function<void(const std::string&, const std::string&)> AddSheetHook;
    // plist path: remove the frames the sheet names.
    typedef std::function<void(const std::string&)> RemoveSheetHook;

    // Made on first use, never destroyed.
    static MMSpriteFrameCacheHelper* sharedSpriteFrameCacheHelper();

    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);
    void removeSpriteFrameFromFile(const char* plistPath);

    // Replaces the sprite frame cache by the hooks; empty functions restore the cache.
    static void setSpriteSheetHooks(AddSheetHook addSheet, RemoveSheetHook removeSheet);

private:
    MMSpriteFrameCacheHelper() = default;

    static MMSpriteFrameCacheHelper* s_SpriteFrameCacheHelper;
};

}  // namespace extension
}  // namespace marmot
