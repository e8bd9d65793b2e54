#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/friends/FriendRow.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class FriendArena;

// One row of the friend panel (cell type 10, layout "FriendsCell"): the
// player's name and level and up to two buttons captioned by his kind
// (followed: "阵容" / "留言", fan: "关注" / "留言", foes: a caption naming the
// kind / "反击" or "决斗", offered: "关注"). The record and the panel are not
// retained: the panel's list holds the record while the row shows it.
class FriendsCell : public TableCell {
public:
    FriendsCell() = default;
    ~FriendsCell() override;
    static FriendsCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a FriendArena; any other object leaves the row as it is.
    void setData(marmot::MMObject* object) override;
    void setParentPanel(MMPanel* panel) override;

    void callBackBtn(marmot::MMObject* sender);
    void callBackBtnLeft(marmot::MMObject* sender);
    void callBackSubBtn(marmot::MMObject* sender);

    FriendArena* getRecord() const { return m_pRecord; }
    marmot::MMLabelTTF* nameLabel() const { return m_pName; }
    marmot::MMLabelTTF* levelLabel() const { return m_pLevel; }
    marmot::MMLabelTTF* leftCaption() const { return m_sLeftBtnFont; }
    marmot::MMLabelTTF* rightCaption() const { return m_sRightBtnFont; }
    marmot::MMMenuItemImage* leftButton() const { return m_pBtnLeft; }

private:
    void report(int button);

    marmot::MMLabelTTF* m_pName = nullptr;
    marmot::MMLabelTTF* m_pLevel = nullptr;
    marmot::MMLabelTTF* m_sLeftBtnFont = nullptr;
    marmot::MMLabelTTF* m_sRightBtnFont = nullptr;
    marmot::MMMenuItemImage* m_pBtnLeft = nullptr;
    FriendArena* m_pRecord = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class FriendsCellLoader : public marmot::extension::MMLayerLoader {
public:
    static FriendsCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
