#pragma once
// One contour of a skin with its vertices transformed into the armature's
// parent space (recomputed while its display is current and the bone moves).

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
namespace extension {

class MMContourData;

class ColliderBody : public marmot::MMObject {
public:
    explicit ColliderBody(MMContourData* contourData);
    ~ColliderBody() override;

    // MMContourVertex2, one per contour vertex.
    virtual marmot::MMArray* getCalculatedVertexList() const { return m_pCalculatedVertexList; }
    MMContourData* getContourData() { return m_pContourData; }

private:
    MMContourData* m_pContourData;
    marmot::MMArray* m_pCalculatedVertexList;
};

}  // namespace extension
}  // namespace marmot
