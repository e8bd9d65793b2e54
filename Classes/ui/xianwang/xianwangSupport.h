#pragma once

#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The ranked event's bets popup (layout "xianwangSupport"): one bracket
// player with portrait, name, server and battle power, the three texts of the
// status's `remake`, and the bet buttons, whose tags are the choice sent with
// "XiaZhu <tier> <player id> <choice>". A refused bet shows a toast. Leaving
// asks "XianWangStatus <tier>" so the bracket redraws.
class xianwangSupport : public TipLayer,
                        public marmot::extension::MMBMemberVariableAssigner,
                        public marmot::extension::MMBSelectorResolver,
                        public marmot::extension::MMNodeLoaderListener {
public:
    xianwangSupport() = default;
    ~xianwangSupport() override;
    static xianwangSupport* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // `other`: a MMXianWangOther (copied); the tier index and remake text of the status.
    void setUIData(marmot::MMObject* other, int levelIdx, std::string remake);
    void onSupport(marmot::MMObject* sender);
    void callBackBtn(marmot::MMObject* sender = nullptr);
    void onXiazhuMsg(marmot::MMObject* msg);

    const Vx::Protocol::XianWangOther& other() const { return m_other; }
    int levelIdx() const { return m_levelIdx; }
    marmot::MMNode* getPlayerNode() const { return playerNode; }
    marmot::MMNode* getRuleNode() const { return ruleNode; }
    marmot::MMNode* getSupportNode() const { return supportNode; }
    marmot::MMSprite* getHead() const { return head; }
    marmot::MMLabelTTF* getMsg(int i) const { return i == 1 ? m_Msg1 : i == 2 ? m_Msg2 : i == 3 ? m_Msg3 : nullptr; }

private:
    marmot::MMNode* playerNode = nullptr;
    marmot::MMNode* ruleNode = nullptr;
    marmot::MMNode* supportNode = nullptr;
    marmot::MMNode* menuNode = nullptr;
    marmot::MMSprite* head = nullptr;
    marmot::MMNode* node = nullptr;
    marmot::MMLabelTTF* m_Msg1 = nullptr;
    marmot::MMLabelTTF* m_Msg2 = nullptr;
    marmot::MMLabelTTF* m_Msg3 = nullptr;
    marmot::extension::MMScale9Sprite* jmSprite = nullptr;
    Vx::Protocol::XianWangOther m_other;
    int m_levelIdx = 0;
};

class xianwangSupportLoader : public marmot::extension::MMLayerLoader {
public:
    static xianwangSupportLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
