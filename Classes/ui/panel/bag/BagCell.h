#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot
namespace sClient {
class Item;
}

// One row of the bag (cell type 4, layout "BagCell"): the item's icon on its
// quality background, name, description, owned count and the action button
// of its operation code. The icon opens the detail (through the panel), the
// button uses the item, opens the chest popup, renames the hero or jumps to
// the item's panel. The item is kept while shown and found again in the bag
// by its id before it is used; the panel is not retained.
class BagCell : public TableCell {
public:
    BagCell() = default;
    ~BagCell() override;
    static BagCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an sClient::Item.
    void setData(marmot::MMObject* item) override;
    void setParentPanel(MMPanel* panel) override;
    // The row's two menus answer one step before the list.
    void setMenuTouchPriority(int priority) override;
    // The button group and its caption for an operation code (text).
    void setBtn(const std::string& operation);

    void callBackIconBtn(marmot::MMObject* sender);
    void onUse(marmot::MMObject* sender);
    void openInBatchLogic();
    void useItemLogic();
    void changeNameLogic();

    sClient::Item* getItem() const { return m_pItem; }
    marmot::MMLabelTTF* getNumLabel() const { return m_numLabel; }

private:
    marmot::MMSprite* m_pic = nullptr;
    marmot::MMLabelTTF* m_nameLabel = nullptr;
    marmot::MMLabelTTF* m_desLabel = nullptr;
    marmot::MMLabelTTF* m_numLabel = nullptr;
    marmot::MMMenu* m_funMenu = nullptr;
    marmot::MMSprite* m_iconBG = nullptr;
    marmot::MMNode* m_useNode = nullptr;
    marmot::MMLabelTTF* btnFont = nullptr;
    sClient::Item* m_pItem = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class BagCellLoader : public marmot::extension::MMLayerLoader {
public:
    static BagCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
