#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/main/manager/AlchemyManager.h"

namespace marmot {
class MMLabelTTF;
class MMProgressTimer;
}  // namespace marmot
class MMTableViewLayer;

// One alchemy page of the trials pager (page types 2 to 4, one recipe group
// each): a header with the alchemy level as a picture number, the experience
// towards the next level ("max" at the top of the level table) and its bar,
// over the recipes of the page's type in rows (cell type 43). It redraws
// after every made recipe ("UIUpdateMakeAlchemist") while shown.
class AlchemyPanel : public MMPanel {
public:
    AlchemyPanel() = default;
    ~AlchemyPanel() override;
    // Autoreleased; null when init fails.
    static AlchemyPanel* create();
    bool init() override;
    // A page of the pager, not a panel of the registry: its handler only
    // notes where touches begin, for the rows' tap guard.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Stores the recipe group and redraws.
    void setAlchemyType(AlchemyType type);
    // The header from AlchemyManager and the recipes of the page's type.
    void updateUI(marmot::MMObject* object = nullptr);

    AlchemyType getAlchemyType() const { return m_alchemyType; }
    marmot::MMLabelTTF* getLevelLabel() const { return m_levelLabel; }
    marmot::MMLabelTTF* getExpLabel() const { return m_expLabel; }
    marmot::MMProgressTimer* getProgress() const { return m_progress; }
    MMTableViewLayer* getTableView() const { return m_tableView; }

private:
    marmot::MMLabelTTF* m_levelLabel = nullptr;    // a child of the header
    marmot::MMLabelTTF* m_expLabel = nullptr;      // a child of the header
    marmot::MMProgressTimer* m_progress = nullptr; // a child of the header
    AlchemyType m_alchemyType = AlchemyType_0;
    MMTableViewLayer* m_tableView = nullptr;       // a child
};
