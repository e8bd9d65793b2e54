#pragma once

#include <cstdint>
#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// One debate position (cell type 45, layout "PVPFightCell"; the fight page
// also embeds two): its title, its holder's portrait, name and level, the
// minutes held, his weakening and insight gained, and the attack button,
// which sends "AttackLundao <position> <holder id>" when the player owns an
// item 40125 and otherwise says "道德经卷不足".
class PVPFightCell : public TableCell {
public:
    PVPFightCell() = default;
    ~PVPFightCell() override;
    static PVPFightCell* create();
    // Position -1, holder id 0.
    bool init() override;
    void onEnter() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void checkClick() override;
    // Shows a LundaoPositionStatusData; anything else only clears the holder id.
    void setData(marmot::MMObject* data) override;
    void setParentPanel(MMPanel* panel) override;

    void showTitleByPositon(int index);
    void shwoTitleNode(marmot::MMNode* node, std::string title, bool icon);
    void showNameNode(marmot::MMNode* node, std::string name, std::string level, bool hasPlayer);
    void callBackFightBtn(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    // The title of a position index ("NULL" beyond the four).
    static const char* titleOf(int index);
    int getPosition() const { return m_position; }
    int64_t getPlayerID() const { return m_nPlayerID; }

    marmot::MMSprite* m_sIconSprite = nullptr;
    marmot::MMLabelTTF* m_lTimeLabel = nullptr;
    marmot::MMLabelTTF* m_lStatusLabel = nullptr;
    marmot::MMLabelTTF* m_lAwardLabel = nullptr;
    marmot::MMLabelTTF* m_sBtnFont = nullptr;
    marmot::MMSprite* m_sFrameSprite = nullptr;
    marmot::MMNode* nameNode = nullptr;
    marmot::MMNode* titleNode = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn = nullptr;
    marmot::MMMenuItemImage* m_pFightBtn = nullptr;

private:
    int m_position = -1;
    int64_t m_nPlayerID = 0;
    MMPanel* m_parentPanel = nullptr;  // not read
};

class PVPFightCellLoader : public marmot::extension::MMLayerLoader {
public:
    static PVPFightCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
