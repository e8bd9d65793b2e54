/*
 * Pairs a retained contour with its own vertex array, which starts empty and is filled by
 * MMColliderDetector; the destructor releases both.
 */
#include "extensions/MarmotStudio/Armature/physics/ColliderBody.h"

#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

ColliderBody::ColliderBody(MMContourData* contourData)
    : m_pContourData(contourData), m_pCalculatedVertexList(new MMArray())
{
    m_pCalculatedVertexList->init();
    if (m_pContourData) m_pContourData->retain();
}

ColliderBody::~ColliderBody()
{
    if (m_pContourData) m_pContourData->release();
    m_pCalculatedVertexList->release();
}

}  // namespace extension
}  // namespace marmot
