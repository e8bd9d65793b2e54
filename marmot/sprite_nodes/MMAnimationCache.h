#pragma once
// The process-wide registry of frame animations by name, filled in code or from
// animation property lists (formats 1 and 2) that name the sheets they need.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMAnimation;
class MMDictionary;

class MMAnimationCache : public MMObject {
public:
    MMAnimationCache();
    ~MMAnimationCache() override;

    static MMAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();

    void addAnimation(MMAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    MMAnimation* animationByName(const char* name);

    // plist names the file the dictionary came from: sheets are found next to it.
    void addAnimationsWithDictionary(MMDictionary* dictionary, const char* plist = nullptr);
    // False, with a log line, when the file cannot be read.
    bool addAnimationsWithFile(const char* plist);

private:
    void parseVersion1(MMDictionary* animations);
    void parseVersion2(MMDictionary* animations);

    MMDictionary* m_pAnimations;
};

}  // namespace marmot
