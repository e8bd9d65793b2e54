#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class CommonInfo;
class Equipe;
class MMPanel;

// The strengthen popup (layout "EquipStrengthenInfo"): one piece, strengthened
// once or several times (up to ten levels, never past the player's level),
// with the current and resulting main stat and the silver cost of the chosen
// step. Confirming sends "LvUpEquip <id> <times>"; the reply's
// "UIQianghuaUpdate" redraws it for the new level and it stays open. The
// popup keeps the piece alive; the delegate (the equipment list that opened
// it, or null) is not retained.
class EquipStrengthenInfo : public TipLayer,
                            public marmot::extension::MMBMemberVariableAssigner,
                            public marmot::extension::MMBSelectorResolver,
                            public marmot::extension::MMNodeLoaderListener {
public:
    EquipStrengthenInfo() = default;
    ~EquipStrengthenInfo() override;
    static EquipStrengthenInfo* create();
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void setData(Equipe* piece);
    void setDelegate(MMPanel* delegate) { m_pDelegate = delegate; }
    void setSelectSprite(bool several);
    void updateNumbers(bool several);
    void updateQianghua(marmot::MMObject* piece);

    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);
    void callBackStrength(marmot::MMObject* sender);
    void callBackClose(marmot::MMObject* sender);

    CommonInfo* getInfo() const { return m_pInfo; }
    Equipe* getPiece() const { return m_pPiece; }
    int getTimes() const { return m_times; }
    int getCost() const { return m_cost; }
    int getResultValue() const { return m_resultValue; }
    bool isSeveral() const { return m_several; }
    bool isLevelAllowed() const { return m_levelAllowed; }
    marmot::MMLabelTTF* getStrengthCount() const { return m_pStrengthCount; }
    marmot::MMSprite* getSelectSprite() const { return m_sSelectSprite; }
    marmot::MMLabelTTF* getTalentLabel() const { return m_lTalentLabel; }

private:
    // The several-times count: P - L near the player's level, else 10; at least 1.
    int severalCount() const;
    // True (and the popup closes, saying so) when the player no longer holds the piece.
    bool pieceGone();

    CommonInfo* m_pInfo = nullptr;
    marmot::MMMenu* m_pMenu1 = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMSprite* m_pQuality = nullptr;
    marmot::MMLabelTTF* m_pName = nullptr;
    marmot::MMLabelTTF* m_pLevelLabel = nullptr;
    marmot::MMSprite* m_pType = nullptr;
    marmot::MMLabelTTF* m_pMagicAdd = nullptr;
    marmot::MMSprite* m_sTalentStar = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMSprite* m_pType1 = nullptr;
    marmot::MMSprite* m_pType2 = nullptr;
    marmot::extension::MMScale9Sprite* m_sScaleBg1 = nullptr;
    marmot::extension::MMScale9Sprite* m_sScaleBg2 = nullptr;
    marmot::MMLabelTTF* m_pValue1 = nullptr;
    marmot::MMLabelTTF* m_pValue2 = nullptr;
    marmot::extension::MMScale9Sprite* m_pCostBg = nullptr;
    marmot::MMLabelTTF* m_pCost = nullptr;
    marmot::MMMenu* m_pMenu2 = nullptr;
    marmot::MMMenuItemImage* m_pLeftBtn = nullptr;
    marmot::MMMenuItemImage* m_pRightBtn = nullptr;
    marmot::MMSprite* m_sSelectSprite = nullptr;
    marmot::MMLabelTTF* m_pStrengthCount = nullptr;
    marmot::extension::MMScale9Sprite* m_sTalentBg = nullptr;

    Equipe* m_pPiece = nullptr;  // retained
    bool m_levelAllowed = false;
    int m_times = 1;
    int m_cost = 0;
    int m_resultValue = 0;
    bool m_several = true;
    MMPanel* m_pDelegate = nullptr;
};

class EquipStrengthenInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static EquipStrengthenInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
