#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

class VipAwardV;

// One level award row (cell type 51, layout "VipLingCell"): the level, a
// VIP-experience line or the companion with its synopsis, and the claim
// button (disabled look below the level). The level-25 award goes through
// the review prompt first unless the review switch is set: the claim is sent
// when the prompt reports back, whatever the answer; a row destroyed while
// it waits drops the claim.
class VipLingCell : public TableCell {
public:
    VipLingCell() = default;
    ~VipLingCell() override;
    static VipLingCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a VipAwardV (retained until replaced or the row goes).
    void setData(marmot::MMObject* data) override;

    void optVipNode();
    void optNpcNode();
    void optLevelNode();
    void optBtnNode();
    void optHeadNode(marmot::MMNode* head);
    static marmot::MMNode* createNormalNode(const std::string& text);
    static marmot::MMNode* createExtentionNode(const std::string& text);

    void onLingqu(marmot::MMObject* sender);
    void onIcon(marmot::MMObject* sender);
    // The review prompt reported back: the claim that waited for it.
    void pinJiaCallback(marmot::MMObject* object);

    VipAwardV* getAward() const { return m_award; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    bool isWaitingForReview() const { return m_pendingIndex >= 0; }

private:
    marmot::MMNode* m_npcNode = nullptr;
    marmot::MMNode* m_vipNode = nullptr;
    marmot::MMNode* m_levelNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    VipAwardV* m_award = nullptr;  // retained
    // The index of the award whose claim waits for the review prompt (the
    // row may show another award meanwhile), or -1.
    int m_pendingIndex = -1;
};

class VipLingCellLoader : public marmot::extension::MMLayerLoader {
public:
    static VipLingCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
