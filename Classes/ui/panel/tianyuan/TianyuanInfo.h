#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMNode;
class MMSprite;
}  // namespace marmot
class TianyuanCollectData;

// The detail the goal list opens under a row (layout "TianyuanInfo"): the up
// to eight companions the goal needs, each with portrait, name, quality and a
// mark when the last status listed it as present, and the up to two awards
// with picture and quantity. A companion opens its detail popup, an award
// the info popup of its kind. The goal is kept while shown. Main thread only.
class TianyuanInfo : public TableCell {
public:
    static constexpr int kSlots = 8;
    // Children of a companion holder, by tag.
    enum HolderChild { kPortrait = 2, kName = 3, kQualityFrame = 4, kOwnedMark = 5 };

    TianyuanInfo() = default;
    ~TianyuanInfo() override;
    static TianyuanInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Targeted at -210, not swallowing.
    void registerWithTouchDispatcher() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // A TianyuanCollectData fills the view; anything else forgets the goal.
    void setData(marmot::MMObject* goal) override;

    void showOneNPC(const std::string& npcTypeId, marmot::MMMenuItemImage* button, marmot::MMNode* holder);
    void showAward(marmot::MMSprite* icon, marmot::MMMenuItemImage* button, marmot::MMLabelTTF* countLabel,
                   const std::string& id, const std::string& kind, const std::string& count);
    void showTemplateInfo(const std::string& id, const std::string& kind);
    void callBackNPCIconBtn(marmot::MMObject* sender);
    void callBackAwardIconBtn(marmot::MMObject* sender);

    TianyuanCollectData* getGoal() const { return m_pGoal; }
    marmot::MMMenuItemImage* getIconBtn(int slot) const { return slot >= 0 && slot < kSlots ? m_pIconBtn[slot] : nullptr; }
    marmot::MMNode* getHolder(int slot) const { return slot >= 0 && slot < kSlots ? m_pNode[slot] : nullptr; }
    marmot::MMMenuItemImage* getAwardBtn(int which) const { return which == 0 ? m_pAwardIconBtn0 : m_pAwardIconBtn1; }
    marmot::MMSprite* getAwardIcon(int which) const { return which == 0 ? m_sAwardIcon0 : m_sAwardIcon1; }
    marmot::MMLabelTTF* getAwardCount(int which) const { return which == 0 ? m_lAwardCountLabel0 : m_lAwardCountLabel1; }

private:
    marmot::MMLabelTTF* m_lTitle = nullptr;
    marmot::MMMenu* m_pNPCMenu = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn[kSlots] = {};
    marmot::MMMenu* m_pAwardMenu = nullptr;
    marmot::MMMenuItemImage* m_pAwardIconBtn0 = nullptr;
    marmot::MMMenuItemImage* m_pAwardIconBtn1 = nullptr;
    marmot::MMSprite* m_sAwardIcon0 = nullptr;
    marmot::MMSprite* m_sAwardIcon1 = nullptr;
    marmot::MMLabelTTF* m_lAwardCountLabel0 = nullptr;
    marmot::MMLabelTTF* m_lAwardCountLabel1 = nullptr;
    marmot::MMNode* m_pNode[kSlots] = {};
    TianyuanCollectData* m_pGoal = nullptr;  // retained
};

class TianyuanInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static TianyuanInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
