#pragma once

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
namespace extension {
class MMArmature;
}
}  // namespace marmot
class NPC;

// The rank-up result popup (layout "XianyouAdvanceSuccess"): the companion's
// portrait over the looping rank-up effect, its four stats with the gain of
// the new grade beside each, and the talent or secret art the grade
// unlocks. The left button returns to the panel before the rank-up screen;
// the right one goes on ranking up (posting "UI_AdvancePanelRefresh"), or,
// at the highest grade, acts as the left one. It holds its companion.
class XianyouAdvanceSuccess : public TipLayer,
                              public marmot::extension::MMBMemberVariableAssigner,
                              public marmot::extension::MMBSelectorResolver,
                              public marmot::extension::MMNodeLoaderListener {
public:
    // The success effect pauses on this frame.
    static constexpr int kHoldFrame = 40;

    XianyouAdvanceSuccess() = default;
    ~XianyouAdvanceSuccess() override;
    static XianyouAdvanceSuccess* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // The companion (an NPC), retained.
    void setData(marmot::MMObject* companion);
    void refreshInbornLabel(std::string id);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* name);
    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);

    NPC* getNpc() const { return m_pNpc; }
    // Read-only views for tests: "hpValue1" … "magicValue2", "inbornLabel".
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;

private:
    marmot::MMSprite* m_sBg = nullptr;
    marmot::MMSprite* pic = nullptr;
    marmot::MMLabelTTF* inbornLabel = nullptr;
    marmot::MMLabelTTF* hpLabel = nullptr;
    marmot::MMLabelTTF* attackLabel = nullptr;
    marmot::MMLabelTTF* defenseLabel = nullptr;
    marmot::MMLabelTTF* magicLabel = nullptr;
    marmot::MMLabelTTF* hpValue1 = nullptr;
    marmot::MMLabelTTF* attackValue1 = nullptr;
    marmot::MMLabelTTF* defenseValue1 = nullptr;
    marmot::MMLabelTTF* magicValue1 = nullptr;
    marmot::MMLabelTTF* hpValue2 = nullptr;
    marmot::MMLabelTTF* attackValue2 = nullptr;
    marmot::MMLabelTTF* defenseValue2 = nullptr;
    marmot::MMLabelTTF* magicValue2 = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_pLeftBtnFont = nullptr;
    marmot::MMLabelTTF* m_pRightBtnFont = nullptr;
    NPC* m_pNpc = nullptr;  // retained
};

class XianyouAdvanceSuccessLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouAdvanceSuccessLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
