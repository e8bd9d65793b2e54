#pragma once

#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMProgressTimer;
class MMSprite;
}  // namespace marmot
class MagicWeapon;
class MMTableViewLayer;

// Strengthening a magic item by feeding (panel type 20, layout
// "MagicLevelUpPanel"): the target's level, experience bar and stats; a
// grid of the unworn low-quality magic items (four per row) to pick from,
// or two automatic modes that take every material up to 丙 or 乙. The
// preview shows the level the experience reaches (never past the table's
// level count) and the stats there. "LvUpMagic <target> <ids>" or
// "LvUpMagicAll <target> <1|2>" go out; "UIMagicWeaponExpAward" brings the
// new state. The target and the material list belong to the player record.
class MagicNewLvUpPanel : public MMPanel,
                          public marmot::extension::MMBMemberVariableAssigner,
                          public marmot::extension::MMBSelectorResolver,
                          public marmot::extension::MMNodeLoaderListener {
public:
    MagicNewLvUpPanel() = default;
    ~MagicNewLvUpPanel() override;
    static MagicNewLvUpPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void setData(MagicWeapon* target);
    using MMPanel::setData;
    // The target by instance id; an id that names no owned magic item goes
    // back to the previous panel.
    void initUI(const std::string& id);
    void showBaseInfo(MagicWeapon* target);
    void reloadCharacter(MagicWeapon* target);
    void updateUIInfo();
    void showPreLevelUpAll(int kind);
    void sendMessageData();
    static int getExpValue(const std::string& quality);
    void setPreProperty(marmot::MMLabelTTF* label, const std::string& base, int level, const std::string& growth,
                        bool percent, bool plus);
    void showPercentAndScaleUI(marmot::MMProgressTimer* bar, marmot::MMLabelTTF* label, int value, int needed);
    void setSelectedBtnType(int mode);
    int getSelectedBtnType() const { return m_mode; }
    void showSelectedBtnByType(int mode);
    void showMessageBtnType(int type);
    static bool compareMagicList(marmot::MMObject* a, marmot::MMObject* b);
    void updateUILevelUp(marmot::MMObject* award);
    // "UIUpdateMagic": the target found again (gone: back to the screen
    // before) and the materials rebuilt from the player record.
    void updateLists(marmot::MMObject* unused);

    void callBackOK(marmot::MMObject* sender = nullptr);
    void callBackCancel(marmot::MMObject* sender = nullptr);
    void swallowAll(marmot::MMObject* sender = nullptr);
    void swallowPart(marmot::MMObject* sender = nullptr);
    void callBackExit(marmot::MMObject* sender = nullptr);

    MagicWeapon* getTarget() const { return m_pTarget; }
    marmot::MMArray* getMaterials() const { return m_pMaterials; }
    marmot::MMArray* getRows() const { return m_pRows; }
    MMTableViewLayer* getTableViewLayer() const { return m_pTableView; }
    const std::vector<std::string>& getSelectedIds() const { return m_selectedIds; }
    int getGained() const { return m_gained; }
    int getPreviewLevel() const { return m_previewLevel; }
    std::string levelText() const;
    std::string expText() const;
    // The previewed and current texts of stat row 1 to 3, and its place.
    std::string previewText(int row) const;
    std::string currentText(int row) const;
    bool rowShown(int row) const;
    marmot::MMPoint rowPosition(int row) const;
    bool confirmShown() const;
    // The experience bar (the timer made from the layout's bar picture) and the item's name.
    marmot::MMNode* expBar() const;
    marmot::MMLabelTTF* nameLabel() const { return m_pName; }

private:
    // Adds the materials' contributions (selected ones, or those up to a
    // quality bound) and previews the level and stats they reach.
    void preview(int gained, bool magicPowerPlus);
    void clearSelection();
    // The automatic modes: 1 up to 丙, 2 up to 乙.
    void swallow(int mode);
    void goBack(float unused);

    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* m_pName = nullptr;
    marmot::MMLabelTTF* m_pPreLvLabel = nullptr;
    marmot::MMSprite* m_sIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMNode* node[3] = {};
    marmot::MMSprite* s[3] = {};
    marmot::MMLabelTTF* vb[3] = {};
    marmot::MMLabelTTF* va[3] = {};
    marmot::MMSprite* m_pExpSprite = nullptr;
    marmot::MMLabelTTF* m_pExpLabel = nullptr;
    marmot::MMLabelTTF* m_pType = nullptr;
    marmot::MMSprite* c1 = nullptr;
    marmot::MMSprite* c2 = nullptr;
    marmot::MMLabelTTF* m_pLeftFont = nullptr;
    marmot::MMLabelTTF* m_pRightFont = nullptr;
    marmot::MMLabelTTF* m_pExitFont = nullptr;
    marmot::MMSprite* m_sNextSprite = nullptr;
    marmot::MMMenu* m_pMenuNormal = nullptr;
    marmot::MMMenu* m_pMenuSelected = nullptr;
    marmot::MMMenu* m_pSelectAllMenu = nullptr;
    marmot::MMNode* nodeHead = nullptr;

    MagicWeapon* m_pTarget = nullptr;  // retained
    marmot::MMArray* m_pMaterials = nullptr;  // the player record's list (the same array for the whole run); its items retained by it
    marmot::MMArray* m_pRows = nullptr;
    std::vector<std::string> m_selectedIds;  // looked up by id
    MMTableViewLayer* m_pTableView = nullptr;
    int m_mode = 0;
    bool m_powerRow = false;
    bool m_buffRow = false;
    bool m_magicPowerRow = false;
    int m_gained = 0;
    int m_previewLevel = 0;
    int m_exp = 0;
    int m_nextExp = 0;
    marmot::MMPoint m_rowOrigin{0, 4};
};

// A row of four materials (cell type 40, layout "MagicLevelUpCell").
class MagicLevelUpCell : public TableCell {
public:
    static constexpr int kSlots = 4;
    MagicLevelUpCell();
    ~MagicLevelUpCell() override;
    static MagicLevelUpCell* create();
    bool init() override;
    void onEnter() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // An MMArray of up to four MagicWeapon.
    void setData(marmot::MMObject* row) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;
    void showNode(marmot::MMNode* slot, MagicWeapon* material);
    void callBackBtn(marmot::MMObject* sender);

    marmot::MMNode* slotNode(int index) const;
    MagicWeapon* materialAt(int index) const;

private:
    marmot::MMNode* m_pCell[kSlots] = {};
    marmot::MMArray* m_pSlots = nullptr;
    marmot::MMArray* m_pRow = nullptr;  // the screen's
    MagicNewLvUpPanel* m_pParent = nullptr;
};

class MagicNewLvUpPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static MagicNewLvUpPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

class MagicLevelUpCellLoader : public marmot::extension::MMLayerLoader {
public:
    static MagicLevelUpCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
