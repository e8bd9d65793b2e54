/*
 * Works out where a tile lies in its tileset image from the tile size, the margin around the image
 * and the spacing between tiles.
 */
#include "marmot/tilemap_parallax_nodes/MMTMXTilesetInfo.h"

#include <cmath>

#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"

namespace marmot {

MMTMXTilesetInfo::MMTMXTilesetInfo()
    : m_uFirstGid(0)
    , m_tTileSize(MMSizeZero)
    , m_uSpacing(0)
    , m_uMargin(0)
    , m_tImageSize(MMSizeZero)
{
}

MMTMXTilesetInfo::~MMTMXTilesetInfo() {}

int MMTMXTilesetInfo::columns() const
{
    // Written as negated comparisons so that NaN sizes are refused too.
    if (!(m_tTileSize.width > 0) || !(m_tTileSize.height > 0)) return 0;
    // The last tile has no spacing after it, so one spacing is added back: width 138, margin 2,
    // spacing 2 and tiles 32 wide give 136 / 34 = 4 columns.
    float c = (m_tImageSize.width - 2.0f * static_cast<float>(m_uMargin) + static_cast<float>(m_uSpacing)) /
              (m_tTileSize.width + static_cast<float>(m_uSpacing));
    if (!(c >= 1) || !std::isfinite(c)) return 0;
    // Capped before the cast, since converting a float too large for int is undefined.
    if (c > 1e6f) return 1000000;
    return static_cast<int>(c);
}

MMRect MMTMXTilesetInfo::rectForGID(uint32_t gid) const
{
    const int cols = columns();
    if (cols <= 0) return MMRect(0, 0, 0, 0);
    // With 4 columns, first GID 1 and the sizes above, GID 6 gives n = 5: column 1, row 1, so x =
    // 1 * 34 + 2 = 36.
    const uint32_t n = (gid & kMMFlippedMask) - m_uFirstGid;
    const uint32_t c = static_cast<uint32_t>(cols);
    MMRect rect;
    rect.size = m_tTileSize;
    rect.origin.x = static_cast<float>(n % c) * (m_tTileSize.width + static_cast<float>(m_uSpacing)) +
                    static_cast<float>(m_uMargin);
    rect.origin.y = static_cast<float>(n / c) * (m_tTileSize.height + static_cast<float>(m_uSpacing)) +
                    static_cast<float>(m_uMargin);
    return rect;
}

}  // namespace marmot
