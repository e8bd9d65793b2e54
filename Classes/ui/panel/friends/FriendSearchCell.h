#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class FriendArena;

// The same row with picture captions and a picture level (cell type 26, the
// "FriendsCell" layout read with this class); no screen lists it yet. Its
// caption members are sprites: a layout that gives labels there leaves them
// unbound, and the row then shows the name and level only.
class FriendSearchCell : public TableCell {
public:
    FriendSearchCell() = default;
    ~FriendSearchCell() override;
    static FriendSearchCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* object) override;
    void setParentPanel(MMPanel* panel) override;

    void callBackBtn(marmot::MMObject* sender);
    void callBackBtnLeft(marmot::MMObject* sender);
    void callBackSubBtn(marmot::MMObject* sender);

    marmot::MMSprite* leftCaption() const { return m_sLeftBtnFont; }
    marmot::MMSprite* rightCaption() const { return m_sRightBtnFont; }
    marmot::MMLabelTTF* levelHolder() const { return m_pLevel; }
    marmot::MMMenuItemImage* leftButton() const { return m_pBtnLeft; }

private:
    void report(int button);

    marmot::MMLabelTTF* m_pName = nullptr;
    marmot::MMLabelTTF* m_pLevel = nullptr;
    marmot::MMSprite* m_sLeftBtnFont = nullptr;
    marmot::MMSprite* m_sRightBtnFont = nullptr;
    marmot::MMMenuItemImage* m_pBtnLeft = nullptr;
    FriendArena* m_pRecord = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class FriendSearchCellLoader : public marmot::extension::MMLayerLoader {
public:
    static FriendSearchCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
