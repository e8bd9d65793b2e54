#pragma once

#include <string>

#include "Classes/ui/panel/liudao/LiudaoSubLayer.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
namespace extension {
class MMControlButton;
}
}  // namespace marmot
class Liudao;

// The tower's floor view (layout "LiudaoPlay"): the floor's three
// difficulties (portrait, lineup size against enemies, the first-win award
// while untaken, the attack button or the stars earned), the floor and star
// counters, revives and the floors to the next buff offer and award, the
// four buff percents and the next button. An attack posts "UI_LIUDAO_ATK"
// with the difficulty; the next button sends "NextLiudaoLevel" or says why
// not. Rebuilt from LiudaoManager on every entry; "UI_LIUDAO_REFRESH"
// updates the attacked difficulty and the counters.
class LiudaoPlay : public LiudaoSubLayer {
public:
    static LiudaoPlay* create();
    ~LiudaoPlay() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;

    // The floor's level records (Liudao), index = button tag; borrowed.
    virtual marmot::MMArray* getLvList() const { return m_lvList; }
    // Retains the new array, releases the old one.
    virtual void setLvList(marmot::MMArray* list);

    void onAtk(marmot::MMObject* sender);
    void onIcon(marmot::MMObject* sender);
    void onNext(marmot::MMObject* sender = nullptr, unsigned int event = 0);
    void refresh(marmot::MMObject* object = nullptr);

    // The floor is the last of its tier (40) and the tier is not the sixth.
    bool inFloorEnd() const;
    // ... and the tier is the table's highest.
    bool systemEnd() const;
    // Not at the end of everything and some difficulty beaten.
    bool nextBtnActive() const;
    int getSelectedIndex() const { return m_selectedIndex; }

    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    marmot::MMNode* getReviveNode() const { return m_reviveNode; }
    marmot::MMNode* getPlusNode() const { return m_plusNode; }
    marmot::extension::MMControlButton* getNextBtn() const { return m_nextBtn; }
    marmot::MMLabelTTF* getBtnFont() const { return m_btnFont; }

private:
    friend class LiudaoSubLayer;
    LiudaoPlay() = default;

    void optBtnNode();
    void optBtn(marmot::MMNode* button, Liudao* level);
    void optAwardNode(marmot::MMNode* node, const std::string& awardText);
    void optStarNode(marmot::MMNode* node, int count);
    void optInfoNode();
    void optReviveNode();
    void optPlusNode();
    void optNextBtn();
    // The current level's group number (groupID - 100); 0 without a row.
    int groupNumber() const;

    marmot::MMNode* m_infoNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMNode* m_reviveNode = nullptr;
    marmot::MMNode* m_plusNode = nullptr;
    marmot::extension::MMControlButton* m_nextBtn = nullptr;
    marmot::MMLabelTTF* m_btnFont = nullptr;
    marmot::MMArray* m_lvList = nullptr;
    int m_selectedIndex = -1;
};

using LiudaoPlayLoader = LiudaoSubLayerLoader<LiudaoPlay>;
