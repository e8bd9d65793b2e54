#pragma once

#include <functional>
#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class CommonInfo;
class MMTableViewLayer;
class VIPData;

// The top-up screen (layout "RechargeInfo", tag 9998 on the popup stack):
// the top-up page with the player's VIP level, the progress towards the
// next level and the top-up goods (rows of cell type 22), and the VIP
// privilege page with one row per level from 1 up (cell type 23); one button
// flips between them. It asks for the goods on entry and after every
// credited top-up ("UITopUp"), and redraws when they arrive. Closing clears
// the top-up-open flag. Purchases themselves are not made here: the server
// credits top-ups made elsewhere. Main thread only.
class RechargeInfo : public TipLayer,
                     public marmot::extension::MMBMemberVariableAssigner,
                     public marmot::extension::MMBSelectorResolver,
                     public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kTag = 9998;
    static constexpr int kAwardStripTag = 1;

    RechargeInfo() = default;
    ~RechargeInfo() override;
    static RechargeInfo* create();
    // The screen loaded from its layout, tagged and placed at (320, 480), not
    // yet shown; null when it cannot be read.
    static RechargeInfo* make();
    // make() pushed on the popup stack.
    static void show();
    // The promotion overlay's announcement of the screen (outside review);
    // the overlay's feature installs it.
    using PromotionEntry = std::function<void(marmot::MMNode* owner, const char* screen)>;
    static void setPromotionEntry(PromotionEntry entry);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void onNormal(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender);
    void changeGetRechargeAwardState(marmot::MMObject* object);
    void updateUITopUp(marmot::MMObject* unused);
    void updateRechargeData(marmot::MMObject* unused);
    void setData();
    void refreshRechargeNode(bool reload);
    void showVIPLabel();
    // True when every top-up award is taken (no strip).
    bool showRechargeAward();
    void refreshVipNode();
    void showPercentAndScaleUI(const std::string& current, const std::string& needed);

    // For tests.
    marmot::MMLabelTTF* getCurLabel() const { return vipCurLabel; }
    marmot::MMLabelTTF* getNeedLabel() const { return vipNeedLabel; }
    marmot::MMLabelTTF* getExpLabel() const { return vipExpLabel; }
    marmot::MMNode* getRechargeNode() const { return rechargeNode; }
    marmot::MMNode* getVipNode() const { return vipNode; }
    MMTableViewLayer* getGoodsTable() const { return m_pGoodsTable; }
    MMTableViewLayer* getVipTable() const { return m_pVipTable; }
    marmot::MMArray* getVipRows() const { return m_pVipRows; }
    float getProgress() const;

private:
    void storeNextVip();
    bool allAwardsTaken() const;

    CommonInfo* m_pCommonInfo = nullptr;
    marmot::MMLabelTTF* vipCurLabel = nullptr;
    marmot::MMLabelTTF* vipNeedLabel = nullptr;
    marmot::MMLabelTTF* vipExpLabel = nullptr;
    marmot::MMMenu* menu = nullptr;
    marmot::MMLabelTTF* btnFlipLabel = nullptr;
    marmot::MMNode* rechargeNode = nullptr;
    marmot::MMNode* vipNode = nullptr;
    marmot::MMNode* baseNode = nullptr;
    marmot::MMSprite* exp = nullptr;
    marmot::MMSprite* expBG = nullptr;
    marmot::extension::MMScale9Sprite* m_bg = nullptr;
    marmot::MMArray* m_pVipRows = nullptr;
    MMTableViewLayer* m_pGoodsTable = nullptr;
    MMTableViewLayer* m_pVipTable = nullptr;
    VIPData* m_pNextVip = nullptr;  // retained
    int m_priority = TipLayer::kEnterPriority;
};

class RechargeInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static RechargeInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
