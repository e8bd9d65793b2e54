/*
 * Builds a node tree from a parsed tile map. create() runs initWithTMXFile(), which has
 * MMTMXMapInfo parse the file and then passes the records to buildWithMapInfo(). That copies the
 * geometry, shares the object groups and property dictionaries by reference count, and turns each
 * visible layer record into a child through parseLayer(), with tilesetForLayer() choosing its
 * tileset. One unusable visible layer makes the whole build fail. The lookup methods afterwards
 * search the children and the shared containers.
 */
#include "marmot/tilemap_parallax_nodes/MMTMXTiledMap.h"

#include <algorithm>
#include <string>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayer.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXMapInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXObjectGroup.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTilesetInfo.h"

namespace marmot {

MMTMXTiledMap::MMTMXTiledMap()
    : m_tMapSize(MMSizeZero)
    , m_tTileSize(MMSizeZero)
    , m_nMapOrientation(0)
    , m_pObjectGroups(nullptr)
    , m_pProperties(nullptr)
    , m_pTileProperties(nullptr)
{
}

MMTMXTiledMap::~MMTMXTiledMap()
{
    MM_SAFE_RELEASE(m_pProperties);
    MM_SAFE_RELEASE(m_pObjectGroups);
    MM_SAFE_RELEASE(m_pTileProperties);
}

MMTMXTiledMap* MMTMXTiledMap::create(const char* tmxFile)
{
    // The new node starts with one reference: success hands it to the autorelease pool, and
    // failure releases it along with any layers already added.
    MMTMXTiledMap* ret = new MMTMXTiledMap();
    if (ret->initWithTMXFile(tmxFile)) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

bool MMTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile || !*tmxFile) return false;
    // buildWithMapInfo() only ever grows the content size, so it has to start from zero.
    setContentSize(MMSizeZero);
    MMTMXMapInfo* mapInfo = MMTMXMapInfo::formatWithTMXFile(tmxFile);
    if (!mapInfo) return false;
    if (!buildWithMapInfo(mapInfo)) {
        MMLog("MMTMXTiledMap: tile map %s refused", tmxFile);
        return false;
    }
    return true;
}

bool MMTMXTiledMap::buildWithMapInfo(MMTMXMapInfo* mapInfo)
{
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    // Same swap as in the setters, done by hand: retain the new dictionary first, so that it
    // survives if it is also the old one.
    MM_SAFE_RETAIN(mapInfo->getTileProperties());
    MM_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = mapInfo->getTileProperties();

    // Counts only the layers that are added, so a hidden one leaves no gap: with the middle of
    // three layers hidden, the other two get 0 and 1.
    int idx = 0;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(mapInfo->getLayers(), obj)
    {
        MMTMXLayerInfo* layerInfo = static_cast<MMTMXLayerInfo*>(obj);
        if (!layerInfo->m_bVisible) continue;
        // A layer whose data was missing, undecodable or short has no tiles.
        if (!layerInfo->m_pTiles && layerInfo->cellCount() > 0) {
            MMLog("MMTMXTiledMap: layer \"%s\" has no usable tile data", layerInfo->m_sName.c_str());
            return false;
        }
        // Here the cell count is zero. A width or height of 0 explains that and is accepted as an
        // empty layer; with both sides non-zero the size itself is unusable.
        if (!layerInfo->m_pTiles && !(layerInfo->m_tLayerSize.width == 0 || layerInfo->m_tLayerSize.height == 0)) {
            MMLog("MMTMXTiledMap: layer \"%s\" has an unusable size", layerInfo->m_sName.c_str());
            return false;
        }
        MMTMXLayer* child = parseLayer(layerInfo, mapInfo);
        if (!child) return false;
        addChild(child, idx, idx);
        const MMSize& childSize = child->getContentSize();
        MMSize currentSize = getContentSize();
        // Takes the larger value per axis, so the map covers all its layers: sizes 320x480 and
        // 480x320 give 480x480.
        currentSize.width = std::max(currentSize.width, childSize.width);
        currentSize.height = std::max(currentSize.height, childSize.height);
        setContentSize(currentSize);
        ++idx;
    }
    return true;
}

MMTMXLayer* MMTMXTiledMap::parseLayer(MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo)
{
    // Null for a layer without tiles or with no matching GID; it is passed on as it is.
    MMTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    MMTMXLayer* layer = MMTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) return nullptr;
    // The layer frees the tile array from now on.
    layerInfo->m_bOwnTiles = false;
    // Ownership of the tiles has moved before this call, so even when it fails the array has a
    // single owner.
    if (!layer->setupTiles()) return nullptr;
    return layer;
}

MMTMXTilesetInfo* MMTMXTiledMap::tilesetForLayer(MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo)
{
    if (!layerInfo->m_pTiles) return nullptr;
    const unsigned int width = static_cast<unsigned int>(layerInfo->m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(layerInfo->m_tLayerSize.height);
    MMObject* obj = nullptr;
    // Walks the tilesets from last to first and takes the first one that any tile reaches. With
    // first GIDs 1 and 101, a layer holding GID 150 gets the second tileset, and a layer whose
    // highest GID is 40 gets the first. One tileset serves the whole layer.
    MMARRAY_FOREACH_REVERSE(mapInfo->getTilesets(), obj)
    {
        MMTMXTilesetInfo* tileset = static_cast<MMTMXTilesetInfo*>(obj);
        for (unsigned int y = 0; y < height; ++y) {
            for (unsigned int x = 0; x < width; ++x) {
                // Tiles are stored row by row: in a layer 10 wide, x 3 and y 2 is index 23.
                const uint32_t gid = layerInfo->m_pTiles[x + y * width];
                // GID 0 marks an empty cell. The mask drops the flip flags, which would otherwise
                // make the number far too large for the comparison.
                if (gid != 0 && (gid & kMMFlippedMask) >= tileset->m_uFirstGid) return tileset;
            }
        }
    }
    MMLog("MMTMXTiledMap: layer \"%s\" uses no tileset; it stays empty", layerInfo->m_sName.c_str());
    return nullptr;
}

MMTMXLayer* MMTMXTiledMap::layerNamed(const char* layerName)
{
    if (!layerName || !m_pChildren) return nullptr;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(m_pChildren, obj)
    {
        // Children may be nodes of other kinds, so the cast is checked and those are passed over.
        MMTMXLayer* layer = dynamic_cast<MMTMXLayer*>(obj);
        if (layer && std::string(layer->getLayerName()) == layerName) return layer;
    }
    return nullptr;
}

MMTMXObjectGroup* MMTMXTiledMap::objectGroupNamed(const char* groupName)
{
    if (!groupName || !m_pObjectGroups) return nullptr;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(m_pObjectGroups, obj)
    {
        MMTMXObjectGroup* group = static_cast<MMTMXObjectGroup*>(obj);
        // Wrapped in a string so that the text is compared, not the addresses.
        if (std::string(group->getGroupName()) == groupName) return group;
    }
    return nullptr;
}

MMString* MMTMXTiledMap::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties) return nullptr;
    return dynamic_cast<MMString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

MMDictionary* MMTMXTiledMap::propertiesForGID(int gid)
{
    if (!m_pTileProperties) return nullptr;
    // The cast selects the lookup by integer key; propertyNamed() uses the one by string.
    return dynamic_cast<MMDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(gid)));
}

const MMSize& MMTMXTiledMap::getMapSize() { return m_tMapSize; }
void MMTMXTiledMap::setMapSize(const MMSize& size) { m_tMapSize = size; }
const MMSize& MMTMXTiledMap::getTileSize() { return m_tTileSize; }
void MMTMXTiledMap::setTileSize(const MMSize& size) { m_tTileSize = size; }
int MMTMXTiledMap::getMapOrientation() { return m_nMapOrientation; }
void MMTMXTiledMap::setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
MMArray* MMTMXTiledMap::getObjectGroups() { return m_pObjectGroups; }

void MMTMXTiledMap::setObjectGroups(MMArray* groups)
{
    // Retain comes before release, so setting the same array again is harmless.
    MM_SAFE_RETAIN(groups);
    MM_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

MMDictionary* MMTMXTiledMap::getProperties() { return m_pProperties; }

void MMTMXTiledMap::setProperties(MMDictionary* properties)
{
    MM_SAFE_RETAIN(properties);
    MM_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

}  // namespace marmot
