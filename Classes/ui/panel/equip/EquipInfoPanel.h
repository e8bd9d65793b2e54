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
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class CommonInfo;
class Equipe;

// The equipment detail popup (layout "EquipInfoPanel" in the shared frame).
// Show type 0 (the lineup's slot) offers "更换装备" (the choice list for the
// slot) and "强化" (the strengthen popup); type 1 and the template view only
// "关闭". Set the show type before the data. The popup keeps the record it
// shows alive (a caller may free a template copy once it is shown).
class EquipInfoPanel : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    EquipInfoPanel() = default;
    ~EquipInfoPanel() override;
    static EquipInfoPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    virtual void setData(Equipe* piece);
    virtual void setDataOfTemplate(Equipe* piece);
    virtual void qianghua(marmot::MMObject* sender = nullptr);
    virtual void huanzhuang(marmot::MMObject* sender = nullptr);

    void close(marmot::MMObject* sender = nullptr);
    // The slot and companion the change button acts for.
    void setEquipType(int slotType, const std::string& companionId);
    void setShowType(int type) { m_showType = type; }

    CommonInfo* getInfo() const { return m_pInfo; }
    Equipe* getPiece() const { return m_pPiece; }
    bool canStrengthen() const { return m_canStrengthen; }
    marmot::MMLabelTTF* getValueLabel() const { return value; }
    marmot::MMLabelTTF* getLevelLabel() const { return lv; }

private:
    void showCommon(Equipe* piece);
    // Retains the record shown (releasing the one before).
    void keep(Equipe* piece);

    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* middleNode = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMSprite* aType = nullptr;
    marmot::MMLabelTTF* value = nullptr;
    marmot::MMLabelTTF* des = nullptr;
    marmot::extension::MMScale9Sprite* m_sTalentBg = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMSprite* m_sTalentSprite = nullptr;
    marmot::MMSprite* m_sIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    Equipe* m_pPiece = nullptr;  // retained
    int m_showType = 0;
    std::string m_companionId;
    int m_slotType = 0;
    bool m_canStrengthen = false;
};

class EquipInfoPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static EquipInfoPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
