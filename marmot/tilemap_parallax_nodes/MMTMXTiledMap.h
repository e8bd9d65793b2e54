#pragma once
// The node that shows a tile map file: one MMTMXLayer child per visible tile
// layer, plus the map's object groups and properties as plain data.

#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

class MMArray;
class MMDictionary;
class MMString;
class MMTMXLayer;
class MMTMXLayerInfo;
class MMTMXMapInfo;
class MMTMXObjectGroup;
class MMTMXTilesetInfo;

class MMTMXTiledMap : public MMNode {
public:
    MMTMXTiledMap();
    ~MMTMXTiledMap() override;

    // Null (with a log line) when the file cannot be read or is refused.
    static MMTMXTiledMap* create(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);

    virtual const MMSize& getMapSize();
    virtual void setMapSize(const MMSize& size);
    virtual const MMSize& getTileSize();
    virtual void setTileSize(const MMSize& size);
    virtual int getMapOrientation();
    virtual void setMapOrientation(int orientation);
    virtual MMArray* getObjectGroups();
    virtual void setObjectGroups(MMArray* groups);
    virtual MMDictionary* getProperties();
    virtual void setProperties(MMDictionary* properties);

    MMTMXLayer* layerNamed(const char* layerName);
    MMTMXObjectGroup* objectGroupNamed(const char* groupName);
    MMString* propertyNamed(const char* propertyName);
    // The properties of a tile (by GID, flags cleared), or null.
    MMDictionary* propertiesForGID(int gid);

protected:
    bool buildWithMapInfo(MMTMXMapInfo* mapInfo);
    MMTMXLayer* parseLayer(MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo);
    MMTMXTilesetInfo* tilesetForLayer(MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo);

    MMSize m_tMapSize;
    MMSize m_tTileSize;
    int m_nMapOrientation;
    MMArray* m_pObjectGroups;
    MMDictionary* m_pProperties;
    MMDictionary* m_pTileProperties;
};

}  // namespace marmot
