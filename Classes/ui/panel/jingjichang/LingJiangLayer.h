#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/jingjichang/AwardRowMembers.h"
#include "extensions/MMBReader/MMLayerLoader.h"

class ArenaPointAward;

// One row of the arena points shop (cell type 17, layout "LingJiangLayer"):
// what the entry gives (icon, name and count, the price in its description)
// and the exchange button, greyed while the arena points are below the
// price. A tap sends "ConvertArenaPoints <id>" or answers "积分不足"; the icon
// opens the award's detail. The row keeps its record retained.
class LingJiangLayer : public TableCell {
public:
    LingJiangLayer() = default;
    ~LingJiangLayer() override;
    static LingJiangLayer* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an ArenaPointAward.
    void setData(marmot::MMObject* data) override;
    void setParentPanel(MMPanel* panel) override;

    void fun(marmot::MMObject* sender = nullptr);
    void callBackIcon(marmot::MMObject* sender = nullptr);
    // Reads the award text's first entry ("kind:id:count") into the row.
    void getAwardByStr(std::string text);
    void showBtnNormal(bool normal) { m_members.showBtnNormal(normal); }

    const AwardRowMembers& members() const { return m_members; }
    int getEntityType() const { return m_entityType; }
    const std::string& getEntityId() const { return m_entityId; }

private:
    bool affordable() const;

    AwardRowMembers m_members;
    ArenaPointAward* m_record = nullptr;  // retained
    std::string m_count = "0";
    std::string m_quality = "0";
    std::string m_iconCode = "0";
    int m_iconKind = 1;
    bool m_portraitFrame = false;
    MMPanel* m_parentPanel = nullptr;  // not retained
    int m_entityType = 0;
    std::string m_entityId;
    bool m_fragment = false;
};

class LingJiangLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static LingJiangLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
