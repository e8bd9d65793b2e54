#pragma once

#include "Classes/ui/panel/liudao/LiudaoSubLayer.h"

namespace sClient {
class Item;
}

// The tower's floor award (layout "LiudaoAward"), shown when a status brings
// merit at every fifth floor: the floors it closes, the stars that counted,
// the coin and merit granted and the level's base coin. Confirming moves on
// to the run buff choice when one waits, else to the floor view; nothing is
// sent. Refilled on every entry.
class LiudaoAward : public LiudaoSubLayer {
public:
    static LiudaoAward* create();
    ~LiudaoAward() override;
    void onEnter() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;

    // "uiLiudaoPlayBuf" (clearing the pending flag) or "uiLiudaoPlay".
    void onSure(marmot::MMObject* sender = nullptr, unsigned int event = 0);

    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    marmot::MMNode* getStartNode() const { return m_startNode; }
    marmot::MMNode* getAwardNode() const { return m_awardNode; }

private:
    friend class LiudaoSubLayer;
    LiudaoAward() = default;

    void optInfoNode();
    void optStartNode();
    void optAwardNode();
    void optHeadNode(marmot::MMNode* head, const sClient::Item* item, int amount);

    marmot::MMNode* m_infoNode = nullptr;
    marmot::MMNode* m_startNode = nullptr;
    marmot::MMNode* m_awardNode = nullptr;
};

using LiudaoAwardLoader = LiudaoSubLayerLoader<LiudaoAward>;
