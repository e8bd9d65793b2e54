#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// The ranked event's home page (layout "xianwang", page type 22 of the
// trials pager, panel type 30): the three tiers' level ranges, the event's
// description and each tier's awards by final place in a scroll view, the
// player's server and name, and the sign-up ("BaoMing <levelidx>"), past
// champions and rules buttons. The trials hub hands it every status of
// types 1 and 2 through setUIData; the page asks for none itself.
class xianwang : public MMPanel,
                 public marmot::extension::MMBMemberVariableAssigner,
                 public marmot::extension::MMBSelectorResolver,
                 public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kScrollTag = 9;

    xianwang() = default;
    ~xianwang() override;
    static xianwang* create();
    // Panel type 30, page type 22.
    bool init() override;
    // The panel's entry and exit, observing "XianWangBaoMing" in between.
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // `status`: a parsed Vx::Protocol::XianWangStatus, borrowed for the call; copied.
    void setUIData(void* status);
    void initPlayerInfo();
    void onHistory(marmot::MMObject* sender = nullptr);
    void onStart(marmot::MMObject* sender = nullptr);
    void onRuleInfo(marmot::MMObject* sender = nullptr);
    void onBaomingMsg(marmot::MMObject* msg);

    const Vx::Protocol::XianWangStatus& status() const { return m_status; }
    int levelIdx() const { return m_levelIdx; }
    bool isSignedUp() const { return m_isSignedUp; }
    marmot::MMNode* getPlayInfoNode() const { return playInfoNode; }
    marmot::MMNode* getMenuNode() const { return m_menuNode; }
    marmot::MMSprite* getStartRegis() const { return startRegis; }
    marmot::MMSprite* getAlRegis() const { return alRegis; }
    marmot::MMNode* getPreparationNotice() const { return m_lbZhuibei; }
    marmot::MMMenuItemImage* getSignUpButton() const { return m_btnBaoMing; }

private:
    Vx::Protocol::XianWangStatus m_status;
    marmot::MMSprite* roleImg = nullptr;
    marmot::MMNode* playInfoNode = nullptr;
    marmot::MMSprite* startRegis = nullptr;
    marmot::MMSprite* alRegis = nullptr;
    marmot::MMNode* m_lbZhuibei = nullptr;
    marmot::MMNode* m_menuNode = nullptr;
    marmot::MMMenuItemImage* m_btnBaoMing = nullptr;
    int m_levelIdx = 0;
    bool m_isSignedUp = false;
};

class xianwangLoader : public marmot::extension::MMLayerLoader {
public:
    static xianwangLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
