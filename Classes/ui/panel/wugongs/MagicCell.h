#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMLayer;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class MagicWeapon;

// One row of the magic item list (cell type 3, layout "MagicCell"): icon,
// name, level, scope, up to three stats and the function button, which
// strengthens a worn item and dismantles an unworn one. The item and the
// panel are not retained.
class MagicCell : public TableCell {
public:
    MagicCell() = default;
    ~MagicCell() override;
    static MagicCell* create();
    bool init() override;
    void onEnter() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void checkClick() override;
    // Shows a MagicWeapon.
    void setData(marmot::MMObject* item) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;

    void qianghua(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    MagicWeapon* getMagic() const { return m_pMagic; }
    bool isAtCap() const { return m_atCap; }
    marmot::MMLabelTTF* getCaption() const { return btnFont; }
    marmot::MMLabelTTF* getWearerLabel() const { return equipTo; }
    // The stat slots shown (icon frames' slots 1 to 3).
    int statSlotsShown() const;
    marmot::MMLabelTTF* getStatValue(int slot) const;

private:
    marmot::MMSprite* pic = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* person = nullptr;
    marmot::MMSprite* eclass = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMSprite* attType = nullptr;
    marmot::MMMenuItemImage* funBtn = nullptr;
    marmot::MMMenuItemImage* m1 = nullptr;
    marmot::MMSprite* s[3] = {};
    marmot::MMLabelTTF* v[3] = {};
    marmot::MMLayer* m_pSubLayer = nullptr;
    marmot::MMLabelTTF* btnFont = nullptr;
    marmot::MMLabelTTF* equipTo = nullptr;
    MMPanel* m_pParentPanel = nullptr;
    MagicWeapon* m_pMagic = nullptr;  // retained
    bool m_atCap = false;
};

class MagicCellLoader : public marmot::extension::MMLayerLoader {
public:
    static MagicCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
