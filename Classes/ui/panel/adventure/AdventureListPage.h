#pragma once

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTablePanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMMenuItemImage;
}  // namespace marmot

// What the list pages of the adventure and activity hubs share: the list
// under the page's head, the "pre"/"next" page buttons ("m1", "m2") that
// toast at either end, and touches taken below the hub's tabs. A page says
// where its list sits, how big it and its rows are, how many rows it counts,
// and how it draws them.
class AdventureListPage : public MMTablePanel,
                          public marmot::extension::MMBMemberVariableAssigner,
                          public marmot::extension::MMBSelectorResolver,
                          public marmot::extension::MMNodeLoaderListener {
public:
    ~AdventureListPage() override;

    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void refreshData() { showData(); }
    virtual void showData() = 0;
    void pre(marmot::MMObject* sender);
    void next(marmot::MMObject* sender);

    int getPageIndex() const { return m_page; }
    marmot::MMMenuItemImage* getPreItem() const { return m_m1; }
    marmot::MMMenuItemImage* getNextItem() const { return m_m2; }

protected:
    struct ListShape {
        marmot::MMSize view;
        marmot::MMSize row;
        CellType cellType;
        marmot::MMPoint origin = marmot::MMPoint(-320, -370);  // the list's lower left corner
    };
    AdventureListPage(int pageSize, ListShape shape) : m_pageSize(pageSize), m_shape(shape) {}

    // The rows the page buttons count.
    virtual int rowCount() const = 0;
    // A layout member the page binds beyond the page buttons; false for none.
    virtual bool assignMember(const std::string&, marmot::MMNode*) { return false; }

    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMMenuItemImage* m_m2 = nullptr;
    int m_page = 0;

private:
    const int m_pageSize;
    const ListShape m_shape;
};
