#pragma once

#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
}  // namespace marmot
class CommonInfo;
class SoulNPC;

// The count picker of the release screen (layout "SalvationCountInfo" with
// the shared frame "CommonInfo"): for the spirit stones of one companion
// type, the count to release (starting at all held, steps +1, +10, -1, -10 on
// the buttons tagged 0 to 3) and its merit. Confirming a count above 0 sends
// "ReleaseSoul <stone id>:1:<count>" through the release screen (one release
// in flight) and closes; cancel closes. It claims every touch at -1024.
// Main thread only.
class SalvationCountInfo : public CommonLayer {
public:
    SalvationCountInfo() = default;
    ~SalvationCountInfo() override;
    static SalvationCountInfo* create();
    bool init() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    using CommonLayer::setData;
    void setData(const std::string& companionTypeId);
    void setContent(const std::string& name);
    void setCount(int count);
    void callBackBtn(marmot::MMObject* sender);
    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);

    int getCurrent() const { return m_current; }
    marmot::MMLabelTTF* getCurrentLabel() const { return m_lCurrentCount; }
    marmot::MMLabelTTF* getMeritLabel() const { return m_lGongdeValue; }
    marmot::MMLabelTTF* getContentLabel() const { return m_lCotent; }

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* m_lCotent = nullptr;
    marmot::MMLabelTTF* m_lTotalCount = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_lCurrentCount = nullptr;
    marmot::MMLabelTTF* m_lGongdeValue = nullptr;
    SoulNPC* m_pStone = nullptr;  // retained
    int m_current = 0;
    int m_maximum = 0;
};

class SalvationCountInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static SalvationCountInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
