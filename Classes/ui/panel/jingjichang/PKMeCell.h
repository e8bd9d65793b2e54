#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class ArenaData;
class PKPanel;

// One row of the arena's rank tab (cell type 9, layout "PKMeCell"): the
// player's portrait, name, level, battle power, rank (a medal for 1 to 3,
// picture digits above), the lucky mark, the points of the rank, and the
// buttons: challenge, beat, lineup or refresh by the row's state (tag 1),
// the ten challenges for a sparring row (tag 2) and the player popup. The
// row keeps its record retained, so it never acts on a record the arena list
// has let go.
class PKMeCell : public TableCell {
public:
    PKMeCell() = default;
    ~PKMeCell() override;
    static PKMeCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an ArenaData (retained until the next one).
    void setData(marmot::MMObject* data) override;
    void setParentPanel(MMPanel* panel) override;

    // The main button: challenge, refresh the list (own row) or view the lineup.
    void refresh(marmot::MMObject* sender = nullptr);
    // The player popup (another real player only).
    void callBackBtn(marmot::MMObject* sender);
    void onTenChallenge(marmot::MMObject* sender);
    // The points a rank brings per challenge.
    static int getPointByRank(std::string rank);

    ArenaData* getData() const { return m_data; }
    marmot::MMLabelTTF* nameLabel() const { return name; }
    marmot::MMLabelTTF* levelLabel() const { return lv; }
    marmot::MMLabelTTF* rankLabel() const { return rank; }
    marmot::MMLabelTTF* mainCaption() const { return l2; }
    marmot::MMLabelTTF* secondCaption() const { return l3; }
    marmot::MMLabelTTF* pointsLabel() const { return l4; }
    marmot::MMLabelTTF* powerLabel() const { return m_lBattlePower; }
    marmot::MMMenu* buttons() const { return fun; }
    marmot::MMSprite* portrait() const { return m_sIcon; }
    marmot::MMSprite* medal() const { return m_sNameSprite; }
    marmot::MMSprite* luckMark() const { return m_sLuckSprite; }
    marmot::extension::MMScale9Sprite* background() const { return bg; }

private:
    // The player's name on `label`, cut before the rank's `figure` (its
    // medal or its digits).
    void showName(marmot::MMLabelTTF* label, const std::string& text, marmot::MMNode* figure);

    PKPanel* panel() const;

    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMLabelTTF* rank = nullptr;
    marmot::MMLabelTTF* l1 = nullptr;
    marmot::MMLabelTTF* l2 = nullptr;
    marmot::MMMenu* fun = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMSprite* m_sIconBG = nullptr;
    marmot::MMLabelTTF* l4 = nullptr;
    marmot::MMLabelTTF* m_lBattlePower = nullptr;
    marmot::MMLayer* m_pBaseInfoLayer = nullptr;
    marmot::MMSprite* m_sLuckSprite = nullptr;
    marmot::MMSprite* m_sNameSprite = nullptr;
    marmot::extension::MMScale9Sprite* bg = nullptr;
    marmot::MMLabelTTF* l3 = nullptr;
    ArenaData* m_data = nullptr;     // retained
    MMPanel* m_parentPanel = nullptr;  // not retained
};

class PKMeCellLoader : public marmot::extension::MMLayerLoader {
public:
    static PKMeCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
