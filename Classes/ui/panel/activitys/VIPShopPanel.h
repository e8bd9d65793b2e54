#pragma once

#include "Classes/ui/panel/adventure/AdventureListPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot

// The VIP shop page of the activity hub (page type 12, layout
// "VIPShopPanel"): one offer per VIP level as rows of cell type 46, offers
// not bought today first, under a header with the player's VIP level, the
// next one and the top-up still needed for it. Asks for the offers on entry
// and after a top-up; leads a player short of ingots to the top-up screen.
class VIPShopPanel : public AdventureListPage {
public:
    static const int kPageSize = 3;

    VIPShopPanel();
    ~VIPShopPanel() override;
    static VIPShopPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    // The header from the player's VIP level and experience.
    void showBaseUI();
    // Moves the offers bought today to the end (stable) and reloads the list.
    void showData() override;
    // "UIVIPShopItems".
    void getData(marmot::MMObject* object = nullptr);
    // "UITopUp": the header, then the offers again in the background.
    void updateUITopUp(marmot::MMObject* object = nullptr);
    void chongzhi(marmot::MMObject* sender);
    // The two-button box that leads to the top-up screen.
    void showRechargeCommand();

    marmot::MMLabelTTF* getCost() const { return m_cost; }
    marmot::MMLabelTTF* getLvb() const { return m_lvb; }
    marmot::MMLabelTTF* getLva() const { return m_lva; }

protected:
    int rowCount() const override;
    bool assignMember(const std::string& name, marmot::MMNode* node) override;

private:
    marmot::MMLabelTTF* m_lvb = nullptr;
    marmot::MMLabelTTF* m_cost = nullptr;
    marmot::MMLabelTTF* m_lva = nullptr;
    marmot::MMSprite* m_explain = nullptr;
    marmot::MMLabelTTF* m_baseLabel0 = nullptr;
    marmot::MMSprite* m_baseSprite1 = nullptr;
    marmot::MMLabelTTF* m_baseLabel2 = nullptr;
    marmot::MMLabelTTF* m_baseLabel4 = nullptr;
    marmot::MMSprite* m_baseSprite5 = nullptr;
    marmot::MMLabelTTF* m_baseLabel6 = nullptr;
};

class VIPShopPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static VIPShopPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
