#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AlchemyData;
class AwardData;

// One recipe on an alchemy page (cell type 43, layout "AlchemyCell"): the
// experience it gives, two materials with the player's stock of each, the
// product, and the make button, or a lock naming the opening level while the
// player's alchemy level is below it. Making sends "MakeAlchemist <id>" when
// both materials are in stock; otherwise the row offers the temple, where
// materials are gathered ("GetCurrentTempleTask"). A tap on an item opens
// its info popup.
class AlchemyCell : public TableCell, public MessageBoxCallBack {
public:
    AlchemyCell() = default;
    ~AlchemyCell() override;
    static AlchemyCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Takes an AlchemyData (not retained: AlchemyManager keeps it).
    void setData(marmot::MMObject* recipe) override;
    // OK on the materials-shortage box: to the temple.
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    void callBackBuild(marmot::MMObject* sender = nullptr);
    void callBackItemOne(marmot::MMObject* sender = nullptr);
    void callBackItemTwo(marmot::MMObject* sender = nullptr);
    void callBackItemThree(marmot::MMObject* sender = nullptr);
    // The experience in the title row and the row's three parts side by side.
    void showTitle();
    // One item node: icon, quality, name and count, with the player's stock
    // before the count when `showOwned`.
    void showItem(marmot::MMNode* itemNode, AwardData* award, bool showOwned);
    // Whether the player holds `need` of the material `id` (bag items; the
    // silver of an award text's kind 101 counts the player's silver).
    bool isMaterialReady(std::string id, int need);
    void showBaseInfo(int kind, std::string id);

    marmot::MMNode* getTitleNode() const { return m_pTitleNode; }
    marmot::MMMenuItemImage* getBuildButton() const { return m_pBuildBtn; }
    marmot::MMLabelTTF* getButtonCaption() const { return m_btnFont; }
    marmot::MMNode* getItemNode(int i) const { return i == 0 ? m_pItemNode0 : i == 1 ? m_pItemNode1 : m_pItemNode2; }
    marmot::MMSprite* getOpenSprite() const { return m_sOpenSprite; }
    const std::string& itemId(int i) const { return m_itemIds[i]; }
    int itemKind(int i) const { return m_itemKinds[i]; }
    int itemCount(int i) const { return m_itemCounts[i]; }

private:
    // The owned amount of a material of that kind and id.
    int ownedOf(int kind, const std::string& id);

    marmot::MMNode* m_pTitleNode = nullptr;
    marmot::MMNode* m_pContentNode = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBuildBtn = nullptr;
    marmot::MMLabelTTF* m_btnFont = nullptr;
    marmot::MMNode* m_pItemNode0 = nullptr;
    marmot::MMNode* m_pItemNode1 = nullptr;
    marmot::MMNode* m_pItemNode2 = nullptr;
    marmot::MMSprite* m_sOpenSprite = nullptr;

    AlchemyData* m_alchemyData = nullptr;  // retained
    std::string m_itemIds[3];
    int m_itemKinds[3] = {7, 7, 7};
    int m_itemCounts[3] = {0, 0, 0};
};

class AlchemyCellLoader : public marmot::extension::MMLayerLoader {
public:
    static AlchemyCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
