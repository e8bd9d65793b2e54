#pragma once
// The process-wide registry of sprite frames by name, filled from sprite-sheet
// property lists (formats 0 to 3). The first sheet to define a name keeps it.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMDictionary;
class MMSpriteFrame;
class MMTexture2D;

class MMSpriteFrameCache : public MMObject {
public:
    MMSpriteFrameCache();
    ~MMSpriteFrameCache() override;

    static MMSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    bool init();

    // The texture is named by the sheet's metadata, else the sheet name with ".png".
    void addSpriteFramesWithFile(const char* pszPlist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* pszPlist, MMTexture2D* pobTexture);
    void addSpriteFramesWithDictionary(MMDictionary* pobDictionary, MMTexture2D* pobTexture);

    void addSpriteFrame(MMSpriteFrame* pobFrame, const char* pszFrameName);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* pszName);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(MMDictionary* dictionary);
    void removeSpriteFramesFromTexture(MMTexture2D* texture);

    // The frame, else the frame an alias of that name points at, else null.
    MMSpriteFrame* spriteFrameByName(const char* pszName);
    // The name a frame is cached under, or of the cached frame with its
    // texture and rectangle (a sprite's displayFrame); "" when there is none.
    // A look over every frame: for diagnostics, not for drawing.
    std::string nameOf(const MMSpriteFrame* frame) const;

    bool isFileLoaded(const std::string& plist) const { return m_pLoadedFileNames->count(plist) != 0; }
    unsigned int frameCount() const;
    // Every cached frame name (aliases not included).
    std::vector<std::string> frameNames() const;

    // A picture asked for by a name no loaded sheet defines (it draws
    // nothing): the log says so once per name (for the first few hundred
    // names), and the observer, when one is set, hears of every such ask.
    // Nothing else is kept.
    void noteMissingFrame(const char* name);
    using MissingFrameObserver = std::function<void(const std::string& name)>;
    // A check that tells which screen drew nothing sets one; null removes it.
    static void setMissingFrameObserver(MissingFrameObserver observer);

protected:
    MMDictionary* m_pSpriteFrames;
    MMDictionary* m_pSpriteFramesAliases;
    std::set<std::string>* m_pLoadedFileNames;
};

}  // namespace marmot
