#pragma once
// One display a bone can show: its node, its record and, for a skin with
// contours, its collider detector.

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMNode;
namespace extension {

class MMColliderDetector;
class MMDisplayData;

class MMDecorativeDisplay : public marmot::MMObject {
public:
    static MMDecorativeDisplay* create();

    MMDecorativeDisplay();
    ~MMDecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual marmot::MMNode* getDisplay() const { return m_pDisplay; }
    virtual void setDisplay(marmot::MMNode* display);
    virtual MMDisplayData* getDisplayData() const { return m_pDisplayData; }
    virtual void setDisplayData(MMDisplayData* data);
    virtual MMColliderDetector* getColliderDetector() const { return m_pColliderDetector; }
    virtual void setColliderDetector(MMColliderDetector* detector);

protected:
    marmot::MMNode* m_pDisplay;
    MMDisplayData* m_pDisplayData;
    MMColliderDetector* m_pColliderDetector;
};

}  // namespace extension
}  // namespace marmot
