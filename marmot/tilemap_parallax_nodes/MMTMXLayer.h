#pragma once
// One tile layer of a tile map: a sprite batch node whose quads are the
// layer's non-empty tiles, each drawn from the tileset image, placed by the
// map's orientation, and optionally flipped, rotated and given its own depth.
// Every quad is made through one reused sprite; tiles are not nodes.

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"

namespace marmot {

class MMDictionary;
class MMSprite;
class MMString;
class MMTMXLayerInfo;
class MMTMXMapInfo;
class MMTMXTilesetInfo;
struct _mmCArray;

class MMTMXLayer : public MMSpriteBatchNode {
public:
    MMTMXLayer();
    ~MMTMXLayer() override;

    // Null when the layer cannot be built (its tileset image does not load).
    static MMTMXLayer* create(MMTMXTilesetInfo* tilesetInfo, MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(MMTMXTilesetInfo* tilesetInfo, MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo);
    // Builds the tiles' quads; false (with a log line) when the tileset cannot
    // cut tiles (its image is narrower than one tile).
    bool setupTiles();

    // Tile layers take no children.
    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    void removeChild(MMNode* child, bool cleanup) override;
    using MMSpriteBatchNode::removeChild;

    virtual const MMSize& getLayerSize();
    virtual void setLayerSize(const MMSize& size);
    virtual const MMSize& getMapTileSize();
    virtual void setMapTileSize(const MMSize& size);
    virtual uint32_t* getTiles();
    virtual void setTiles(uint32_t* tiles);
    virtual MMTMXTilesetInfo* getTileSet();
    virtual void setTileSet(MMTMXTilesetInfo* tileset);
    virtual unsigned int getLayerOrientation();
    virtual void setLayerOrientation(unsigned int orientation);
    virtual MMDictionary* getProperties();
    virtual void setProperties(MMDictionary* properties);

    // The layer's property of that name, or null.
    MMString* propertyNamed(const char* propertyName);
    // Bottom-left corner of the tile at a cell, in points.
    MMPoint positionAt(const MMPoint& tileCoordinate);
    // GID (flags included) of a cell; 0 outside the layer or without tiles.
    uint32_t tileGIDAt(const MMPoint& tileCoordinate);

    const char* getLayerName() { return m_sLayerName.c_str(); }
    uint32_t getMinGID() const { return m_uMinGID; }
    uint32_t getMaxGID() const { return m_uMaxGID; }
    unsigned char getLayerOpacity() const { return m_cOpacity; }
    int getVertexZValue() const { return m_nVertexZvalue; }
    bool isUseAutomaticVertexZ() const { return m_bUseAutomaticVertexZ; }
    // Cell index (x + y × width) of the quad at each atlas index.
    unsigned int atlasIndexCount() const;
    unsigned int cellForAtlasIndex(unsigned int atlasIndex) const;

protected:
    MMPoint calculateLayerOffset(const MMPoint& offset);
    void parseInternalProperties();
    void appendTileForGID(uint32_t gid, const MMPoint& pos);
    MMSprite* reusedTileWithRect(const MMRect& rect);
    void setupTileSprite(MMSprite* sprite, const MMPoint& pos, uint32_t gid);
    MMPoint positionForOrthoAt(const MMPoint& pos);
    MMPoint positionForIsoAt(const MMPoint& pos);
    MMPoint positionForHexAt(const MMPoint& pos);
    int vertexZForPos(const MMPoint& pos);

    MMSize m_tLayerSize;
    MMSize m_tMapTileSize;
    uint32_t* m_pTiles;  // owned (malloc'ed), width × height GIDs
    MMTMXTilesetInfo* m_pTileSet;
    unsigned int m_uLayerOrientation;
    MMDictionary* m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    uint32_t m_uMinGID;
    uint32_t m_uMaxGID;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    MMSprite* m_pReusedTile;
    _mmCArray* m_pAtlasIndexArray;
    float m_fContentScaleFactor;
};

}  // namespace marmot
