#pragma once

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
namespace sClient {
class Item;
}
class AwardData;
class CommonInfo;

// The chest-opening popup (layout "BagOpen" in the shared frame): the chest,
// up to five of its possible rewards, "开启1次" and, when the chest allows
// batches, "开启10次" with what the key items or ingots cost. Opening sends
// "UseItem" or "UseItemInBatch"; on every "uiUpdataBag" (for its whole life)
// it shows the chest again by its instance id, or closes when none is left
// (saying "还没有拥有该道具" unless the player's own opening took the last).
// The popup keeps the chest record and its reward records alive.
class BagOpen : public TipLayer,
                public marmot::extension::MMBMemberVariableAssigner,
                public marmot::extension::MMBSelectorResolver,
                public marmot::extension::MMNodeLoaderListener,
                public MessageBoxCallBack {
public:
    static constexpr int kBatchSize = 10;

    BagOpen();
    ~BagOpen() override;
    static BagOpen* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Own priority p, the frame's p, the reward menu p - 1.
    void setTipLayerTouchPriority(int priority) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Confirmed ingot shortage: the top-up popup, and this popup closes.
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;

    void setData(sClient::Item* item);
    void initIconNode();
    void initAwardNode();
    void initBtnNode();
    void showOneAward(AwardData* award, marmot::MMSprite* icon, marmot::MMMenuItemImage* button,
                      marmot::MMSprite* mark);

    void onOnce(marmot::MMObject* sender);
    void onBatch(marmot::MMObject* sender);
    // True when opening must not go ahead (level too low, ingots short).
    bool optError(int batch);
    void onClose(marmot::MMObject* sender);
    void callBackIcon(marmot::MMObject* button);
    void updateUI(marmot::MMObject* unused);

    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    marmot::MMNode* getAwardNode() const { return m_awardNode; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    marmot::MMArray* getAwards() const { return m_pAwardArray; }

private:
    // Chests opened by one press of the batch button: the count, at most 10.
    int batchCount() const;
    bool needsKey() const;
    // Shows a cost under a button: the icon frame at its scale, then the text.
    void showCost(marmot::MMNode* group, const std::string& frame, float scale, const std::string& text);
    // True (and the popup closes) when the bag no longer holds the chest.
    bool chestGone();

    marmot::MMNode* m_iconNode = nullptr;
    marmot::MMNode* m_awardNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMSprite* m_sIconBG = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    sClient::Item* m_pItem = nullptr;  // retained
    std::string m_sItemId;  // looked up by id when a chest is opened
    // An opening was sent and the bag has not been told again since.
    bool m_opening = false;
    marmot::MMArray* m_pAwardArray = nullptr;
};

class BagOpenLoader : public marmot::extension::MMLayerLoader {
public:
    static BagOpenLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
