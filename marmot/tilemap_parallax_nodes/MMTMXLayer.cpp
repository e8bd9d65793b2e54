/*
 * Turns a layer of a tile map into quads of one sprite batch, without keeping a sprite for each
 * tile. The init method loads the tileset texture and takes over the layer's data; setupTiles has
 * to follow, as it reads the layer properties and adds a quad for each non-empty cell. A single
 * reused sprite carries position, flips and depth of one tile at a time into the atlas.
 * m_pAtlasIndexArray runs parallel to the quads and stores the cell number behind each, which is
 * how removal finds its way back to the tile grid.
 */
#include "marmot/tilemap_parallax_nodes/MMTMXLayer.h"

#include <cstdlib>
#include <string>

#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/mmCArray.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXMapInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTilesetInfo.h"

namespace marmot {

MMTMXLayer::MMTMXLayer()
    : m_tLayerSize(MMSizeZero)
    , m_tMapTileSize(MMSizeZero)
    , m_pTiles(nullptr)
    , m_pTileSet(nullptr)
    , m_uLayerOrientation(0)
    , m_pProperties(nullptr)
    , m_cOpacity(255)
    , m_uMinGID(0)
    , m_uMaxGID(0)
    , m_nVertexZvalue(0)
    , m_bUseAutomaticVertexZ(false)
    , m_pReusedTile(nullptr)
    , m_pAtlasIndexArray(nullptr)
    , m_fContentScaleFactor(1)
{
}

MMTMXLayer::~MMTMXLayer()
{
    MM_SAFE_RELEASE(m_pTileSet);
    MM_SAFE_RELEASE(m_pReusedTile);
    MM_SAFE_RELEASE(m_pProperties);
    if (m_pAtlasIndexArray) {
        mmCArrayFree(m_pAtlasIndexArray);
        m_pAtlasIndexArray = nullptr;
    }
    // The layer owns the tile array and frees it with std::free, so it must come from malloc or
    // its relatives.
    std::free(m_pTiles);
    m_pTiles = nullptr;
}

// Returns an autoreleased layer, or null after releasing the half-built one. The layer has no
// quads until setupTiles runs.
MMTMXLayer* MMTMXLayer::create(MMTMXTilesetInfo* tilesetInfo, MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo)
{
    MMTMXLayer* ret = new MMTMXLayer();
    if (ret->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

bool MMTMXLayer::initWithTilesetInfo(MMTMXTilesetInfo* tilesetInfo, MMTMXLayerInfo* layerInfo, MMTMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo) return false;
    MMTexture2D* texture = nullptr;
    // A null tileset is allowed: the layer is then built without a texture, and setupTiles leaves
    // it empty. A tileset whose image cannot be loaded is a failure.
    if (tilesetInfo) {
        texture = MMTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
        if (!texture) {
            MMLog("MMTMXLayer: tileset image %s of layer \"%s\" could not be loaded",
                  tilesetInfo->m_sSourceImage.c_str(), layerInfo->m_sName.c_str());
            return false;
        }
    }
    const MMSize size = layerInfo->m_tLayerSize;
    const uint64_t cells = layerInfo->cellCount();
    // Atlas room for 35 percent of the cells, plus one so that an empty layer still asks for a
    // quad. A 10 x 10 layer gives 36.
    const unsigned int capacity = static_cast<unsigned int>(static_cast<double>(cells) * 0.35 + 1);
    if (!initWithTexture(texture, capacity)) return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    // Only the pointer is taken, and the destructor frees it, so the array must not be freed by
    // another owner as well.
    m_pTiles = layerInfo->m_pTiles;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(MMDictionary::createWithDictionary(layerInfo->getProperties()));

    m_fContentScaleFactor = MMDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tilesetInfo);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    // The offset depends on the map tile size and orientation, so both have to be set first. It
    // comes out in pixels and is divided into points, as is the content size below: 64 pixels at a
    // scale factor of 2 are 32 points.
    MMPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    setPosition(MMPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));
    // One slot per cell is enough for a full layer; a layer without cells still gets one slot.
    m_pAtlasIndexArray = mmCArrayNew(static_cast<unsigned int>(cells ? cells : 1));
    setContentSize(MMSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

// Converts an offset in tiles to pixels. Tile rows count downwards while node coordinates grow
// upwards, hence the minus signs. With 64 x 32 tiles, (2, 1) becomes (128, -32) for orthogonal
// maps and (32, -48) for isometric ones; other orientations get no offset.
MMPoint MMTMXLayer::calculateLayerOffset(const MMPoint& pos)
{
    switch (m_uLayerOrientation) {
    case MMTMXOrientationOrtho:
        return MMPoint(pos.x * m_tMapTileSize.width, -pos.y * m_tMapTileSize.height);
    case MMTMXOrientationIso:
        return MMPoint((m_tMapTileSize.width / 2) * (pos.x - pos.y), (m_tMapTileSize.height / 2) * (-pos.x - pos.y));
    default:
        return MMPointZero;
    }
}

// Reads the layer's depth settings. Without the vertex z property each tile keeps depth 0, a
// number applies to the whole layer, and "automatic" gives each cell its own depth through
// vertexZForPos.
void MMTMXLayer::parseInternalProperties()
{
    MMString* vertexz = propertyNamed("mm_vertexz");
    if (!vertexz) return;
    if (vertexz->getString() == "automatic") {
        m_bUseAutomaticVertexZ = true;
        MMString* alphaFuncVal = propertyNamed("mm_alpha_func");
        float alphaFuncValue = alphaFuncVal ? alphaFuncVal->floatValue() : 0.0f;
        // Alpha testing discards transparent pixels before they write depth; otherwise they would
        // hide tiles drawn later behind them.
        MMGLProgram* program =
            MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColorAlphaTest);
        if (program) {
            setShaderProgram(program);
            // GL sets uniforms on the program in use, so this must come before the value is set.
            program->use();
            program->setUniformLocationWith1f(program->getUniformLocationForName(kMMUniformAlphaTestValue),
                                              alphaFuncValue);
        }
    } else {
        m_nVertexZvalue = vertexz->intValue();
    }
}

bool MMTMXLayer::setupTiles()
{
    MMTexture2D* texture = m_pobTextureAtlas->getTexture();
    if (m_pTileSet && texture) {
        m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
        texture->setAliasTexParameters();
    }
    // Must run before the first tile is appended, because the depth settings are baked into each
    // quad.
    parseInternalProperties();

    if (!m_pTiles) return true;
    if (!m_pTileSet) {
        // Nothing covers its cells: the layer stays empty.
        return true;
    }
    if (m_pTileSet->columns() <= 0) {
        MMLog("MMTMXLayer: layer \"%s\" refused: tileset \"%s\" has zero columns (image %gx%g, tiles %gx%g)",
              m_sLayerName.c_str(), m_pTileSet->m_sName.c_str(), m_pTileSet->m_tImageSize.width,
              m_pTileSet->m_tImageSize.height, m_pTileSet->m_tTileSize.width, m_pTileSet->m_tTileSize.height);
        return false;
    }
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(m_tLayerSize.height);
    // Cells are visited row by row, so the cell numbers in m_pAtlasIndexArray start out in
    // ascending order. In a layer 10 cells wide, x = 3, y = 2 is cell 23.
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const uint32_t gid = m_pTiles[x + y * width];
            // GID 0 marks an empty cell. It gets no quad, so an atlas index is generally not equal
            // to its cell number.
            if (gid == 0) continue;
            appendTileForGID(gid, MMPoint(static_cast<float>(x), static_cast<float>(y)));
            if (gid < m_uMinGID) m_uMinGID = gid;
            if (gid > m_uMaxGID) m_uMaxGID = gid;
        }
    }
    return true;
}

// Returns the one sprite shared by all tiles, created on first use and given a new rectangle after
// that. The next call overwrites it, so its quad must be inserted into the atlas before then.
MMSprite* MMTMXLayer::reusedTileWithRect(const MMRect& rect)
{
    if (!m_pReusedTile) {
        m_pReusedTile = new MMSprite();
        m_pReusedTile->initWithTexture(m_pobTextureAtlas->getTexture(), rect, false);
        m_pReusedTile->setBatchNode(this);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
        m_pReusedTile->setBatchNode(this);
    }
    return m_pReusedTile;
}

void MMTMXLayer::appendTileForGID(uint32_t gid, const MMPoint& pos)
{
    MMRect rect = m_pTileSet->rectForGID(gid);
    rect = MMRect(rect.origin.x / m_fContentScaleFactor, rect.origin.y / m_fContentScaleFactor,
                  rect.size.width / m_fContentScaleFactor, rect.size.height / m_fContentScaleFactor);
    // The cell number, x + y * width, is the same index that m_pTiles uses.
    const intptr_t z = static_cast<intptr_t>(pos.x + pos.y * m_tLayerSize.width);
    MMSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    // Appending at the current count keeps entry i of the array paired with quad i of the atlas.
    const unsigned int indexForZ = m_pAtlasIndexArray->count;
    insertQuadFromSprite(tile, indexForZ);
    // The number itself is stored in the pointer slot; nothing is allocated, and the slot must
    // never be dereferenced.
    mmCArrayInsertValueAtIndex(m_pAtlasIndexArray, reinterpret_cast<void*>(z), indexForZ);
}

void MMTMXLayer::setupTileSprite(MMSprite* sprite, const MMPoint& pos, uint32_t gid)
{
    sprite->setPosition(positionAt(pos));
    sprite->setVertexZ(static_cast<float>(vertexZForPos(pos)));
    sprite->setAnchorPoint(MMPointZero);
    sprite->setOpacity(m_cOpacity);
    // The sprite still carries the flips and rotation of the previous tile, so they are cleared
    // before this tile's flags are applied.
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(MMPointZero);

    // The diagonal flag swaps the tile's axes, which is rebuilt here from a quarter turn and,
    // where needed, a mirror.
    if (gid & kMMTMXTileDiagonalFlag) {
        sprite->setAnchorPoint(MMPoint(0.5f, 0.5f));
        const MMPoint p = positionAt(pos);
        const MMSize& cs = sprite->getContentSize();
        // The turn is about the centre, so the position moves there from the cell's corner. Height
        // and width trade places because the turned tile does: a 32 x 64 tile is shifted by (32,
        // 16).
        sprite->setPosition(MMPoint(p.x + cs.height / 2, p.y + cs.width / 2));
        const uint32_t flag = gid & (kMMTMXTileHorizontalFlag | kMMTMXTileVerticalFlag);
        if (flag == kMMTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flag == kMMTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flag == (kMMTMXTileVerticalFlag | kMMTMXTileHorizontalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        // Without the diagonal flag the two flips are independent, and both may apply.
        if (gid & kMMTMXTileHorizontalFlag) sprite->setFlipX(true);
        if (gid & kMMTMXTileVerticalFlag) sprite->setFlipY(true);
    }
}

// Gives the position of a cell in points. The helpers work in pixels, and an unknown orientation
// yields the origin.
MMPoint MMTMXLayer::positionAt(const MMPoint& pos)
{
    MMPoint ret = MMPointZero;
    switch (m_uLayerOrientation) {
    case MMTMXOrientationOrtho:
        ret = positionForOrthoAt(pos);
        break;
    case MMTMXOrientationIso:
        ret = positionForIsoAt(pos);
        break;
    case MMTMXOrientationHex:
        ret = positionForHexAt(pos);
        break;
    default:
        break;
    }
    return MMPoint(ret.x / m_fContentScaleFactor, ret.y / m_fContentScaleFactor);
}

// Row 0 is the top row, so y is mirrored: in a layer of 10 rows with 32 x 32 tiles, cell (1, 0)
// lands at (32, 288) and the last row at y = 0.
MMPoint MMTMXLayer::positionForOrthoAt(const MMPoint& pos)
{
    return MMPoint(pos.x * m_tMapTileSize.width, (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height);
}

// In a 10 x 10 layer with 64 x 32 tiles, cell (0, 0) lands at (288, 288) and cell (9, 9) at (288,
// 0): x depends on the difference of the coordinates, y on their sum.
MMPoint MMTMXLayer::positionForIsoAt(const MMPoint& pos)
{
    return MMPoint(m_tMapTileSize.width / 2 * (m_tLayerSize.width + pos.x - pos.y - 1),
                   m_tMapTileSize.height / 2 * ((m_tLayerSize.height * 2 - pos.x - pos.y) - 2));
}

// Columns overlap by a quarter of the tile width, and odd columns sit half a tile lower. With 64 x
// 32 tiles and 10 rows, cell (1, 0) lands at (48, 272).
MMPoint MMTMXLayer::positionForHexAt(const MMPoint& pos)
{
    float diffY = 0;
    if (static_cast<int>(pos.x) % 2 == 1) diffY = -m_tMapTileSize.height / 2;
    return MMPoint(pos.x * m_tMapTileSize.width * 3 / 4,
                   (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height + diffY);
}

// Automatic depth rises towards the bottom of the map, so lower tiles are nearer. In a 10 x 10
// layer, isometric cells run from -20 at (0, 0) to -2 at (9, 9), and orthogonal rows from -10 to
// -1.
int MMTMXLayer::vertexZForPos(const MMPoint& pos)
{
    if (!m_bUseAutomaticVertexZ) return m_nVertexZvalue;
    float ret = 0;
    switch (m_uLayerOrientation) {
    case MMTMXOrientationIso: {
        const unsigned int maxVal = static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height);
        ret = -(static_cast<float>(maxVal) - (pos.x + pos.y));
        break;
    }
    case MMTMXOrientationOrtho:
        ret = -(m_tLayerSize.height - pos.y);
        break;
    default:
        break;
    }
    return static_cast<int>(ret);
}

// Returns the raw cell value, flip flags included. Positions outside the layer give 0, the same as
// an empty cell.
uint32_t MMTMXLayer::tileGIDAt(const MMPoint& pos)
{
    if (!m_pTiles || pos.x < 0 || pos.y < 0 || pos.x >= m_tLayerSize.width || pos.y >= m_tLayerSize.height) return 0;
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    return m_pTiles[static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y) * width];
}

unsigned int MMTMXLayer::atlasIndexCount() const { return m_pAtlasIndexArray ? m_pAtlasIndexArray->count : 0; }

// Maps a quad back to its cell, or returns MM_INVALID_INDEX when there is no such quad.
unsigned int MMTMXLayer::cellForAtlasIndex(unsigned int atlasIndex) const
{
    if (!m_pAtlasIndexArray || atlasIndex >= m_pAtlasIndexArray->count) return MM_INVALID_INDEX;
    return static_cast<unsigned int>(reinterpret_cast<intptr_t>(m_pAtlasIndexArray->items[atlasIndex]));
}

void MMTMXLayer::addChild(MMNode* child) { addChild(child, 0, kMMNodeTagInvalid); }
void MMTMXLayer::addChild(MMNode* child, int zOrder) { addChild(child, zOrder, kMMNodeTagInvalid); }

// The other overloads end here too. The child is neither stored nor retained, since atlas entries
// have to match cells of the grid.
void MMTMXLayer::addChild(MMNode* child, int zOrder, int tag)
{
    MM_UNUSED_PARAM(child);
    MM_UNUSED_PARAM(zOrder);
    MM_UNUSED_PARAM(tag);
    MMLog("MMTMXLayer: tile layers take no children");
}

void MMTMXLayer::removeChild(MMNode* child, bool cleanup)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(child);
    // Only tiles of this layer (children of it) are removed; anything else is ignored.
    if (!sprite || !m_pChildren || !m_pChildren->containsObject(sprite)) return;
    // Read before the base class removes the sprite, as the index is needed to find the cell.
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    if (m_pAtlasIndexArray && atlasIndex < m_pAtlasIndexArray->count) {
        const unsigned int cell = cellForAtlasIndex(atlasIndex);
        const uint64_t cells = static_cast<uint64_t>(m_tLayerSize.width) * static_cast<uint64_t>(m_tLayerSize.height);
        // Emptying the cell makes tileGIDAt report 0 for it from now on.
        if (m_pTiles && cell < cells) m_pTiles[cell] = 0;
        // The entry has to go along with its quad, or the entries after it would point to the
        // wrong cells.
        mmCArrayRemoveValueAtIndex(m_pAtlasIndexArray, atlasIndex);
    }
    MMSpriteBatchNode::removeChild(sprite, cleanup);
}

const MMSize& MMTMXLayer::getLayerSize() { return m_tLayerSize; }
void MMTMXLayer::setLayerSize(const MMSize& size) { m_tLayerSize = size; }
const MMSize& MMTMXLayer::getMapTileSize() { return m_tMapTileSize; }
void MMTMXLayer::setMapTileSize(const MMSize& size) { m_tMapTileSize = size; }
uint32_t* MMTMXLayer::getTiles() { return m_pTiles; }
void MMTMXLayer::setTiles(uint32_t* tiles) { m_pTiles = tiles; }
MMTMXTilesetInfo* MMTMXLayer::getTileSet() { return m_pTileSet; }

void MMTMXLayer::setTileSet(MMTMXTilesetInfo* tileset)
{
    // Retaining first matters when the same tileset is set again: releasing first could destroy
    // it.
    MM_SAFE_RETAIN(tileset);
    MM_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = tileset;
}

unsigned int MMTMXLayer::getLayerOrientation() { return m_uLayerOrientation; }
void MMTMXLayer::setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
MMDictionary* MMTMXLayer::getProperties() { return m_pProperties; }

void MMTMXLayer::setProperties(MMDictionary* properties)
{
    // Retain before release, for the same reason as in setTileSet.
    MM_SAFE_RETAIN(properties);
    MM_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// Gives null for a missing property and also for one that is not a string, so callers need only a
// null check.
MMString* MMTMXLayer::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties) return nullptr;
    return dynamic_cast<MMString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

}  // namespace marmot
