#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class SoulNPC;

// One row of the spirit-stone list (cell type 15, layout "XianyouSoulCell"):
// the stones' companion with its portrait, name and quality, the stones held
// and one of three states: the companion is owned ("已拥有该伙伴"), more
// stones are needed ("再获得%d可召唤"), or the recruit button, which sends
// "RecruitBySpirit <stone id>" of the stones the player still holds under
// that id. Ownership is checked again at the tap. The stones are kept while
// shown; the panel is not retained.
class XianyouSoulCell : public TableCell {
public:
    XianyouSoulCell() = default;
    ~XianyouSoulCell() override;
    static XianyouSoulCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a SoulNPC.
    void setData(marmot::MMObject* stones) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;

    void callBackBtnPeiYang(marmot::MMObject* sender);
    void callBackBtnChuanGong(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);
    void callBackBtnHuashen(marmot::MMObject* sender);

    SoulNPC* getStones() const { return m_pSoul; }
    marmot::MMMenuItemImage* getRecruitButton() const { return m_pGetBtn; }
    marmot::MMMenuItemImage* getIconButton() const { return m_IconBtn; }
    marmot::MMLabelTTF* getStateLabel() const { return m_lCanGetLabel; }
    marmot::MMLabelTTF* getCountLabel() const { return m_lCount; }
    marmot::extension::MMScale9Sprite* getStateBackground() const { return m_sCanGetBg; }

private:
    marmot::MMMenuItemImage* m_pGetBtn = nullptr;
    marmot::MMMenuItemImage* m_IconBtn = nullptr;
    marmot::MMLabelTTF* m_pNameLabel = nullptr;
    marmot::MMLabelTTF* m_lCount = nullptr;
    marmot::MMSprite* m_pIconBG = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMLabelTTF* m_lCanGetLabel = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* m_pGetBtnFt = nullptr;
    marmot::extension::MMScale9Sprite* m_sCanGetBg = nullptr;
    SoulNPC* m_pSoul = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class XianyouSoulCellLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouSoulCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
