#pragma once
// One tileset of a tile map: which GIDs it covers and where each tile lies in
// its image.

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMTMXTilesetInfo : public MMObject {
public:
    MMTMXTilesetInfo();
    ~MMTMXTilesetInfo() override;

    // Tiles a row of the image holds; 0 when the image is narrower than one
    // tile (or the tile size is not positive).
    int columns() const;
    // Pixel rectangle of the tile in the image; the zero rectangle when the
    // tileset has no columns.
    MMRect rectForGID(uint32_t gid) const;

    std::string m_sName;
    uint32_t m_uFirstGid;
    MMSize m_tTileSize;
    uint32_t m_uSpacing;
    uint32_t m_uMargin;
    std::string m_sSourceImage;
    MMSize m_tImageSize;
};

}  // namespace marmot
