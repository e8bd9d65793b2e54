#pragma once

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot
class CommonInfo;
class MagicWeapon;

// The magic item detail popup (layout "MagicInfoPanel" in the shared
// frame): an owned item (setData) or a template (setDataOfTemplate). Show
// type 0 offers "关闭"; 1 (a companion's slot other than the first)
// "更换法宝" (the choice list for that slot) and "强化" (feeding); 2 (the
// first slot) "关闭" and "强化". A template always shows only "关闭". The
// popup keeps the record it shows alive.
class MagicInfoPanel : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    MagicInfoPanel() = default;
    ~MagicInfoPanel() override;
    static MagicInfoPanel* create();
    bool init() override;
    void setTipLayerTouchPriority(int priority) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    virtual void setData(MagicWeapon* magic);
    virtual void setDataOfTemplate(MagicWeapon* magic);

    void setShowType(int type) { m_showType = type; }
    void setNpcID(const std::string& companionId, int slot);
    void callBackClose(marmot::MMObject* sender = nullptr);
    void callBackLeft(marmot::MMObject* sender = nullptr);
    void callBackRight(marmot::MMObject* sender = nullptr);

    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getLevelLabel() const { return lv; }
    // The stat rows shown and the text of row 1 to 3.
    int rowsShown() const;
    std::string rowText(int row) const;

private:
    void showBody(MagicWeapon* magic, const std::string& level);
    // Retains the record shown (releasing the one before).
    void keep(MagicWeapon* magic);
    // Rows: power, buff (both with "%"), magic power; "+" before the first two.
    void showRows(const std::string& power, int buffType, const std::string& buffValue,
                  const std::string& magicPowerType, const std::string& magicPower);

    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* middleNode = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* des = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMSprite* m_sIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMNode* node[3] = {};
    marmot::MMLabelTTF* attType = nullptr;
    marmot::MMSprite* s[3] = {};
    marmot::MMLabelTTF* v[3] = {};
    int m_showType = 0;
    std::string m_companionId;
    int m_slot = 0;
    MagicWeapon* m_pMagic = nullptr;  // retained
    std::string m_instanceId;
};

class MagicInfoPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static MagicInfoPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
