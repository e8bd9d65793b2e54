#pragma once
// The collider bodies of one sprite display: its contours, kept in the
// armature's parent space while the display is current. No physics engine is
// attached; the bodies only hold the calculated vertices.

#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
namespace extension {

class MMBone;
class MMContourData;

class MMColliderDetector : public marmot::MMObject {
public:
    static MMColliderDetector* create(MMBone* bone);

    MMColliderDetector();
    ~MMColliderDetector() override;

    virtual bool init();
    virtual bool init(MMBone* bone);
    virtual MMBone* getBone() const { return m_pBone; }
    virtual void setBone(MMBone* bone) { m_pBone = bone; }

    void addContourData(MMContourData* contourData);
    void addContourDataList(marmot::MMArray* contourDataList);
    void setActive(bool active);
    bool getActive() const { return m_bActive; }
    marmot::MMArray* getColliderBodyList() { return m_pColliderBodyList; }
    // Nothing while inactive: the vertices keep their last values.
    void updateTransform(marmot::MMAffineTransform& t);

private:
    marmot::MMArray* m_pColliderBodyList;
    bool m_bActive;
    MMBone* m_pBone;
};

}  // namespace extension
}  // namespace marmot
