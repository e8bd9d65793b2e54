/*
 * Construction, destruction and property ownership of one layer record, plus the cell count that
 * its tile buffer is checked against.
 */
#include "marmot/tilemap_parallax_nodes/MMTMXLayerInfo.h"

#include <cmath>
#include <cstdlib>

#include "marmot/cocoa/MMDictionary.h"

namespace marmot {

MMTMXLayerInfo::MMTMXLayerInfo()
    : m_tLayerSize(MMSizeZero)
    , m_pTiles(nullptr)
    , m_bVisible(true)
    , m_cOpacity(255)
    , m_bOwnTiles(true)
    , m_uMinGID(100000)
    , m_uMaxGID(0)
    , m_tOffset(MMPointZero)
    , m_pProperties(new MMDictionary())
{
}

MMTMXLayerInfo::~MMTMXLayerInfo()
{
    MM_SAFE_RELEASE(m_pProperties);
    // The buffer is malloc'ed, so free matches it; with the flag cleared it is left alone.
    if (m_bOwnTiles) std::free(m_pTiles);
    m_pTiles = nullptr;
}

MMDictionary* MMTMXLayerInfo::getProperties() { return m_pProperties; }

void MMTMXLayerInfo::setProperties(MMDictionary* properties)
{
    // Retaining first keeps the dictionary alive when the current one is set again.
    MM_SAFE_RETAIN(properties);
    MM_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

uint64_t MMTMXLayerInfo::cellCount() const
{
    // The negated test below also turns away NaN sizes.
    const double w = m_tLayerSize.width;
    const double h = m_tLayerSize.height;
    // A million cells a side is far beyond any map; it keeps the product in range.
    if (!(w >= 0 && h >= 0 && w < 1e6 && h < 1e6)) return 0;
    // Fractions are cut per side: 10.5 by 4 gives 40.
    return static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
}

}  // namespace marmot
