#pragma once

#include <string>
#include <utility>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
}  // namespace marmot
class AwardV;
class XianbaoData;

// One treasure exchange rule (cell type 47, layout "ShopXianbaoCell"): up to
// two costs and the reward, each in a slot node, the exchanges made of those
// allowed, and the exchange button. A rule is exchangeable when the player
// holds every cost and exchanges remain; otherwise the button explains, and
// a player short of items may turn the hub to the accumulated top-up page.
class ShopXianbaoCell : public TableCell, public MessageBoxCallBack {
public:
    // The "+" between the two costs.
    static constexpr int kPlusTag = 5;
    // Children of a slot node, by tag.
    enum { kSlotFrame = 0, kSlotMenu = 1, kSlotHint = 2, kSlotText = 3, kSlotSoulStone = 4 };

    ShopXianbaoCell() = default;
    ~ShopXianbaoCell() override;
    static ShopXianbaoCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) override {}
    // Shows a XianbaoData, kept while shown.
    void setData(marmot::MMObject* data) override;
    // Turns the hub to the accumulated top-up page.
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    void showAward(AwardV* award, marmot::MMNode* slot);
    // How much the player holds of an award (a kind and a type id).
    static int ishadAwardcost(int kind, const std::string& typeId);
    // A count shortened with "万" or "千": the number and the unit.
    static std::pair<int, std::string> showCountLabel(int count);
    void lingqu(marmot::MMObject* sender);
    void info(marmot::MMObject* sender);

    XianbaoData* getRule() const { return m_rule; }
    bool isExchangeable() const { return m_exchangeable; }
    marmot::MMMenuItemImage* getButton() const { return m_m1; }
    marmot::MMLabelTTF* getCountLabel() const { return m_count; }
    marmot::MMNode* getSlot(int which) const;  // 0 first cost, 1 second cost, 2 reward

private:
    marmot::MMNode* m_firstNode = nullptr;
    marmot::MMNode* m_secondNode = nullptr;
    marmot::MMNode* m_finalNode = nullptr;
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMLabelTTF* m_count = nullptr;
    XianbaoData* m_rule = nullptr;  // retained
    bool m_exchangeable = false;
    AwardV* m_reward = nullptr;
    AwardV* m_firstCost = nullptr;
    AwardV* m_secondCost = nullptr;
};

class ShopXianbaoCellLoader : public marmot::extension::MMLayerLoader {
public:
    static ShopXianbaoCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
