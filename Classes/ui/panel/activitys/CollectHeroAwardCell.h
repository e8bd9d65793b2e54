#pragma once

#include <string>
#include <vector>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AwardV;
class CollectHeroAward;
class MMPanel;

// One collection goal (cell type 48, layout "CollectHeroAwardCell"): the
// goal text with its numbers highlighted, progress against the requirement,
// the award with how much of it the player holds, and a button that claims
// a reached goal or leads to where progress is made (the shop's draws, the
// top-up screen).
class CollectHeroAwardCell : public TableCell, public MessageBoxCallBack {
public:
    CollectHeroAwardCell() = default;
    ~CollectHeroAwardCell() override;
    static CollectHeroAwardCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a CollectHeroAward, kept while shown.
    void setData(marmot::MMObject* data) override;
    void msgBoxCallBackOK(marmot::MMObject*) override {}
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    // The goal text split at "|" into the labels of `desNode`, left to right.
    void showDes(marmot::MMNode* desNode, const std::string& description);
    static std::vector<std::string> cutStrByNumber(const std::string& description);
    static marmot::MMLabelTTF* createLabelByNum(const std::string& segment);
    void showBtnLabelByType(const std::string& collectionType, bool reached);
    void lingqu(marmot::MMObject* sender);
    void info(marmot::MMObject* sender);
    void setDelegate(MMPanel* panel) { m_delegate = panel; }

    CollectHeroAward* getGoal() const { return m_goal; }
    bool isReached() const { return m_reached; }
    marmot::MMMenuItemImage* getButton() const { return m_m1; }
    marmot::MMLabelTTF* getCaption() const { return m_s1; }
    marmot::MMLabelTTF* getProgress() const { return m_progress; }
    marmot::MMLabelTTF* getNumLabel() const { return m_numLabel; }
    marmot::MMNode* getDesNode() const { return m_desNode; }

private:
    marmot::MMSprite* m_item = nullptr;
    marmot::MMMenuItemImage* m_itemBg = nullptr;
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMLabelTTF* m_s1 = nullptr;
    marmot::MMSprite* m_s2 = nullptr;
    marmot::MMNode* m_desNode = nullptr;
    marmot::MMLabelTTF* m_progress = nullptr;
    marmot::MMLabelTTF* m_its = nullptr;
    marmot::MMLabelTTF* m_numLabel = nullptr;
    marmot::MMSprite* m_fragmentSprite = nullptr;
    CollectHeroAward* m_goal = nullptr;  // retained
    AwardV* m_award = nullptr;
    bool m_reached = false;
    MMPanel* m_delegate = nullptr;  // stored only
};

class CollectHeroAwardCellLoader : public marmot::extension::MMLayerLoader {
public:
    static CollectHeroAwardCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
