#ifndef CLASSES_UI_UIMAIN_TOPMENU_H
#define CLASSES_UI_UIMAIN_TOPMENU_H

#include "Classes/ui/panel/commonLayer/CommonLayer.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMProgressTimer;
class MMSprite;
}  // namespace marmot

// The content of the top bar, from the layout "TopMenuLayer": name, level,
// experience bar, the VIP level or one energy figure, coins and ingots, and
// the button that opens the player info popup.
class TopMenuLayer : public CommonLayer {
public:
    TopMenuLayer() = default;
    ~TopMenuLayer() override;

    static TopMenuLayer* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Refreshes everything from the current player; `type` an MMInteger menu type.
    void setData(marmot::MMObject* type);
    void setBtnTouchEnable(bool on);
    void callBackBaseInfo(marmot::MMObject* sender);

    void optVipNode(marmot::MMNode* group);
    void optStaminaNode(marmot::MMNode* group);
    void optQiNode(marmot::MMNode* group);
    void optGodStaminaNode(marmot::MMNode* group);
    void optCoinNode(marmot::MMNode* group);
    void optDollarNode(marmot::MMNode* group);

    marmot::MMLabelTTF* getLevelLabel() const { return m_pLv; }
    marmot::MMLabelTTF* getNameLabel() const { return m_pName; }
    marmot::MMNode* getNormalNode() const { return m_normalNode; }
    marmot::MMNode* getTaskNode() const { return m_taskNode; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    marmot::MMProgressTimer* getExpTimer() const { return m_expTimer; }

private:
    marmot::MMNode* m_expNode = nullptr;
    marmot::MMSprite* m_pExpSprite = nullptr;
    marmot::MMLabelTTF* m_pLv = nullptr;
    marmot::MMLabelTTF* m_pName = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMNode* m_normalNode = nullptr;
    marmot::MMNode* m_taskNode = nullptr;
    marmot::MMProgressTimer* m_expTimer = nullptr;  // not retained
};

class TopMenuLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static TopMenuLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// The bar across the top of the main scene, one for the process: the panel
// host adds it at z-order 400. It refreshes on "UIUpdatePersonData" from its
// construction on, also while lowered or out of the scene.
class TopMenu : public marmot::MMNode {
public:
    static constexpr int kRaisedZ = 400;

    // Made and retained on the first call; never released (see resetForTests).
    static TopMenu* getInstance();
    static TopMenu* create();
    bool init() override;
    // Places the bar at the top centre of the window.
    void onEnter() override;
    // The bar's observer is tied to its life, not to the stage.
    void onExit() override;
    void showUp();
    void showDown();
    // 0 VIP, 1 stamina, 2 qi, 3 god stamina.
    void setMenuType(int type);
    int getMenuType() const { return m_menuType; }
    void setBtnTouchEnable(bool on);
    void updatePersonData(marmot::MMObject* object = nullptr);
    TopMenuLayer* getLayer() const { return m_layer; }

    // Tests: drops the instance.
    static void resetForTests();

private:
    TopMenu();
    ~TopMenu() override;

    TopMenuLayer* m_layer = nullptr;  // the only child
    int m_menuType = 0;
};

#endif
