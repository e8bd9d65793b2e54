#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

class NoviceWelfareData;

// One newcomer award day (cell type 52, layout "NoviceWelfareCell"): the day
// number, up to three award icons with their counts and the claim button,
// which looks enabled once the player has logged in on that day.
class NoviceWelfareCell : public TableCell {
public:
    NoviceWelfareCell() = default;
    ~NoviceWelfareCell() override;
    static NoviceWelfareCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    // Shows a NoviceWelfareData (retained until replaced or the row goes).
    void setData(marmot::MMObject* data) override;

    void onLingqu(marmot::MMObject* sender);
    void onIcon(marmot::MMObject* sender);

    // "数量:%d万" from 10000 on, else "数量:" and the count as received.
    static std::string countText(const std::string& count);

    NoviceWelfareData* getDay() const { return m_data; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }

private:
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMNode* m_awardNode = nullptr;
    marmot::MMNode* m_desNode = nullptr;
    NoviceWelfareData* m_data = nullptr;  // retained
};

class NoviceWelfareCellLoader : public marmot::extension::MMLayerLoader {
public:
    static NoviceWelfareCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
