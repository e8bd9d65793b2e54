#pragma once
// One tile layer of a tile map file as read: its name, size, properties and
// the decoded GIDs, before a layer node takes them over.

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMDictionary;

// The three flag bits of a GID and the tile number under them.
enum : uint32_t {
    kMMTMXTileHorizontalFlag = 0x80000000u,
    kMMTMXTileVerticalFlag = 0x40000000u,
    kMMTMXTileDiagonalFlag = 0x20000000u,
    kMMFlipedAll = kMMTMXTileHorizontalFlag | kMMTMXTileVerticalFlag | kMMTMXTileDiagonalFlag,
    kMMFlippedMask = ~kMMFlipedAll,
};

class MMTMXLayerInfo : public MMObject {
public:
    MMTMXLayerInfo();
    ~MMTMXLayerInfo() override;

    virtual MMDictionary* getProperties();
    virtual void setProperties(MMDictionary* properties);

    // Number of cells the layer size asks for (0 for a size that is not a
    // usable count of cells).
    uint64_t cellCount() const;

    std::string m_sName;
    MMSize m_tLayerSize;
    uint32_t* m_pTiles;  // malloc'ed, cellCount() GIDs when set
    bool m_bVisible;
    unsigned char m_cOpacity;
    bool m_bOwnTiles;
    uint32_t m_uMinGID;
    uint32_t m_uMaxGID;
    MMPoint m_tOffset;

protected:
    MMDictionary* m_pProperties;
};

}  // namespace marmot
