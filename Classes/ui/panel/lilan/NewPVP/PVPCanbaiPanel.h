#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class LundaoStatusData;

// The debate's worship page (page type 6 of the trials pager, layout
// "PVPCanbaiPanel"), shown while the event is closed: the player to worship
// with portrait, name and level, a countdown to the next opening (ticking
// once a second on the scheduler; at 0 it asks "GetLundaoStatus") and the
// worship button, usable once a day ("AdmireLundao"; a second time says
// "今日已经膜拜过，请明日再来。"). The hub calls setData() after every status.
class PVPCanbaiPanel : public MMPanel,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    PVPCanbaiPanel() = default;
    ~PVPCanbaiPanel() override;
    static PVPCanbaiPanel* create();
    // Page type 6, priority -512.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Refreshes the page from the model and starts the countdown when time remains.
    void setData();
    using MMPanel::setData;
    void updateTime(float delta);
    // "论道活动：%s小时%s分%s秒开启" with the hour, minute and second of t (UTC).
    void showCurrentTimeLabel(long seconds);
    void showNameNode(std::string name, std::string level);
    void showAdmireBtn(bool canAdmire);
    void updateAdmireLundao(marmot::MMObject* object);
    void callBackCanbaiBtn(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    bool isCounting() const { return m_counting; }

    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn = nullptr;
    marmot::MMMenuItemImage* m_pAdmireBtn = nullptr;
    marmot::MMSprite* m_sIconSprite = nullptr;
    marmot::MMLabelTTF* m_lHourLabel = nullptr;
    marmot::MMNode* nameNode = nullptr;
    marmot::MMSprite* m_sBtnFont = nullptr;

private:
    void showPortrait(const std::string& file);

    bool m_counting = false;
    LundaoStatusData* m_status = nullptr;  // retained
};

class PVPCanbaiPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static PVPCanbaiPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
