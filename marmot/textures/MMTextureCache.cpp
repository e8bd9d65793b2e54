/*
 * Loads image files into textures and keeps them in a dictionary under string keys, so a repeated
 * request skips the decode and upload. A lookup comes first; on a miss the extension in the path
 * selects the PVR, ETC or general image route, and only a texture that initialized successfully is
 * stored. The dictionary's reference keeps an entry alive and the removal methods drop it, so code
 * that holds on to a texture must retain it.
 */
#include "marmot/textures/MMTextureCache.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {

namespace {
// Created on first use. A purge resets it to null, so the next sharedTextureCache call starts with
// an empty cache.
MMTextureCache* g_sharedTextureCache = nullptr;

const char* kCharacterFolder = "image/element/character/";
const char* kCharacterAltFolder = "image/element/character1/";
} // namespace

MMTextureCache* MMTextureCache::sharedTextureCache()
{
    if (!g_sharedTextureCache) g_sharedTextureCache = new MMTextureCache();
    return g_sharedTextureCache;
}

void MMTextureCache::purgeSharedTextureCache()
{
    if (g_sharedTextureCache) g_sharedTextureCache->release();
    g_sharedTextureCache = nullptr;
}

MMTextureCache::MMTextureCache()
    : m_pTextures(new MMDictionary())
{
}

MMTextureCache::~MMTextureCache()
{
    if (m_pTextures) m_pTextures->release();
}

unsigned int MMTextureCache::count() const
{
    return m_pTextures->count();
}

MMTexture2D* MMTextureCache::addImage(const char* path)
{
    if (!path) return nullptr;
    MMFileUtils* fu = MMFileUtils::sharedFileUtils();
    std::string fullPath = fu->fullPathForFilename(path, true);

    // The alternative character artwork, when switched on and present.
    if (MMUserDefault::sharedUserDefault()->getBoolForKey("character1")) {
        // image/element/character/a.png becomes image/element/character1/a.png if that file
        // exists; otherwise the normal path stays. The result is also the cache key, so both
        // artworks can be cached side by side.
        size_t pos = fullPath.find(kCharacterFolder);
        if (pos != std::string::npos) {
            std::string candidate = fullPath;
            candidate.replace(pos, std::char_traits<char>::length(kCharacterFolder), kCharacterAltFolder);
            if (fu->isFileExist(candidate)) fullPath = candidate;
        }
    }
    if (fullPath.empty()) return nullptr;

    MMTexture2D* texture = static_cast<MMTexture2D*>(m_pTextures->objectForKey(fullPath));
    if (texture) return texture;

    // Only this copy is lowercased for matching; the key and the file access keep the original
    // case. The lambda takes unsigned char because tolower is undefined for negative char values.
    std::string lower = fullPath;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The extension may stand anywhere in the path, so a.pvr.ccz takes this branch too. Both
    // loaders do their own caching and skip the MMImage decode below.
    if (lower.find(".pvr") != std::string::npos) return addPVRImage(fullPath.c_str());
    if (lower.find(".pkm") != std::string::npos) return addETCImage(fullPath.c_str());

    // If nothing matches, loading is still attempted with kFmtUnKnown.
    MMImage::EImageFormat format = MMImage::kFmtUnKnown;
    if (lower.find(".jpg") != std::string::npos || lower.find(".jpeg") != std::string::npos) {
        format = MMImage::kFmtJpg;
    } else if (lower.find(".png") != std::string::npos) {
        format = MMImage::kFmtPng;
    } else if (lower.find(".tif") != std::string::npos || lower.find(".tiff") != std::string::npos) {
        format = MMImage::kFmtTiff;
    } else if (lower.find(".webp") != std::string::npos) {
        format = MMImage::kFmtWebp;
    }

    MMImage* image = new MMImage();
    if (!image->initWithImageFile(fullPath.c_str(), format)) {
        image->release();
        return nullptr;
    }
    texture = new MMTexture2D();
    if (texture->initWithImage(image)) {
        m_pTextures->setObject(texture, fullPath);
        // This leaves the dictionary's reference as the one that keeps the texture alive. A caller
        // that needs it after removal from the cache must retain it.
        texture->release();
    } else {
        // No GL texture: nothing is cached and nothing is handed out.
        texture->release();
        texture = nullptr;
    }
    image->release();
    return texture;
}

// The key is the path exactly as passed in. addImage passes its resolved path, so its own lookup
// finds the entry next time.
MMTexture2D* MMTextureCache::addPVRImage(const char* path)
{
    if (!path) return nullptr;
    std::string key(path);
    MMTexture2D* texture = static_cast<MMTexture2D*>(m_pTextures->objectForKey(key));
    if (texture) return texture;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(path, true);
    texture = new MMTexture2D();
    if (texture->initWithPVRFile(fullPath.c_str())) {
        m_pTextures->setObject(texture, key);
        // The creating reference goes to the autorelease pool, so a new texture outlasts a removal
        // from the cache until the pool drains.
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

// Follows the same key and ownership rules as addPVRImage; a failed load releases the texture and
// stores nothing.
MMTexture2D* MMTextureCache::addETCImage(const char* path)
{
    if (!path) return nullptr;
    std::string key(path);
    MMTexture2D* texture = static_cast<MMTexture2D*>(m_pTextures->objectForKey(key));
    if (texture) return texture;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(path, true);
    texture = new MMTexture2D();
    if (texture->initWithETCFile(fullPath.c_str())) {
        m_pTextures->setObject(texture, key);
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

// A texture already cached under the key wins, and the image passed in is then ignored. With a
// null key nothing is stored or autoreleased, so the caller receives the creating reference.
MMTexture2D* MMTextureCache::addUIImage(MMImage* image, const char* key)
{
    if (!image) return nullptr;
    std::string forKey;
    if (key) {
        forKey = MMFileUtils::sharedFileUtils()->fullPathForFilename(key, true);
        MMTexture2D* cached = static_cast<MMTexture2D*>(m_pTextures->objectForKey(forKey));
        if (cached) return cached;
    }
    MMTexture2D* texture = new MMTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    if (key) {
        m_pTextures->setObject(texture, forKey);
        texture->autorelease();
    }
    return texture;
}

// Lookup only: a miss returns null and loads nothing.
MMTexture2D* MMTextureCache::textureForKey(const char* key)
{
    if (!key) return nullptr;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(key, true);
    return static_cast<MMTexture2D*>(m_pTextures->objectForKey(fullPath));
}

// Textures retained elsewhere survive but can no longer be found here, so the next request for the
// same path loads a second copy.
void MMTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

void MMTextureCache::removeUnusedTextures()
{
    if (m_pTextures->count() == 0) return;
    // Collect first, then remove, so the walk stays valid.
    std::vector<std::string> unused;
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pTextures, element)
    {
        // A count of 1 means that only the dictionary holds the texture. One just returned by
        // addPVRImage still has its pending autorelease reference and is kept, while one from
        // addImage that nobody retained is dropped.
        if (element->getObject()->retainCount() == 1) unused.push_back(element->getStrKeyString());
    }
    for (const std::string& key : unused) m_pTextures->removeObjectForKey(key);
}

// Matches by pointer, so the texture is removed under whichever keys hold it. Removal may destroy
// it, so the caller must not use the pointer afterwards without a reference of its own.
void MMTextureCache::removeTexture(MMTexture2D* texture)
{
    if (!texture) return;
    std::vector<std::string> keys;
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pTextures, element)
    {
        if (element->getObject() == texture) keys.push_back(element->getStrKeyString());
    }
    for (const std::string& key : keys) m_pTextures->removeObjectForKey(key);
}

// The name is resolved as in textureForKey, so the same short name that finds an entry there
// removes it here.
void MMTextureCache::removeTextureForKey(const char* textureKeyName)
{
    if (!textureKeyName) return;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(textureKeyName, true);
    m_pTextures->removeObjectForKey(fullPath);
}

} // namespace marmot
