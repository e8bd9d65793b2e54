#pragma once
// Loads and drops the sprite sheets that armature files name. The sprite frame
// cache is reached through two hooks, so the armature data can be loaded before
// (and without) a scene: until they are set, sheets are only recorded by the manager.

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

    // Connects the sprite frame cache; empty functions disconnect it.
    static void setSpriteSheetHooks(AddSheetHook addSheet, RemoveSheetHook removeSheet);

private:
    MMSpriteFrameCacheHelper() = default;

    static MMSpriteFrameCacheHelper* s_SpriteFrameCacheHelper;
};

}  // namespace extension
}  // namespace marmot
