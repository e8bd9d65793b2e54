#pragma once
// The process-wide store of loaded textures, keyed by the resolved full path.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMDictionary;
class MMImage;
class MMTexture2D;

class MMTextureCache : public MMObject {
public:
    MMTextureCache();
    ~MMTextureCache() override;

    static MMTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // The texture for a file (loaded once, shared); null when it cannot be
    // read, decoded or uploaded. Not retained for the caller.
    MMTexture2D* addImage(const char* path);
    MMTexture2D* addPVRImage(const char* path);
    MMTexture2D* addETCImage(const char* path);
    // With a key: cached under the key's resolution, autoreleased. Without a
    // key: a new texture owned by the caller on every call. Null on failure.
    MMTexture2D* addUIImage(MMImage* image, const char* key);
    MMTexture2D* textureForKey(const char* key);

    void removeAllTextures();
    void removeUnusedTextures();
    void removeTexture(MMTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);

    unsigned int count() const;

private:
    MMDictionary* m_pTextures;
};

} // namespace marmot
