/*
 * Keeps one body per contour and recalculates its vertices with an affine transform.
 * addContourData allocates the target vertices up front, so updateTransform only overwrites
 * coordinates, and does so only while setActive has switched the detector on.
 */
#include "extensions/MarmotStudio/Armature/physics/MMColliderDetector.h"

#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "extensions/MarmotStudio/Armature/datas/MMContourVertex2.h"
#include "extensions/MarmotStudio/Armature/physics/ColliderBody.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

MMColliderDetector* MMColliderDetector::create(MMBone* bone)
{
    MMColliderDetector* detector = new MMColliderDetector();
    if (detector->init(bone)) {
        detector->autorelease();
        return detector;
    }
    detector->release();
    return nullptr;
}

MMColliderDetector::MMColliderDetector() : m_pColliderBodyList(nullptr), m_bActive(false), m_pBone(nullptr) {}

MMColliderDetector::~MMColliderDetector()
{
    if (m_pColliderBodyList) {
        m_pColliderBodyList->removeAllObjects();
        m_pColliderBodyList->release();
    }
}

bool MMColliderDetector::init()
{
    // A repeated init keeps the existing list and its bodies.
    if (!m_pColliderBodyList) {
        m_pColliderBodyList = new MMArray();
        m_pColliderBodyList->init();
    }
    return true;
}

bool MMColliderDetector::init(MMBone* bone)
{
    init();
    setBone(bone);
    return true;
}

void MMColliderDetector::addContourData(MMContourData* contourData)
{
    if (!contourData) return;
    ColliderBody* body = new ColliderBody(contourData);
    m_pColliderBodyList->addObject(body);
    // The list now holds the body, so the pointer stays valid for the rest of the method.
    body->release();

    MMArray* calculated = body->getCalculatedVertexList();
    const unsigned int count = contourData->vertexList ? contourData->vertexList->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        // One target per source vertex keeps the indexes of both arrays matched. The targets stay
        // at (0, 0) until the first update while active.
        MMContourVertex2* vertex = new MMContourVertex2(0, 0);
        calculated->addObject(vertex);
        vertex->release();
    }
}

void MMColliderDetector::addContourDataList(MMArray* contourDataList)
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(contourDataList, object) { addContourData(static_cast<MMContourData*>(object)); }
}

void MMColliderDetector::setActive(bool active)
{
    if (m_bActive == active) return;
    m_bActive = active;
}

void MMColliderDetector::updateTransform(MMAffineTransform& t)
{
    if (!m_bActive) return;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pColliderBodyList, object)
    {
        ColliderBody* body = static_cast<ColliderBody*>(object);
        MMArray* vertices = body->getContourData()->vertexList;
        MMArray* calculated = body->getCalculatedVertexList();
        const unsigned int count = vertices ? vertices->count() : 0;
        // The second bound covers a contour whose vertex list grew after it was added: with 6
        // sources and 4 targets, only the first 4 are updated.
        for (unsigned int i = 0; i < count && i < calculated->count(); ++i) {
            MMContourVertex2* source = static_cast<MMContourVertex2*>(vertices->objectAtIndex(i));
            MMContourVertex2* target = static_cast<MMContourVertex2*>(calculated->objectAtIndex(i));
            // Each update starts from the untouched source vertex and not from the last result, so
            // transforms do not pile up from frame to frame.
            MMPoint point = MMPointApplyAffineTransform(MMPoint(source->x, source->y), t);
            target->x = point.x;
            target->y = point.y;
        }
    }
}

}  // namespace extension
}  // namespace marmot
