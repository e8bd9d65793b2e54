#pragma once

#include <string>
#include <vector>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMLayer;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class Equipe;

// One row of the equipment list (cell type 1, layout "EquipCell"): the
// piece's icon, name, level, main stat, type mark and talent, and either the
// strengthen group (a companion wears it) or the decompose group (nobody
// does). The piece is kept while shown; the panel is not retained.
class EquipCell : public TableCell, public MessageBoxCallBack {
public:
    EquipCell() = default;
    ~EquipCell() override;
    static EquipCell* create();
    void onEnter() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void checkClick() override;
    void setChecked(marmot::MMMenuItemToggle* toggle) override;
    // Shows an Equipe; anything else leaves the row as it is.
    void setData(marmot::MMObject* piece) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;
    virtual bool getSelectVisible();
    virtual void setSelectVisible(bool visible);
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    virtual void select();

    // Strengthen readiness of a worn piece: the button's frames.
    void optStrengthenNode();
    void qianghua(marmot::MMObject* sender);
    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    Equipe* getPiece() const { return m_pPiece; }
    bool isLevelAllowed() const { return m_bLevelAllowed; }
    bool isSilverEnough() const { return m_bSilverEnough; }
    marmot::MMNode* getResolveNode() const { return m_resolveNode; }
    marmot::MMNode* getStrengthenNode() const { return m_strengthenNode; }
    marmot::MMMenuItemImage* getStrengthBtn() const { return strengthBtn; }
    marmot::MMLabelTTF* getEquipToLabel() const { return equipTo; }
    marmot::extension::MMScale9Sprite* getTalentPlate() const { return m_sTalentBg; }

protected:
    // Members a subclass binds besides the row's own.
    virtual bool bindExtra(const std::string& name, marmot::MMNode* node);

    bool m_bSelectVisible = false;
    marmot::MMSprite* pic = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* equipTo = nullptr;
    marmot::MMSprite* eclass = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMLabelTTF* value = nullptr;
    marmot::MMSprite* m_nTypes = nullptr;
    marmot::MMMenuItemImage* m1 = nullptr;
    marmot::MMLayer* m_pSubLayer = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMSprite* m_sTalentSprite = nullptr;
    marmot::MMLabelTTF* equipToExplain = nullptr;
    marmot::extension::MMScale9Sprite* m_sTalentBg = nullptr;
    marmot::MMMenuItemImage* strengthBtn = nullptr;
    marmot::MMNode* m_resolveNode = nullptr;
    marmot::MMNode* m_strengthenNode = nullptr;
    Equipe* m_pPiece = nullptr;  // retained
    bool m_bSilverEnough = true;
    bool m_bLevelAllowed = true;
    MMPanel* m_pParentPanel = nullptr;
};

// The same row in decompose mode (cell type 2): a tick box instead of both
// button groups. The ticked instance ids belong to the equipment screen
// that shows the row (its `getDecomposeList`).
class EquipDecomposeCell : public EquipCell {
public:
    EquipDecomposeCell() = default;
    ~EquipDecomposeCell() override;
    static EquipDecomposeCell* create();
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void setData(marmot::MMObject* piece) override;
    virtual void onChoice(marmot::MMObject* sender);

    bool isTicked() const;
    marmot::MMNode* getChoiceNode() const { return m_choiceNode; }

protected:
    bool bindExtra(const std::string& name, marmot::MMNode* node) override;

private:
    // The ticked ids of the screen showing the row; null outside one.
    std::vector<std::string>* decomposeList();

    marmot::MMNode* m_choiceNode = nullptr;
};

class EquipCellLoader : public marmot::extension::MMLayerLoader {
public:
    static EquipCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

class EquipDecomposeCellLoader : public marmot::extension::MMLayerLoader {
public:
    static EquipDecomposeCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
