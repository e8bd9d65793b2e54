#ifndef CLASSES_UI_PANEL_AWARD_AWARDINFOALL_H
#define CLASSES_UI_PANEL_AWARD_AWARDINFOALL_H

#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMArray;
}
class MMTableViewLayer;

// The popup listing several awards in the shared frame: the layout
// "CommonInfo" loaded with AwardInfoAllLoader registered under "CommonInfo",
// so its root is this class. The list shows AwardCell rows (cell type 24);
// any of the frame's buttons closes the popup. It enters at -2148, its menu
// and list one below; when the popup stack renumbers it, the list is reloaded
// where it stood.
class AwardInfoAll : public CommonInfo {
public:
    static const int kDimTag = 10086;

    AwardInfoAll() = default;
    ~AwardInfoAll() override;

    // Autoreleased; null when init fails.
    static AwardInfoAll* create();
    // In place of the frame's: touches, its own dim layer (tag 10086) and the list.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void setTipLayerTouchPriority(int priority) override;
    // In place of the frame's: title, size 578 x 678, the middle button "确定".
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Any button closes the popup.
    void callBackBtn(marmot::MMObject* sender) override;

    // An MMArray of AwardData (retained); anything else is ignored.
    void setData(marmot::MMObject* awards);
    void setBGLayerVisible(bool visible);

    marmot::MMArray* getAwards() const { return m_awards; }
    MMTableViewLayer* getList() const { return m_list; }

private:
    void reloadList();

    marmot::MMArray* m_awards = nullptr;  // retained
    MMTableViewLayer* m_list = nullptr;   // a child
    marmot::MMSize m_cellSize = marmot::MMSize(650, 132);
};

class AwardInfoAllLoader : public marmot::extension::MMLayerLoader {
public:
    static AwardInfoAllLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
