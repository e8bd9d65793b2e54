#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/jingjichang/AwardRowMembers.h"
#include "extensions/MMBReader/MMLayerLoader.h"

// One row of the arena's award tab (cell type 29, from the layout
// "LingJiangLayer"): the first-place daily award (kind 0), the top-100 and
// lucky-position daily awards (1, 2) or a first-reached rank award (kind k,
// bit k - 2), with its claim button: claimed mark, normal or greyed. A tap
// claims ("TakeTopArenaAward", "RetrieveFirstAchievedArenaAward <bit>") or
// answers with a toast; the icon opens the award's detail. The row keeps
// only what it needs of its record.
class RankAwardCell : public TableCell {
public:
    RankAwardCell() = default;
    ~RankAwardCell() override = default;
    static RankAwardCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a RewardRankData.
    void setData(marmot::MMObject* data) override;
    void setParentPanel(MMPanel* panel) override;

    void fun(marmot::MMObject* sender = nullptr);
    void callBackIcon(marmot::MMObject* sender = nullptr);
    void showBtnNormal(bool normal) { m_members.showBtnNormal(normal); }

    const AwardRowMembers& members() const { return m_members; }
    int getKind() const { return m_kind; }
    bool isClaimable() const { return m_claimable; }
    bool isClaimed() const { return m_claimed; }

private:
    void showClaimed();

    AwardRowMembers m_members;
    int m_kind = -1;
    bool m_claimable = false;
    bool m_claimed = false;
    bool m_fragment = false;
    int m_entityType = 0;
    std::string m_entityId;
    MMPanel* m_parentPanel = nullptr;  // not retained
};

class RankAwardCellLoader : public marmot::extension::MMLayerLoader {
public:
    static RankAwardCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
