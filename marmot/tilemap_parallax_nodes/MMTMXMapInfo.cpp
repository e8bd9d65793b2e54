/*
 * Reads a tile map's XML with a SAX parser and turns its elements into tileset, layer and object
 * group records and property dictionaries. internalInit must reset the state first; the parser
 * then calls startElement, textHandler and endElement, which share the parent element, the data
 * flags and the collected text. Layer cells are decoded when their data element closes and go to
 * the last layer added. An external tileset is read by a nested parse on the same object, tracked
 * by a stack of paths. A refusal sets a flag that makes the handlers ignore further elements and
 * the load fail.
 */
#include "marmot/tilemap_parallax_nodes/MMTMXMapInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/base64.h"
#include "marmot/support/mmUtils.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"
#include "marmot/tilemap_parallax_nodes/MMTMXObjectGroup.h"
#include "marmot/tilemap_parallax_nodes/MMTMXTilesetInfo.h"

namespace marmot {

namespace {

typedef std::map<std::string, std::string> AttributeMap;

// A missing attribute reads as an empty string, so callers cannot tell it from one written empty.
// The static string keeps the returned reference valid in that case; otherwise the reference lives
// as long as the map passed in.
const std::string& valueForKey(const char* key, const AttributeMap* dict)
{
    static const std::string empty;
    if (!dict) return empty;
    auto it = dict->find(key);
    return it == dict->end() ? empty : it->second;
}

double realValue(const std::string& s) { return std::atof(s.c_str()); }
int intValue(const std::string& s) { return mmTextToInt(s.c_str()); }

// A point moved by its group's offset stays within the int range.
int shifted(int value, int offset)
{
    // The sum is made in long long because 2147483647 plus 1 would already overflow an int before
    // it could be limited.
    return mmSaturateToInt(static_cast<long long>(value) + offset);
}

// Truncation that cannot overflow: values out of the int range become 0.
std::string folderOf(const std::string& path)
{
    // The slash is kept, so maps/a.tmx gives maps/ and a file name can be appended directly. A
    // bare file name gives an empty folder.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// The arrays and dictionaries stay null until internalInit creates them, so no parse may start on
// a merely constructed object.
MMTMXMapInfo::MMTMXMapInfo()
    : m_nOrientation(MMTMXOrientationOrtho)
    , m_tMapSize(MMSizeZero)
    , m_tTileSize(MMSizeZero)
    , m_pLayers(nullptr)
    , m_pTilesets(nullptr)
    , m_pObjectGroups(nullptr)
    , m_nParentElement(TMXPropertyNone)
    , m_uParentGID(0)
    , m_nLayerAttribs(TMXLayerAttribNone)
    , m_bStoringCharacters(false)
    , m_pProperties(nullptr)
    , m_pTileProperties(nullptr)
    , m_uCurrentFirstGID(0)
    , m_bInData(false)
    , m_bRefused(false)
    , m_bSawMap(false)
    , m_bUnreadableData(false)
    , m_nTilesetDepth(0)
{
}

MMTMXMapInfo::~MMTMXMapInfo()
{
    MM_SAFE_RELEASE(m_pTilesets);
    MM_SAFE_RELEASE(m_pLayers);
    MM_SAFE_RELEASE(m_pProperties);
    MM_SAFE_RELEASE(m_pTileProperties);
    MM_SAFE_RELEASE(m_pObjectGroups);
}

// The caller gets an autoreleased object and must retain it to keep it. A failed load gives up its
// only reference here and returns null.
MMTMXMapInfo* MMTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    MMTMXMapInfo* ret = new MMTMXMapInfo();
    if (ret->initWithTMXFile(tmxFile)) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

// Brings the object to its state before a parse, dropping the results of an earlier one. It has to
// run before parseXMLFile, because the element handlers use the arrays and dictionaries without
// null checks. A null argument leaves the stored name or resource path as it was.
void MMTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath)
{
    MM_SAFE_RELEASE(m_pTilesets);
    MM_SAFE_RELEASE(m_pLayers);
    // The arrays come from create functions that hand over no reference, so each is retained; the
    // dictionaries below are made with new and already carry one.
    m_pTilesets = MMArray::create();
    m_pTilesets->retain();
    m_pLayers = MMArray::create();
    m_pLayers->retain();
    if (tmxFileName) m_sTMXFileName = MMFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    if (resourcePath) m_sResources = resourcePath;
    MM_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = MMArray::createWithCapacity(4);
    m_pObjectGroups->retain();
    MM_SAFE_RELEASE(m_pProperties);
    m_pProperties = new MMDictionary();
    MM_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = new MMDictionary();
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
    m_bInData = false;
    m_vXmlGids.clear();
    m_vParseStack.clear();
    m_bRefused = false;
    m_bSawMap = false;
    m_bUnreadableData = false;
    m_nTilesetDepth = 0;
}

bool MMTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile) return false;
    internalInit(tmxFile, nullptr);
    if (!parseXMLFile(m_sTMXFileName.c_str())) {
        MMLog("MMTMXMapInfo: tile map %s could not be read", tmxFile);
        return false;
    }
    // XML without a map element, such as a tileset file passed as the map, can parse without
    // error, so it has to be caught separately.
    if (!m_bSawMap) {
        MMLog("MMTMXMapInfo: %s could not be read: it holds no map element", tmxFile);
        return false;
    }
    return true;
}

// Runs one parse with this object as the receiver of the events. It is called for the map and
// again, nested inside startElement, for an external tileset, each time with its own parser. A
// refusal makes it return false even when the XML itself parsed well.
bool MMTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    if (!xmlFilename) return false;
    std::string fullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    // The top of the stack names the file being read: image names are resolved from its folder,
    // and a tileset source that is already on the stack is refused.
    m_vParseStack.push_back(fullPath);
    MMSAXParser parser;
    bool ok = parser.init("UTF-8");
    if (ok) {
        parser.setDelegator(this);
        ok = parser.parse(fullPath.c_str());
    }
    // Popped after a failed parse too, or the map's later image names would be resolved from the
    // tileset file's folder.
    m_vParseStack.pop_back();
    return ok && !m_bRefused;
}

// Marks the whole load as failed. The parser is not stopped: it keeps delivering events, which the
// start and end handlers drop, and parseXMLFile then returns false.
void MMTMXMapInfo::refuse(const char* why, const std::string& what)
{
    MMLog("MMTMXMapInfo: %s refused: %s \"%s\"", m_sTMXFileName.c_str(), why, what.c_str());
    m_bRefused = true;
}

// Turns a name written in a file into a path in out. A name that does not resolve fails the whole
// load, not just the element that holds it, so callers only have to return on false.
bool MMTMXMapInfo::resolveWrittenPath(const std::string& folder, const std::string& written, const char* what,
                                      std::string& out)
{
    // The file that writes the name: the map, or the tileset file being read.
    const std::string& owner = m_vParseStack.empty() ? m_sTMXFileName : m_vParseStack.back();
    if (MMFileUtils::sharedFileUtils()->resolveWrittenName(folder, written, owner, "MMTMXMapInfo", what, out))
        return true;
    m_bRefused = true;
    return false;
}

// Reads a tileset kept in a file of its own, while the map's tileset element is still open. The
// first GID is written in the map, so it is handed to the nested tileset element through
// m_uCurrentFirstGID. A file that cannot be parsed is logged and the map goes on; a source that
// does not resolve or is already being read refuses the map.
void MMTMXMapInfo::parseExternalTileset(const std::string& source, uint32_t firstGid)
{
    std::string path;
    if (!resolveWrittenPath(folderOf(m_sTMXFileName), source, "tileset source", path)) return;
    MMFileUtils* fu = MMFileUtils::sharedFileUtils();
    std::string fullPath = fu->fullPathForFilename(path.c_str());
    // A path on the stack is still being parsed, and reading it again would recurse without end.
    if (std::find(m_vParseStack.begin(), m_vParseStack.end(), fullPath) != m_vParseStack.end()) {
        refuse("a tileset source names a file that is being read", source);
        return;
    }
    m_uCurrentFirstGID = firstGid;
    // The outer layer and data state is not the tileset file's business.
    const int parent = m_nParentElement;
    if (!parseXMLFile(fullPath.c_str()) && !m_bRefused) {
        MMLog("MMTMXMapInfo: tileset file %s of %s could not be read", source.c_str(), m_sTMXFileName.c_str());
    }
    // Tile elements in the tileset file change the parent element; without this, properties that
    // follow in the map would go to a tile.
    m_nParentElement = parent;
    // Cleared for a file that had no tileset element to use the number up; otherwise the map's
    // next tileset would take it as its own.
    m_uCurrentFirstGID = 0;
}

// Handles an opening tag by its name. Elements that can own properties record themselves in
// m_nParentElement, and a later property element uses that, with the last object of the matching
// array, to find its dictionary. Each container must therefore be added to its array before its
// nested elements arrive.
void MMTMXMapInfo::startElement(void* ctx, const char* name, const char** atts)
{
    MM_UNUSED_PARAM(ctx);
    if (m_bRefused || !name) return;
    AttributeMap attributeDict;
    if (atts) {
        // The list alternates names and values and ends with a null pointer.
        for (int i = 0; atts[i] && atts[i + 1]; i += 2) attributeDict[atts[i]] = atts[i + 1];
    }
    const AttributeMap* attrs = &attributeDict;
    const std::string elementName = name;

    if (elementName == "map") {
        (void)valueForKey("version", attrs);
        const std::string& orientation = valueForKey("orientation", attrs);
        if (orientation == "orthogonal") {
            m_nOrientation = MMTMXOrientationOrtho;
        } else if (orientation == "isometric") {
            m_nOrientation = MMTMXOrientationIso;
        } else if (orientation == "hexagonal") {
            m_nOrientation = MMTMXOrientationHex;
        } else if (!orientation.empty()) {
            // Drawn in a layout it is not meant for, the map would be wrong everywhere.
            refuse("the engine does not lay out the orientation", orientation);
            return;
        } else {
            MMLog("MMTMXMapInfo: %s names no orientation: orthogonal", m_sTMXFileName.c_str());
        }
        m_tMapSize = MMSize(static_cast<float>(realValue(valueForKey("width", attrs))),
                            static_cast<float>(realValue(valueForKey("height", attrs))));
        m_tTileSize = MMSize(static_cast<float>(realValue(valueForKey("tilewidth", attrs))),
                             static_cast<float>(realValue(valueForKey("tileheight", attrs))));
        m_nParentElement = TMXPropertyMap;
        m_bSawMap = true;
    } else if (elementName == "tileset") {
        // A depth and not a flag, because an external tileset opens its own tileset element inside
        // the map's: the depth goes to 2, and closing the inner one must not look like leaving the
        // tileset.
        ++m_nTilesetDepth;
        const std::string& externalTilesetFilename = valueForKey("source", attrs);
        if (!externalTilesetFilename.empty()) {
            parseExternalTileset(externalTilesetFilename,
                                 static_cast<uint32_t>(intValue(valueForKey("firstgid", attrs))));
        } else {
            MMTMXTilesetInfo* tileset = new MMTMXTilesetInfo();
            tileset->m_sName = valueForKey("name", attrs);
            // Zero means that no number was handed down and the element's own firstgid counts. A
            // number from the map is used once and cleared, so it cannot leak into the next
            // tileset.
            if (m_uCurrentFirstGID == 0) {
                tileset->m_uFirstGid = static_cast<uint32_t>(intValue(valueForKey("firstgid", attrs)));
            } else {
                tileset->m_uFirstGid = m_uCurrentFirstGID;
                m_uCurrentFirstGID = 0;
            }
            tileset->m_uSpacing = static_cast<uint32_t>(intValue(valueForKey("spacing", attrs)));
            tileset->m_uMargin = static_cast<uint32_t>(intValue(valueForKey("margin", attrs)));
            tileset->m_tTileSize = MMSize(static_cast<float>(realValue(valueForKey("tilewidth", attrs))),
                                          static_cast<float>(realValue(valueForKey("tileheight", attrs))));
            m_pTilesets->addObject(tileset);
            // The array keeps the tileset alive from here on; only the reference from new is given
            // up. Nested image and tile elements reach it through lastObject.
            tileset->release();
        }
    } else if (elementName == "tile") {
        // Inside layer data a tile element is one cell; elsewhere it describes a tile of the last
        // tileset. The data flag tells the two apart.
        if (m_bInData && m_nParentElement == TMXPropertyLayer) {
            // XML encoded layer data: one tile element per cell.
            if (m_nLayerAttribs == TMXLayerAttribNone) {
                // Parsed as unsigned because the flip flags use the top bits: 2147483649 is
                // 0x80000001, tile 1 flipped horizontally, and does not fit an int.
                m_vXmlGids.push_back(
                    static_cast<uint32_t>(std::strtoul(valueForKey("gid", attrs).c_str(), nullptr, 10)));
            }
        } else {
            MMTMXTilesetInfo* info = static_cast<MMTMXTilesetInfo*>(m_pTilesets->lastObject());
            if (info) {
                // Ids count from 0 within a tileset while GIDs run across the whole map: with a
                // first GID of 17, id 3 becomes GID 20, the key of its properties.
                m_uParentGID = info->m_uFirstGid + static_cast<uint32_t>(intValue(valueForKey("id", attrs)));
                MMDictionary* dict = new MMDictionary();
                m_pTileProperties->setObject(dict, static_cast<intptr_t>(m_uParentGID));
                dict->release();
                m_nParentElement = TMXPropertyTile;
            }
        }
    } else if (elementName == "layer") {
        MMTMXLayerInfo* layer = new MMTMXLayerInfo();
        layer->m_sName = valueForKey("name", attrs);
        layer->m_tLayerSize = MMSize(static_cast<float>(realValue(valueForKey("width", attrs))),
                                     static_cast<float>(realValue(valueForKey("height", attrs))));
        // Only a written 0 hides the layer; a missing attribute leaves it visible.
        layer->m_bVisible = valueForKey("visible", attrs) != "0";
        const std::string& opacity = valueForKey("opacity", attrs);
        if (opacity.empty()) {
            layer->m_cOpacity = 255;
        } else {
            // The file gives a fraction from 0 to 1: 0.5 becomes 127.5 and is cut to 127.
            layer->m_cOpacity = static_cast<unsigned char>(mmTruncToInt(255 * realValue(opacity)));
        }
        layer->m_tOffset = MMPoint(static_cast<float>(realValue(valueForKey("x", attrs))),
                                   static_cast<float>(realValue(valueForKey("y", attrs))));
        m_pLayers->addObject(layer);
        layer->release();
        m_nParentElement = TMXPropertyLayer;
    } else if (elementName == "objectgroup") {
        MMTMXObjectGroup* objectGroup = new MMTMXObjectGroup();
        objectGroup->setGroupName(valueForKey("name", attrs).c_str());
        // The group's offset is written in tiles: x of 2 with tiles 32 wide gives 64. The map
        // element must have been read before, since it sets the tile size.
        MMPoint positionOffset(static_cast<float>(realValue(valueForKey("x", attrs)) * m_tTileSize.width),
                               static_cast<float>(realValue(valueForKey("y", attrs)) * m_tTileSize.height));
        objectGroup->setPositionOffset(positionOffset);
        m_pObjectGroups->addObject(objectGroup);
        objectGroup->release();
        m_nParentElement = TMXPropertyObjectGroup;
    } else if (elementName == "image") {
        MMTMXTilesetInfo* tileset = static_cast<MMTMXTilesetInfo*>(m_pTilesets->lastObject());
        const std::string& source = valueForKey("source", attrs);
        // Relative to the file that writes it: an external tileset in another
        // folder names its image from there, as map editors write it.
        std::string path;
        // Resolved before checking whose image it is, so a name that does not resolve refuses the
        // map even outside a tileset.
        if (!resolveWrittenPath(folderOf(m_vParseStack.empty() ? m_sTMXFileName : m_vParseStack.back()), source,
                                "image source", path)) {
            return;
        }
        // Only a tileset's own image: an image layer's must not replace it.
        if (tileset && m_nTilesetDepth > 0) tileset->m_sSourceImage = path;
    } else if (elementName == "data") {
        const std::string& encoding = valueForKey("encoding", attrs);
        const std::string& compression = valueForKey("compression", attrs);
        // With no encoding this value stays, and it is what makes startElement collect tile
        // elements and endElement pack them.
        m_nLayerAttribs = TMXLayerAttribNone;
        m_bInData = true;
        m_vXmlGids.clear();
        // Text left over from a layer that did not decode must not run into this one.
        m_sCurrentString.clear();
        m_bUnreadableData = false;
        if (encoding == "base64") {
            m_nLayerAttribs |= TMXLayerAttribBase64;
            m_bStoringCharacters = true;
            if (compression == "gzip") {
                m_nLayerAttribs |= TMXLayerAttribGzip;
            } else if (compression == "zlib") {
                m_nLayerAttribs |= TMXLayerAttribZlib;
            } else if (!compression.empty()) {
                // Still-compressed bytes are no tile ids: the layer gets none.
                MMLog("MMTMXMapInfo: %s: unsupported compression \"%s\": the layer gets no tiles",
                      m_sTMXFileName.c_str(), compression.c_str());
                // Tells endElement to skip decoding, although the base64 bit is already set.
                m_bUnreadableData = true;
                m_bStoringCharacters = false;
            }
        } else if (!encoding.empty()) {
            // The attributes stay at none and no text is stored, so a layer in CSV, for example,
            // gets no tiles while the rest of the map still loads.
            MMLog("MMTMXMapInfo: %s: unsupported encoding \"%s\"", m_sTMXFileName.c_str(), encoding.c_str());
        }
    } else if (elementName == "object") {
        MMTMXObjectGroup* objectGroup = static_cast<MMTMXObjectGroup*>(m_pObjectGroups->lastObject());
        if (objectGroup) {
            MMDictionary* dict = new MMDictionary();
            const char* keys[] = {"name", "type", "width", "height", "gid"};
            // Missing attributes are stored as empty strings, so a lookup of these keys finds a
            // string in either case.
            for (const char* key : keys) dict->setObject(MMString::create(valueForKey(key, attrs)), key);

            const MMPoint& offset = objectGroup->getPositionOffset();
            const int x = shifted(intValue(valueForKey("x", attrs)), mmTruncToInt(offset.x));
            int y = shifted(intValue(valueForKey("y", attrs)), mmTruncToInt(offset.y));
            // The file measures y down from the top to the object's upper edge; the stored y goes
            // up from the bottom to its lower edge. In a map 10 tiles of 32 high, an object at y
            // 64 with height 32 gets 320 - 64 - 32 = 224. The group's offset is already in y, so a
            // positive one lowers the result.
            y = mmSaturateToInt(static_cast<long long>(mmTruncToInt(static_cast<double>(m_tMapSize.height) *
                                                              m_tTileSize.height)) -
                          y - intValue(valueForKey("height", attrs)));
            dict->setObject(MMString::createWithFormat("%d", x), "x");
            dict->setObject(MMString::createWithFormat("%d", y), "y");
            objectGroup->getObjects()->addObject(dict);
            dict->release();
        }
        m_nParentElement = TMXPropertyObject;
    } else if (elementName == "property") {
        const std::string& propertyName = valueForKey("name", attrs);
        // Stored in the dictionary of the current parent element; when that is none, the value is
        // dropped.
        MMString* value = MMString::create(valueForKey("value", attrs));
        if (m_nParentElement == TMXPropertyMap) {
            m_pProperties->setObject(value, propertyName);
        } else if (m_nParentElement == TMXPropertyLayer) {
            MMTMXLayerInfo* layer = static_cast<MMTMXLayerInfo*>(m_pLayers->lastObject());
            if (layer) layer->getProperties()->setObject(value, propertyName);
        } else if (m_nParentElement == TMXPropertyObjectGroup) {
            MMTMXObjectGroup* group = static_cast<MMTMXObjectGroup*>(m_pObjectGroups->lastObject());
            if (group) group->getProperties()->setObject(value, propertyName);
        } else if (m_nParentElement == TMXPropertyObject) {
            MMTMXObjectGroup* group = static_cast<MMTMXObjectGroup*>(m_pObjectGroups->lastObject());
            // The open object is the last one of the last group, because startElement appends it
            // before its properties arrive.
            MMDictionary* dict = group ? static_cast<MMDictionary*>(group->getObjects()->lastObject()) : nullptr;
            if (dict) dict->setObject(value, propertyName);
        } else if (m_nParentElement == TMXPropertyTile) {
            MMDictionary* dict =
                static_cast<MMDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(m_uParentGID)));
            if (dict) dict->setObject(value, propertyName);
        }
    } else if (elementName == "polygon") {
        MMTMXObjectGroup* group = static_cast<MMTMXObjectGroup*>(m_pObjectGroups->lastObject());
        MMDictionary* dict = group ? static_cast<MMDictionary*>(group->getObjects()->lastObject()) : nullptr;
        if (dict) {
            MMArray* points = MMArray::create();
            const MMPoint& offset = group->getPositionOffset();
            const std::string& text = valueForKey("points", attrs);
            size_t start = 0;
            // Cuts the text at spaces: "0,0 32,16" gives the pairs "0,0" and "32,16". The last
            // pair ends at the text's size, which puts start past it and ends the loop.
            while (start < text.size()) {
                size_t end = text.find(' ', start);
                if (end == std::string::npos) end = text.size();
                std::string pair = text.substr(start, end - start);
                start = end + 1;
                // Two spaces in a row give an empty piece, which is no point.
                if (pair.empty()) continue;
                size_t comma = pair.find(',');
                // Without a comma the whole piece is taken as x and y is read from an empty
                // string.
                std::string xs = pair.substr(0, comma);
                std::string ys = comma == std::string::npos ? std::string() : pair.substr(comma + 1);
                MMDictionary* point = MMDictionary::create();
                point->setObject(MMString::createWithFormat("%d", shifted(intValue(xs), mmTruncToInt(offset.x))), "x");
                point->setObject(MMString::createWithFormat("%d", shifted(intValue(ys), mmTruncToInt(offset.y))), "y");
                points->addObject(point);
            }
            dict->setObject(points, "points");
        }
    }
}

// Gives the last layer its GIDs from raw bytes, four per cell. The bytes are copied, so the caller
// still owns and frees its buffer. Any earlier tiles are freed first, and on a failure the layer
// is left with a null pointer, never with a partly filled array.
void MMTMXMapInfo::takeLayerTiles(const unsigned char* bytes, uint64_t byteCount)
{
    MMTMXLayerInfo* layer = static_cast<MMTMXLayerInfo*>(m_pLayers->lastObject());
    if (!layer) return;
    const uint64_t cells = layer->cellCount();
    if (layer->m_bOwnTiles) std::free(layer->m_pTiles);
    layer->m_pTiles = nullptr;
    // Only whole GIDs count: a 10x10 layer needs 100, and 399 bytes hold 99, so it is refused.
    // Surplus bytes are ignored.
    if (cells == 0 || byteCount / 4 < cells) {
        MMLog("MMTMXMapInfo: %s: layer \"%s\" refused: its data holds %llu GIDs, its size %gx%g needs %llu",
              m_sTMXFileName.c_str(), layer->m_sName.c_str(), static_cast<unsigned long long>(byteCount / 4),
              layer->m_tLayerSize.width, layer->m_tLayerSize.height, static_cast<unsigned long long>(cells));
        return;
    }
    // Must be malloc, because the layer's destructor and the line above that drops old tiles use
    // free.
    uint32_t* tiles = static_cast<uint32_t*>(std::malloc(cells * sizeof(uint32_t)));
    if (!tiles) {
        MMLog("MMTMXMapInfo: no memory for layer \"%s\"", layer->m_sName.c_str());
        return;
    }
    // GIDs are stored little-endian.
    for (uint64_t i = 0; i < cells; ++i) {
        const unsigned char* b = bytes + i * 4;
        // Built byte by byte, so the result does not depend on the machine's byte order or the
        // buffer's alignment. The bytes 05 00 00 80 give 0x80000005: tile 5 with the horizontal
        // flag.
        tiles[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                   static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    layer->m_pTiles = tiles;
    layer->m_bOwnTiles = true;
}

// Handles a closing tag. Closing data is where the work happens: the text or cells collected since
// its opening tag are decoded and passed to takeLayerTiles. A layer whose data fails to decode is
// logged and the map still loads.
void MMTMXMapInfo::endElement(void* ctx, const char* name)
{
    MM_UNUSED_PARAM(ctx);
    if (m_bRefused || !name) return;
    const std::string elementName = name;

    if (elementName == "data") {
        m_bInData = false;
        if (m_bUnreadableData) {
            m_bUnreadableData = false;
            m_sCurrentString.clear();
        } else if (m_nLayerAttribs & TMXLayerAttribBase64) {
            m_bStoringCharacters = false;
            MMTMXLayerInfo* layer = static_cast<MMTMXLayerInfo*>(m_pLayers->lastObject());
            unsigned char* buffer = nullptr;
            // The decoder allocates the buffer, which has to be released with delete[] on each
            // path below.
            int len = base64Decode(reinterpret_cast<const unsigned char*>(m_sCurrentString.data()),
                                   static_cast<unsigned int>(m_sCurrentString.size()), &buffer);
            if (!buffer || len <= 0) {
                delete[] buffer;
                MMLog("MMTMXMapInfo: %s: layer data is not base64", m_sTMXFileName.c_str());
                // The undecoded text can stay here, since the next data element clears it.
                return;
            }
            if (m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
                unsigned char* deflated = nullptr;
                uint64_t hint64 = layer ? layer->cellCount() * 4 : 0;
                // The expected output size, four bytes a cell: 40000 for a 100x100 layer. When the
                // layer has no usable size, or would need 64 MiB or more, 256 KiB is used instead.
                unsigned int hint = hint64 > 0 && hint64 < (64u << 20) ? static_cast<unsigned int>(hint64) : 256 * 1024;
                int inflatedLen = ZipUtils::mmInflateMemoryWithHint(buffer, static_cast<unsigned int>(len), &deflated,
                                                                    hint);
                delete[] buffer;
                if (deflated && inflatedLen > 0) {
                    takeLayerTiles(deflated, static_cast<uint64_t>(inflatedLen));
                    m_sCurrentString.clear();
                } else {
                    MMLog("MMTMXMapInfo: %s: compressed layer data does not inflate", m_sTMXFileName.c_str());
                }
                // The inflated block is released with free, unlike the base64 buffer; the two must
                // not be swapped. It may still be null here, which free accepts.
                std::free(deflated);
            } else {
                takeLayerTiles(buffer, static_cast<uint64_t>(len));
                delete[] buffer;
                m_sCurrentString.clear();
            }
        } else if (m_nLayerAttribs == TMXLayerAttribNone && !m_vXmlGids.empty()) {
            // The collected cells are written out as little-endian bytes, the form takeLayerTiles
            // reads, so that XML cells go through the same size check as encoded data.
            std::vector<unsigned char> bytes(m_vXmlGids.size() * 4);
            for (size_t i = 0; i < m_vXmlGids.size(); ++i) {
                uint32_t g = m_vXmlGids[i];
                bytes[i * 4 + 0] = static_cast<unsigned char>(g);
                bytes[i * 4 + 1] = static_cast<unsigned char>(g >> 8);
                bytes[i * 4 + 2] = static_cast<unsigned char>(g >> 16);
                bytes[i * 4 + 3] = static_cast<unsigned char>(g >> 24);
            }
            m_vXmlGids.clear();
            takeLayerTiles(bytes.data(), bytes.size());
        }
    } else if (elementName == "tileset") {
        // Undoes the count from startElement. At zero, image elements no longer touch the last
        // tileset.
        if (m_nTilesetDepth > 0) --m_nTilesetDepth;
    } else if (elementName == "map" || elementName == "layer" || elementName == "objectgroup" ||
               elementName == "object") {
        // Falls back to none and not to the enclosing element, so a map's or group's own
        // properties are stored only when they come before its layers or objects.
        m_nParentElement = TMXPropertyNone;
    }
}

void MMTMXMapInfo::textHandler(void* ctx, const char* ch, int len)
{
    MM_UNUSED_PARAM(ctx);
    // A SAX parser may deliver one run of text in several pieces, so they are appended; endElement
    // decodes them once joined. Text outside base64 data is dropped here.
    if (m_bStoringCharacters && ch && len > 0) m_sCurrentString.append(ch, static_cast<size_t>(len));
}

int MMTMXMapInfo::getOrientation() { return m_nOrientation; }
void MMTMXMapInfo::setOrientation(int orientation) { m_nOrientation = orientation; }
// Counted in tiles; times the tile size it gives the map's extent, as used for placing objects.
const MMSize& MMTMXMapInfo::getMapSize() { return m_tMapSize; }
void MMTMXMapInfo::setMapSize(const MMSize& size) { m_tMapSize = size; }
const MMSize& MMTMXMapInfo::getTileSize() { return m_tTileSize; }
void MMTMXMapInfo::setTileSize(const MMSize& size) { m_tTileSize = size; }
// The map keeps its reference, so callers that hold on to the array must retain it. Null until
// internalInit has run.
MMArray* MMTMXMapInfo::getLayers() { return m_pLayers; }

void MMTMXMapInfo::setLayers(MMArray* layers)
{
    // The new array is retained before the old one is released; if both are the same, releasing
    // first could destroy it. The other setters below keep this order too.
    MM_SAFE_RETAIN(layers);
    MM_SAFE_RELEASE(m_pLayers);
    m_pLayers = layers;
}

MMArray* MMTMXMapInfo::getTilesets() { return m_pTilesets; }

void MMTMXMapInfo::setTilesets(MMArray* tilesets)
{
    MM_SAFE_RETAIN(tilesets);
    MM_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = tilesets;
}

MMArray* MMTMXMapInfo::getObjectGroups() { return m_pObjectGroups; }

void MMTMXMapInfo::setObjectGroups(MMArray* groups)
{
    MM_SAFE_RETAIN(groups);
    MM_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

int MMTMXMapInfo::getParentElement() { return m_nParentElement; }
void MMTMXMapInfo::setParentElement(int element) { m_nParentElement = element; }
// GID of the last tile element read in a tileset, and the key under which its properties are
// stored.
uint32_t MMTMXMapInfo::getParentGID() { return m_uParentGID; }
void MMTMXMapInfo::setParentGID(uint32_t gid) { m_uParentGID = gid; }
int MMTMXMapInfo::getLayerAttribs() { return m_nLayerAttribs; }
void MMTMXMapInfo::setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
bool MMTMXMapInfo::getStoringCharacters() { return m_bStoringCharacters; }
void MMTMXMapInfo::setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
MMDictionary* MMTMXMapInfo::getProperties() { return m_pProperties; }

void MMTMXMapInfo::setProperties(MMDictionary* properties)
{
    MM_SAFE_RETAIN(properties);
    MM_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

}  // namespace marmot
