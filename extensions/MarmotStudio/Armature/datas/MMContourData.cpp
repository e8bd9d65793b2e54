/*
 * Collects the corner points of a polygon as objects, since the engine array holds objects and not
 * plain points. The array comes from init, and points added before that are dropped.
 */
#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"

#include "extensions/MarmotStudio/Armature/datas/MMContourVertex2.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

MMContourData* MMContourData::create()
{
    MMContourData* data = new MMContourData();
    if (data->init()) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

MMContourData::MMContourData() : vertexList(nullptr) {}

MMContourData::~MMContourData() { MM_SAFE_RELEASE(vertexList); }

bool MMContourData::init()
{
    MM_SAFE_RELEASE(vertexList);
    vertexList = new MMArray();
    return true;
}

void MMContourData::addVertex(const marmot::MMPoint& vertex)
{
    if (!vertexList) return;
    MMContourVertex2* vertex2 = new MMContourVertex2(vertex.x, vertex.y);
    vertexList->addObject(vertex2);
    // The array holds its own reference, so the one from new is given up here; without this the
    // vertex would leak.
    vertex2->release();
}

}  // namespace extension
}  // namespace marmot
