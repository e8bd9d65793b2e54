#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
}
class CommonInfo;

// What a completed temple task brought (layout "TempleAwardOne" in the
// shared frame, title "历练收获", one button "确定"): the believers and merit
// gained. Closing clears the task-action-running flag and, when the temple
// level went up during that action, posts "UIUpdateFightResult" so the
// pending level-up shows. Modal: every touch that reaches it is taken.
class TempleAwardOne : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    TempleAwardOne() = default;
    ~TempleAwardOne() override;
    static TempleAwardOne* create();
    bool init() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Own p; the frame's layer p - 1 (its menu keeps its own).
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    virtual void setData(int, marmot::MMObject*) {}
    void showAddNumber(int believers, int merit);
    void close(marmot::MMObject* sender = nullptr);

    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getBelieverLabel() const { return m_believerLabel; }
    marmot::MMLabelTTF* getMeritLabel() const { return m_meritLabel; }

protected:
    // The name the frame and the log lines give this popup.
    const char* popupName() const { return m_popupName; }
    const char* m_popupName = "TempleAwardOne";

    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* m_believerLabel = nullptr;
    marmot::MMLabelTTF* m_meritLabel = nullptr;
};

class TempleAwardOneLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleAwardOneLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
