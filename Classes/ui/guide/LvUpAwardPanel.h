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
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AwardData;

// The kind of a level-up: 1 player level, 2 temple level, 3 alchemy level.
typedef int LvUpAwardType;

// The temple's and the alchemy's level and their award rows, which their
// features fill (unset: the panel logs that the feature is not built and
// shows no level and no awards for that kind).
struct LvUpAwardSources {
    static std::function<int()> templeLevel;
    static std::function<std::string(int level)> templeRewards;
    static std::function<int()> alchemyLevel;
    static std::function<std::string(int level)> alchemyRewards;
    static void reset();
};

// The modal congratulation on a new level (layout "LvUpAwardPanel"): the
// level, the lineup size at a player level, up to four awards of the level's
// table row (each opens its info popup), and the VIP bonus it gives to the
// award "40002", advertised for the next VIP level. Closing posts
// "UIShowNewFunAfterLvUp", then "VIPLING_DATA_REQUEST". It sends nothing.
class LvUpAwardPanel : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kSlots = 4;

    ~LvUpAwardPanel() override;
    static LvUpAwardPanel* create();
    bool init() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Own p, both menus p - 1.
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void setData(LvUpAwardType type, marmot::MMObject* unused);
    void showLvByType(LvUpAwardType type);
    void showAward(LvUpAwardType type);
    void showOneAward(marmot::MMMenuItemImage* background, marmot::MMSprite* icon, marmot::MMLabelTTF* text,
                      AwardData* award);
    void callBackIcon(marmot::MMObject* sender);
    void close(marmot::MMObject* sender);

    // The VIP level advertised at VIP `vip`, and its bonus in percent.
    static int advertisedVip(int vip) { return vip < 3 ? 3 : vip + 1; }
    // A count of "40002" with the bonus of VIP `vip`.
    static long long bonusCount(long long count, int vip);

    // Borrowed.
    marmot::MMArray* getAwards() const { return m_awards; }
    marmot::MMLabelTTF* getLevelLabel() const { return lv; }
    marmot::MMLabelTTF* getLineupLabel() const { return num; }
    marmot::MMLabelTTF* getBonusLabel() const { return jiangli; }
    marmot::MMLabelTTF* getVipLabel() const { return vip; }
    marmot::MMLabelTTF* getMaxVipLabel() const { return maxVip; }
    marmot::MMNode* getExplainNode() const { return explainNode; }
    marmot::MMMenuItemImage* getSlotButton(int i) const { return i >= 0 && i < kSlots ? itemBg[i] : nullptr; }
    marmot::MMLabelTTF* getSlotText(int i) const { return i >= 0 && i < kSlots ? name[i] : nullptr; }
    marmot::MMMenu* getCloseMenu() const { return m2; }

private:

    marmot::MMLabelTTF* l1 = nullptr;
    marmot::MMLabelTTF* l2 = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMLabelTTF* num = nullptr;
    marmot::MMNode* awardNode = nullptr;
    marmot::MMMenu* m1 = nullptr;
    marmot::MMNode* explainNode = nullptr;
    marmot::MMMenuItemImage* itemBg[kSlots] = {};
    marmot::MMSprite* itemIcon[kSlots] = {};
    marmot::MMLabelTTF* name[kSlots] = {};
    marmot::MMLabelTTF* vip = nullptr;
    marmot::MMLabelTTF* jiangli = nullptr;
    marmot::MMMenu* m2 = nullptr;
    marmot::MMLabelTTF* maxVip = nullptr;
    LvUpAwardType m_type = 0;
    marmot::MMArray* m_awards = nullptr;  // retained; holds the only reference of each award
};

class LvUpAwardPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static LvUpAwardPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
