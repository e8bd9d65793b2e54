/*
 * Turns sprite-sheet dictionaries into frames stored by name, and answers lookups by frame name or
 * alias. The file overloads read the sheet and find its texture, then pass both to
 * addSpriteFramesWithDictionary, which picks a parser by the sheet's format number. Three
 * containers work together: frames by name, aliases pointing at frame names, and the sheets
 * already read, which are not read again while listed. The remove methods that pick frames by a
 * scan gather the keys first and delete afterwards, so a dictionary is not changed while it is
 * being walked.
 */
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMGeometryFromString.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

namespace {

MMSpriteFrameCache* g_sharedSpriteFrameCache = nullptr;
// Kept outside the shared instance, so purging the cache leaves the observer in place.
MMSpriteFrameCache::MissingFrameObserver g_missingFrameObserver;

// Gives the caller a dictionary it has to release, or null after logging the failure.
MMDictionary* readSheet(const char* plist)
{
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(plist, true);
    MMDictionary* dict = MMDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    if (!dict) MMLog("MMSpriteFrameCache: sprite sheet %s could not be read, no frames added", plist);
    return dict;
}

}  // namespace

MMSpriteFrameCache* MMSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!g_sharedSpriteFrameCache) {
        g_sharedSpriteFrameCache = new MMSpriteFrameCache();
        // The constructor leaves all three containers null, and methods such as frameCount use
        // them unchecked, so init has to run before anything else.
        g_sharedSpriteFrameCache->init();
    }
    return g_sharedSpriteFrameCache;
}

void MMSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    // The pointer is cleared as well, so the next sharedSpriteFrameCache call builds a new, empty
    // cache.
    MM_SAFE_RELEASE_NULL(g_sharedSpriteFrameCache);
}

MMSpriteFrameCache::MMSpriteFrameCache()
    : m_pSpriteFrames(nullptr)
    , m_pSpriteFramesAliases(nullptr)
    , m_pLoadedFileNames(nullptr)
{
}

MMSpriteFrameCache::~MMSpriteFrameCache()
{
    MM_SAFE_RELEASE(m_pSpriteFrames);
    MM_SAFE_RELEASE(m_pSpriteFramesAliases);
    delete m_pLoadedFileNames;
}

bool MMSpriteFrameCache::init()
{
    // Drops what an earlier init made, so a second call starts empty instead of leaking the old
    // containers.
    MM_SAFE_RELEASE(m_pSpriteFrames);
    MM_SAFE_RELEASE(m_pSpriteFramesAliases);
    delete m_pLoadedFileNames;
    m_pSpriteFrames = new MMDictionary();
    m_pSpriteFramesAliases = new MMDictionary();
    m_pLoadedFileNames = new std::set<std::string>();
    return true;
}

unsigned int MMSpriteFrameCache::frameCount() const
{
    return m_pSpriteFrames->count();
}

std::vector<std::string> MMSpriteFrameCache::frameNames() const
{
    std::vector<std::string> names;
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pSpriteFrames, element)
    {
        names.push_back(element->getStrKeyString());
    }
    return names;
}

void MMSpriteFrameCache::noteMissingFrame(const char* name)
{
    const std::string missing = name ? name : "";
    // Runs before the once-per-name check below, so the observer hears repeats that the log leaves
    // out. A null name reaches it as an empty string.
    if (g_missingFrameObserver) g_missingFrameObserver(missing);
    // A screen may ask for the same missing name on every frame: told once.
    static std::unordered_set<std::string> s_told;
    static bool s_enough = false;
    const size_t kMostTold = 256;
    // insert reports false for a name already in the set, which ends the call for a repeat.
    if (s_enough || !s_told.insert(missing).second) return;
    // The first 256 different names are logged one by one. The 257th brings the closing line
    // instead, and the set is emptied because s_enough now stops the logging by itself.
    if (s_told.size() > kMostTold) {
        s_enough = true;
        s_told = std::unordered_set<std::string>();
        MMLog("MMSpriteFrameCache: more sprite frames are missing; no more are told");
        return;
    }
    MMLog("MMSpriteFrameCache: no sprite frame named %s in the loaded sheets", missing.c_str());
}

void MMSpriteFrameCache::setMissingFrameObserver(MissingFrameObserver observer)
{
    g_missingFrameObserver = std::move(observer);
}

void MMSpriteFrameCache::addSpriteFramesWithDictionary(MMDictionary* dictionary, MMTexture2D* pobTexture)
{
    if (!dictionary) return;
    MMDictionary* metadata = dynamic_cast<MMDictionary*>(dictionary->objectForKey(std::string("metadata")));
    MMObject* framesObject = dictionary->objectForKey(std::string("frames"));
    MMDictionary* framesDict = dynamic_cast<MMDictionary*>(framesObject);
    // A sheet without metadata is read as format 0, whose frames carry separate number entries.
    int format = metadata ? metadata->valueForKey("format")->intValue() : 0;

    if (format < 0 || format > 3) {
        MMLog("MMSpriteFrameCache: sprite sheet format %d is not supported, no frames added", format);
        return;
    }
    if (!framesDict) {
        // A missing entry is passed over silently; only one of the wrong type is logged.
        if (framesObject) MMLog("MMSpriteFrameCache: the \"frames\" entry of a sprite sheet is not a dictionary");
        return;
    }

    MMDictElement* element = nullptr;
    MMDICT_FOREACH(framesDict, element)
    {
        const std::string& name = element->getStrKeyString();
        MMDictionary* frameDict = dynamic_cast<MMDictionary*>(element->getObject());
        if (!frameDict) {
            MMLog("MMSpriteFrameCache: frame %s of a sprite sheet is not a dictionary, skipped", name.c_str());
            continue;
        }
        // An existing frame of this name stays as it is, and the entry is skipped before its
        // aliases are read. This is also what makes it harmless to read a sheet again: only names
        // that have gone missing are filled in.
        if (m_pSpriteFrames->objectForKey(name)) continue;

        MMSpriteFrame* frame = new MMSpriteFrame();
        if (format == 0) {
            float x = frameDict->valueForKey("x")->floatValue();
            float y = frameDict->valueForKey("y")->floatValue();
            float w = frameDict->valueForKey("width")->floatValue();
            float h = frameDict->valueForKey("height")->floatValue();
            float ox = frameDict->valueForKey("offsetX")->floatValue();
            float oy = frameDict->valueForKey("offsetY")->floatValue();
            // The untrimmed size without its sign; taken as a float, where
            // the int's lowest value has a positive twin.
            const float ow = std::fabs(static_cast<float>(frameDict->valueForKey("originalWidth")->intValue()));
            const float oh = std::fabs(static_cast<float>(frameDict->valueForKey("originalHeight")->intValue()));
            frame->initWithTexture(pobTexture, MMRectMake(x, y, w, h), false, MMPointMake(ox, oy), MMSizeMake(ow, oh));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 pack each rectangle, point and size into one string.
            MMRect rect = MMRectFromString(frameDict->valueForKey("frame")->getCString());
            // Only format 2 has its rotation entry read; a format 1 frame is stored as unrotated
            // whatever the entry says.
            bool rotated = format == 2 && frameDict->valueForKey("rotated")->boolValue();
            MMPoint offset = MMPointFromString(frameDict->valueForKey("offset")->getCString());
            MMSize sourceSize = MMSizeFromString(frameDict->valueForKey("sourceSize")->getCString());
            frame->initWithTexture(pobTexture, rect, rotated, offset, sourceSize);
        } else {
            MMSize spriteSize = MMSizeFromString(frameDict->valueForKey("spriteSize")->getCString());
            MMPoint spriteOffset = MMPointFromString(frameDict->valueForKey("spriteOffset")->getCString());
            MMSize sourceSize = MMSizeFromString(frameDict->valueForKey("spriteSourceSize")->getCString());
            MMRect textureRect = MMRectFromString(frameDict->valueForKey("textureRect")->getCString());
            bool rotated = frameDict->valueForKey("textureRotated")->boolValue();

            MMArray* aliases = dynamic_cast<MMArray*>(frameDict->objectForKey(std::string("aliases")));
            if (aliases) {
                // One string object serves as the value for all the aliases of this frame. The
                // dictionary keeps its own references, so the one from new is released after the
                // loop.
                MMString* frameName = new MMString(name);
                MMObject* aliasObject = nullptr;
                MMARRAY_FOREACH(aliases, aliasObject)
                {
                    MMString* alias = dynamic_cast<MMString*>(aliasObject);
                    if (!alias) continue;
                    // The alias is the key and the real frame name the value, so a lookup takes a
                    // second step through the frame dictionary.
                    m_pSpriteFramesAliases->setObject(frameName, alias->getString());
                }
                frameName->release();
            }
            // The position comes from textureRect but the size from spriteSize. A textureRect at
            // 10, 20 with a spriteSize of 40 by 30 gives the rectangle 10, 20, 40, 30, whatever
            // size textureRect itself states.
            frame->initWithTexture(pobTexture,
                                   MMRectMake(textureRect.origin.x, textureRect.origin.y, spriteSize.width,
                                              spriteSize.height),
                                   rotated, spriteOffset, sourceSize);
        }
        m_pSpriteFrames->setObject(frame, name);
        // The dictionary now holds the only reference, which is what removeUnusedSpriteFrames
        // counts on.
        frame->release();
    }
}

void MMSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, MMTexture2D* pobTexture)
{
    if (!pszPlist) return;
    // Sheets are remembered by the name exactly as passed, not by the full path, so another
    // spelling of the same file is read again; its known frames are then skipped one by one.
    if (m_pLoadedFileNames->count(pszPlist)) return;
    MMDictionary* dict = readSheet(pszPlist);
    if (!dict) return;
    addSpriteFramesWithDictionary(dict, pobTexture);
    m_pLoadedFileNames->insert(pszPlist);
    dict->release();
}

void MMSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (!textureFileName) return;
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(textureFileName);
    // Without a texture the sheet is not even read and not marked as loaded, so a later call can
    // try again.
    if (texture) addSpriteFramesWithFile(plist, texture);
}

void MMSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    if (!pszPlist) return;
    if (m_pLoadedFileNames->count(pszPlist)) return;
    MMDictionary* dict = readSheet(pszPlist);
    if (!dict) return;

    std::string texturePath;
    MMDictionary* metadata = dynamic_cast<MMDictionary*>(dict->objectForKey(std::string("metadata")));
    // The path stays empty without metadata, which leads to the name derived from the sheet below.
    if (metadata) texturePath = metadata->valueForKey("textureFileName")->getString();

    if (!texturePath.empty()) {
        MMFileUtils* files = MMFileUtils::sharedFileUtils();
        std::string resolved;
        // When the texture name cannot be resolved beside the sheet, the sheet adds nothing and is
        // not marked as loaded. The dictionary has to be released on each early return from here
        // on.
        if (!files->resolveNameBesideFile(texturePath, pszPlist, "MMSpriteFrameCache", "texture", resolved)) {
            dict->release();
            return;
        }
        texturePath = files->fullPathFromRelativeFile(texturePath.c_str(), pszPlist);
    } else {
        texturePath = pszPlist;
        // The extension is swapped for the image's: ui/menu.plist leads to ui/menu.png.
        size_t dot = texturePath.find_last_of('.');
        if (dot == std::string::npos) {
            MMLog("MMSpriteFrameCache: sprite sheet %s names no texture, no frames added", pszPlist);
            dict->release();
            return;
        }
        texturePath = texturePath.substr(0, dot) + ".png";
    }

    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture) {
        addSpriteFramesWithDictionary(dict, texture);
        // Marked only once the texture has loaded; after a failed load the same call can be
        // repeated.
        m_pLoadedFileNames->insert(pszPlist);
    }
    dict->release();
}

void MMSpriteFrameCache::addSpriteFrame(MMSpriteFrame* pobFrame, const char* pszFrameName)
{
    if (!pobFrame || !pszFrameName) return;
    // Unlike the sheet loader, this does not look for an existing frame of that name first.
    m_pSpriteFrames->setObject(pobFrame, pszFrameName);
}

void MMSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    m_pLoadedFileNames->clear();
}

void MMSpriteFrameCache::removeUnusedSpriteFrames()
{
    MMArray* keys = MMArray::create();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pSpriteFrames, element)
    {
        // A count of 1 means that only the dictionary holds the frame. A frame retained by
        // anything else counts at least 2 and stays.
        if (element->getObject()->retainCount() == 1) keys->addObject(MMString::create(element->getStrKeyString()));
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

void MMSpriteFrameCache::removeSpriteFrameByName(const char* pszName)
{
    if (!pszName) return;
    // The name is tried as an alias first. If it is one, the frame it points at is removed along
    // with this alias entry.
    const MMString* key = dynamic_cast<MMString*>(m_pSpriteFramesAliases->objectForKey(std::string(pszName)));
    if (key) {
        m_pSpriteFrames->removeObjectForKey(key->getString());
        m_pSpriteFramesAliases->removeObjectForKey(pszName);
    } else {
        m_pSpriteFrames->removeObjectForKey(pszName);
    }
    // The cache does not record which sheet a frame came from, so all sheets are forgotten.
    // Otherwise adding the right sheet again would return early and the frame could not come back.
    m_pLoadedFileNames->clear();
}

void MMSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (!plist) return;
    MMDictionary* dict = readSheet(plist);
    if (dict) {
        removeSpriteFramesFromDictionary(dict);
        dict->release();
    }
    // Runs even when the sheet could not be read; its frames then stay, but the name can be added
    // again.
    m_pLoadedFileNames->erase(plist);
}

void MMSpriteFrameCache::removeSpriteFramesFromDictionary(MMDictionary* dictionary)
{
    if (!dictionary) return;
    MMDictionary* framesDict = dynamic_cast<MMDictionary*>(dictionary->objectForKey(std::string("frames")));
    if (!framesDict) return;
    MMArray* keys = MMArray::create();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(framesDict, element)
    {
        // Matching is by name alone, so a frame of the same name goes too if another sheet or
        // addSpriteFrame supplied it.
        if (m_pSpriteFrames->objectForKey(element->getStrKeyString())) {
            keys->addObject(MMString::create(element->getStrKeyString()));
        }
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

void MMSpriteFrameCache::removeSpriteFramesFromTexture(MMTexture2D* texture)
{
    MMArray* keys = MMArray::create();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pSpriteFrames, element)
    {
        MMSpriteFrame* frame = static_cast<MMSpriteFrame*>(element->getObject());
        // getTexture may go to the texture cache for a frame that has only a file name, so this
        // scan can load images.
        if (frame->getTexture() == texture) keys->addObject(MMString::create(element->getStrKeyString()));
    }
    m_pSpriteFrames->removeObjectsForKeys(keys);
}

MMSpriteFrame* MMSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (!pszName) return nullptr;
    std::string name(pszName);
    MMSpriteFrame* frame = static_cast<MMSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
    // A real frame name wins over an alias spelled the same. The frame is returned without a
    // reference for the caller, who has to retain it to keep it past its removal.
    if (frame) return frame;
    MMString* key = dynamic_cast<MMString*>(m_pSpriteFramesAliases->objectForKey(name));
    // Null if the frame behind the alias has been removed since.
    if (key) return static_cast<MMSpriteFrame*>(m_pSpriteFrames->objectForKey(key->getString()));
    return nullptr;
}

std::string MMSpriteFrameCache::nameOf(const MMSpriteFrame* frame) const
{
    if (frame == nullptr) return "";
    // A sprite's displayFrame is a new frame of the same texture and rectangle.
    auto* texture = const_cast<MMSpriteFrame*>(frame)->getTexture();
    const MMRect& rect = frame->getRect();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(m_pSpriteFrames, element)
    {
        auto* cached = static_cast<MMSpriteFrame*>(element->getObject());
        // The same object matches at once; otherwise texture and rectangle in points must both
        // agree. If several names share one rectangle, the first one met in the walk is returned.
        if (cached == frame || (cached->getTexture() == texture && cached->getRect().equals(rect)))
            return element->getStrKey();
    }
    return "";
}

}  // namespace marmot
