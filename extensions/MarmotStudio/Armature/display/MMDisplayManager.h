#pragma once
// The displays one bone can show, one per entry of its bone data, and which
// of them is current (at most one).

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMNode;
namespace extension {

class MMBone;
class MMBoneData;
class MMDecorativeDisplay;

class MMDisplayManager : public marmot::MMObject {
public:
    MMDisplayManager();
    ~MMDisplayManager() override;

    virtual void initDisplayList(MMBoneData* boneData);
    virtual void setCurrentDecorativeDisplay(MMDecorativeDisplay* decoDisplay);
    virtual MMDecorativeDisplay* getCurrentDecorativeDisplay() { return m_pCurrentDecoDisplay; }
    virtual MMDecorativeDisplay* getDecorativeDisplayByIndex(int index);
    // Stored only while a display is shown.
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_bVisible; }
    virtual bool containPoint(marmot::MMPoint& point);
    virtual bool containPoint(float x, float y);
    virtual bool getForceChangeDisplay() const { return m_bForceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_bForceChangeDisplay = force; }

    bool init(MMBone* bone);
    // -1 shows nothing; an index past the list is ignored.
    void changeDisplayWithIndex(int index, bool force);
    marmot::MMNode* getDisplayRenderNode() { return m_pDisplayRenderNode; }
    int getDisplayRenderNodeType() { return m_eDisplayRenderNodeType; }
    marmot::MMRect getBoundingBox();
    int getCurrentDisplayIndex() const { return m_iDisplayIndex; }
    marmot::MMArray* getDecorativeDisplayList() { return m_pDecoDisplayList; }

protected:
    marmot::MMArray* m_pDecoDisplayList;
    marmot::MMNode* m_pDisplayRenderNode;
    int m_eDisplayRenderNodeType;
    MMDecorativeDisplay* m_pCurrentDecoDisplay;
    int m_iDisplayIndex;
    bool m_bForceChangeDisplay;
    bool m_bVisible;
    MMBone* m_pBone;
};

}  // namespace extension
}  // namespace marmot
