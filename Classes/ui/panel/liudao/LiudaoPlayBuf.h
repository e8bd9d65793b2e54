#pragma once

#include <string>

#include "Classes/ui/panel/liudao/LiudaoSubLayer.h"

// The tower's run buff choice (layout "LiudaoPlayBuf"): the floor and star
// counters, the four buff percents and three offers costing 3, 15 and 30 of
// the run's remaining stars, each showing the buff kind the server offers.
// An affordable offer posts its index as "UI_LIUDAO_CHOICEBUF"; another says
// "星星不够". Refilled on every entry.
class LiudaoPlayBuf : public LiudaoSubLayer {
public:
    static LiudaoPlayBuf* create();
    ~LiudaoPlayBuf() override;
    void onEnter() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;

    void onPlayBuf(marmot::MMObject* sender);
    // Star cost of an offer tag (0 for other tags).
    static int getNeedCnt(int tag);
    // Icon frame of a buff kind ("" for other kinds).
    static std::string getIconImg(int kind);

    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    marmot::MMNode* getPlusNode() const { return m_plusNode; }

private:
    friend class LiudaoSubLayer;
    LiudaoPlayBuf() = default;

    void optInfoNode();
    void optBtnNode();
    void optPlusNode();
    void optBtn(marmot::MMNode* offer);

    marmot::MMNode* m_infoNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMNode* m_plusNode = nullptr;
};

using LiudaoPlayBufLoader = LiudaoSubLayerLoader<LiudaoPlayBuf>;
