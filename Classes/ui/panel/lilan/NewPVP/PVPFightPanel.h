#pragma once

#include "Classes/framework/uiControl/MMTablePanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
}  // namespace marmot
class LundaoStatusData;
class PVPFightCell;

// The debate's fight page (page type 7 of the trials pager, layout
// "PVPFightPanel"), shown while the event runs: the player's insight today
// and token count, the top player, a countdown to the event's end and the
// positions (rows of cell type 45). The countdown ticks once a second on
// the scheduler; at 0 the page asks "GetLundaoStatus". A button opens the
// debate's rules. The hub calls setData(nullptr) after every status.
class PVPFightPanel : public MMTablePanel,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener {
public:
    PVPFightPanel() = default;
    ~PVPFightPanel() override;
    static PVPFightPanel* create();
    // Page type 7, priority -512, page 0 of size 2.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // The argument is not read: refreshes everything from the model and
    // (re)starts the countdown when time remains.
    void setData(marmot::MMObject* object) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void showData();
    // Days (t / 86400), hours, minutes and seconds of t into the four labels.
    void setTimeLabel(long seconds);
    void showTotalTime(float delta);
    void callBackRuleBtn(marmot::MMObject* sender);
    void pre(marmot::MMObject* sender);
    void next(marmot::MMObject* sender);

    bool isCounting() const { return m_counting; }
    int getPageIndex() const { return m_pageIndex; }
    marmot::MMNode* getTimeNode() const { return timeNode; }

    marmot::MMLabelTTF* m_lPVPFirstName = nullptr;
    marmot::MMLabelTTF* lvLabel = nullptr;
    marmot::MMLabelTTF* m_lPVPFirstGanwu = nullptr;
    marmot::MMLabelTTF* m_lPVPValue = nullptr;
    marmot::MMLabelTTF* m_lItemValue = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m1 = nullptr;
    marmot::MMMenuItemImage* m2 = nullptr;
    PVPFightCell* cell0 = nullptr;
    PVPFightCell* cell1 = nullptr;
    marmot::MMNode* timeNode = nullptr;

private:
    bool m_counting = false;
    LundaoStatusData* m_status = nullptr;  // retained
    int m_pageIndex = 0;
    int m_pageSize = 2;
    marmot::MMArray* m_cells = nullptr;  // the embedded rows, retained
};

class PVPFightPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static PVPFightPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
