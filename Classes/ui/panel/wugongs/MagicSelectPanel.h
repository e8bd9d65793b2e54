#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class MagicWeapon;
class MMTableViewLayer;

// The magic item choice list (panel type 28, a sub-panel): the magic items
// a companion may carry in one slot (never a first-slot item, the slot's
// own item or the kinds 20001/20002), ordered like the equipment choice. A
// row tap selects; "确定" sends "EquipMagic <companion> <item> <slot>" unless
// the companion carries the same kind in another slot; "取消" goes back. The
// list belongs to the player record, which refills it on every query.
class MagicSelectPanel : public MMPanel {
public:
    MagicSelectPanel() = default;
    ~MagicSelectPanel() override;
    static MagicSelectPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void callbackFromChild(int tag, marmot::MMObject* data) override;
    void callbackFromSubUI(int index, marmot::MMObject* unused) override;
    // Reverses the list (the base panel's sort hook; no toggle is shown).
    void sortCallBack(marmot::MMNode* toggle, void* order) override;

    void setNpcID(const std::string& companionId, int slot);
    // "UIUpdateMagic": the list refilled from the player model where it
    // stood; a chosen item he no longer holds is no longer chosen.
    void updateList(marmot::MMObject* unused);
    void makeSureChange(marmot::MMObject* sender = nullptr);
    void cancelChange(marmot::MMObject* sender = nullptr);

    marmot::MMArray* getList() const { return m_pList; }
    MMTableViewLayer* getTableViewLayer() const { return m_pTableView; }
    const std::string& getSelectedId() const { return m_selectedId; }

private:
    void reloadInPlace();

    std::string m_companionId;
    int m_slot = 0;
    marmot::MMArray* m_pList = nullptr;  // retained: the player record's unworn items
    MMTableViewLayer* m_pTableView = nullptr;
    bool m_hasSelection = false;
    int m_selectedIndex = 0;
    std::string m_selectedId;
};

// One row of the magic item choice list (cell type 31, layout "MagicTeamCell").
class MagicTeamCell : public TableCell {
public:
    MagicTeamCell() = default;
    ~MagicTeamCell() override;
    static MagicTeamCell* create();
    bool init() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* entry) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;
    void showInfo(marmot::MMObject* sender);
    void callBackSelected(marmot::MMObject* sender);

    MagicWeapon* getMagic() const { return m_pMagic; }
    bool showsSelection() const;
    marmot::MMLabelTTF* getPersonLabel() const { return person; }
    int statRowsShown() const;

private:
    marmot::MMSprite* pic = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMSprite* eclass = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMSprite* attType = nullptr;
    marmot::MMMenuItemImage* m1 = nullptr;
    marmot::MMSprite* s[3] = {};
    marmot::MMLabelTTF* v[3] = {};
    marmot::MMLabelTTF* person = nullptr;
    marmot::MMLayer* m_pSubLayer = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pSelectedBtn = nullptr;
    marmot::MMSprite* m_sSelectSprite = nullptr;
    marmot::MMLabelTTF* equipToExplain = nullptr;
    MMPanel* m_pPanel = nullptr;
    MagicWeapon* m_pMagic = nullptr;  // retained
};

class MagicTeamCellLoader : public marmot::extension::MMLayerLoader {
public:
    static MagicTeamCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
