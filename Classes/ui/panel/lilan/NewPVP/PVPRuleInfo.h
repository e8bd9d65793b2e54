#pragma once

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
}
class CommonInfo;

// The rules popup (layout "PVPRuleInfo" in the shared frame) in two forms:
// the debate's rules drawn in the layout ("论道规则", the form after
// loading), or, after setRuleType(1), the ranked event's rules as a text the
// server sends ("争霸赛规则"). Its one button and the close button close it.
// Modal through its frame; the popup itself takes touches without
// swallowing them.
class PVPRuleInfo : public TipLayer,
                    public marmot::extension::MMBMemberVariableAssigner,
                    public marmot::extension::MMBSelectorResolver,
                    public marmot::extension::MMNodeLoaderListener {
public:
    PVPRuleInfo() = default;
    ~PVPRuleInfo() override;
    static PVPRuleInfo* create();
    // Enables touches only.
    bool init() override;
    // The plain layer's entry and exit.
    void onEnter() override;
    void onExit() override;
    // The frame p and its menu p - 1; the popup keeps its own priority.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // 1: the ranked event's form; other kinds change nothing.
    void setRuleType(int kind);
    void setRuleInfo(std::string text);
    void callBackExit(marmot::MMObject* sender = nullptr);

    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMNode* getLundaoNode() const { return m_lundaoNode; }
    marmot::MMLabelTTF* getNormalTTF() const { return m_normalttf; }

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* m_lundaoNode = nullptr;
    marmot::MMLabelTTF* m_normalttf = nullptr;
};

class PVPRuleInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static PVPRuleInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
