#pragma once
// Reads a tile map file (TMX XML) through the SAX parser into plain records:
// the map's geometry and properties, its tilesets, its tile layers with their
// decoded GIDs, its object groups and the properties of single tiles.

#include <cstdint>
#include <string>
#include <vector>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"
#include "marmot/platform/MMSAXParser.h"

namespace marmot {

class MMArray;
class MMDictionary;

enum {
    MMTMXOrientationOrtho = 0,
    MMTMXOrientationHex = 1,
    MMTMXOrientationIso = 2,
};

enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

enum {
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

class MMTMXMapInfo : public MMObject, public MMSAXDelegator {
public:
    MMTMXMapInfo();
    ~MMTMXMapInfo() override;

    // Null (with a log line) when the file cannot be read or is refused.
    static MMTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);
    bool parseXMLFile(const char* xmlFilename);

    virtual int getOrientation();
    virtual void setOrientation(int orientation);
    virtual const MMSize& getMapSize();
    virtual void setMapSize(const MMSize& size);
    virtual const MMSize& getTileSize();
    virtual void setTileSize(const MMSize& size);
    virtual MMArray* getLayers();
    virtual void setLayers(MMArray* layers);
    virtual MMArray* getTilesets();
    virtual void setTilesets(MMArray* tilesets);
    virtual MMArray* getObjectGroups();
    virtual void setObjectGroups(MMArray* groups);
    virtual int getParentElement();
    virtual void setParentElement(int element);
    virtual uint32_t getParentGID();
    virtual void setParentGID(uint32_t gid);
    virtual int getLayerAttribs();
    virtual void setLayerAttribs(int attribs);
    virtual bool getStoringCharacters();
    virtual void setStoringCharacters(bool storing);
    virtual MMDictionary* getProperties();
    virtual void setProperties(MMDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

    MMDictionary* getTileProperties() { return m_pTileProperties; }
    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    const std::string& getCurrentString() const { return m_sCurrentString; }

protected:
    void internalInit(const char* tmxFileName, const char* resourcePath);
    // The last layer gets `count` GIDs from `bytes` when that is enough for
    // its size; otherwise it is left without tiles and the reason is logged.
    void takeLayerTiles(const unsigned char* bytes, uint64_t byteCount);
    // Parses an external tileset file with this map info as delegate.
    void parseExternalTileset(const std::string& source, uint32_t firstGid);
    // Logs why the map is refused; the parse then reports failure.
    void refuse(const char* why, const std::string& what);
    // `written` (a path in a tile file) joined to `folder`; refuses the map
    // when it is absolute or leaves the resource tree.
    bool resolveWrittenPath(const std::string& folder, const std::string& written, const char* what,
                            std::string& out);

    int m_nOrientation;
    MMSize m_tMapSize;
    MMSize m_tTileSize;
    MMArray* m_pLayers;
    MMArray* m_pTilesets;
    MMArray* m_pObjectGroups;
    int m_nParentElement;
    uint32_t m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    MMDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    MMDictionary* m_pTileProperties;
    uint32_t m_uCurrentFirstGID;

    // Inside a data element (XML encoded GIDs come as its tile children).
    bool m_bInData;
    std::vector<uint32_t> m_vXmlGids;
    // Files being parsed, outermost first: a tileset naming one of them is refused.
    std::vector<std::string> m_vParseStack;
    bool m_bRefused;
    bool m_bSawMap;
    // The layer's data is in a form the engine does not read.
    bool m_bUnreadableData;
    // Tileset elements open, also across an external tileset file.
    int m_nTilesetDepth;
};

}  // namespace marmot
