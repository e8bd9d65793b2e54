#pragma once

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
class HorseData;
class HorseOne;
class MMPanel;

// The mount detail popup (layout "HorseInfo" in the shared frame): name,
// quality, icon, level, magic bonus, description and the five talent lines.
// Button type 0 offers "更换坐骑" (code 0 to the parent panel) and "洗练天赋"
// (code 1, after storing the mount's id in GameInfo); type 1 only closes.
// Openers set the button type and the parent panel before the data. The
// popup retains the record it shows (an "AllHorse" refresh may drop it from
// the player's list while the popup is open); the panel is not retained.
class HorseInfo : public TipLayer,
                  public marmot::extension::MMBMemberVariableAssigner,
                  public marmot::extension::MMBSelectorResolver,
                  public marmot::extension::MMNodeLoaderListener {
public:
    HorseInfo() = default;
    ~HorseInfo() override;
    static HorseInfo* create();
    bool init() override;
    // The plain layer's entry: the popup stack gives the touch priority.
    void onEnter() override;
    // Own priority p; the frame p - 1.
    void setTipLayerTouchPriority(int priority) override;
    virtual int getBtnType() { return m_btnType; }
    virtual void setBtnType(int type) { m_btnType = type; }

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void setParentPanel(MMPanel* panel);
    // An owned mount, with the stored button type.
    void setData(HorseOne* horse);
    // A mount kind (a kind-0 copy): "Lv.1", the base magic, close only.
    void setDataOfTemplate(HorseData* horse);

    void callBackCloseAllBtn(marmot::MMObject* sender);
    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);

    HorseOne* getHorse() const { return m_pHorse; }
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getTalentLine(int slot) const { return slot >= 0 && slot < 5 ? m_lTalentDes[slot] : nullptr; }
    marmot::MMLabelTTF* getLevelLabel() const { return m_pLevelLabel; }
    marmot::MMLabelTTF* getMagicLabel() const { return m_pMPValueLabel; }

private:
    void fill(HorseData* horse, const std::string& level, const std::string& magic);
    void showUIByBtnType(int type);

    int m_btnType = 1;
    marmot::MMLabelTTF* m_pHorseName = nullptr;
    marmot::MMLabelTTF* m_pMPValueLabel = nullptr;
    marmot::MMLabelTTF* des = nullptr;
    marmot::MMLabelTTF* m_pLevelLabel = nullptr;
    marmot::MMLabelTTF* m_lTalentDes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    marmot::MMSprite* m_sQuality = nullptr;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMSprite* m_sIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    MMPanel* m_pParentPanel = nullptr;
    HorseOne* m_pHorse = nullptr;  // retained
    HorseData* m_pShown = nullptr;  // retained: the owned mount or the template copy
    int m_parentPanelType = 0;
};

class HorseInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static HorseInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
