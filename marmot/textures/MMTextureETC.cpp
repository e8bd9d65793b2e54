/*
 * Refuses each load with a log line, so the texture name, width and height keep the zeros set at
 * construction.
 */
#include "marmot/textures/MMTextureETC.h"

#include "marmot/platform/MMCommon.h"

namespace marmot {

MMTextureETC::MMTextureETC()
    : m_uName(0)
    , m_uWidth(0)
    , m_uHeight(0)
{
}

MMTextureETC::~MMTextureETC() {}

bool MMTextureETC::initWithFile(const char* file)
{
    MMLog("MMTextureETC: ETC textures are not supported here (%s)", file ? file : "(null)");
    return false;
}

} // namespace marmot
