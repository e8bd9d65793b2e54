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

// The offer of a new-function guide ("新手引导", layout "NewGuidePanel"):
// one line, "前往" starts the guide, "跳过" closes. Guide number -2 is the
// level-award guide of level 5, five steps through the adventure hub's
// level-award page to the lineup.
class NewGuideFunPanel : public TipLayer,
                         public marmot::extension::MMBMemberVariableAssigner,
                         public marmot::extension::MMBSelectorResolver,
                         public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kLevelAwardGuide = -2;

    ~NewGuideFunPanel() override;
    static NewGuideFunPanel* create();
    bool init() override;
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Loads the offer of guide `guideType` onto the popup stack; null (and
    // nothing shown) when the layout cannot be read. Borrowed.
    static NewGuideFunPanel* addNewGuide(int guideType);
    // "前往" and "跳过".
    void toGuide(marmot::MMObject* sender);
    void closeGuide(marmot::MMObject* sender);
    // The level-award guide's per-tap work, by the step just tapped.
    static void doCallback(int guideType, int step);

    int getGuideType() const { return m_nGuideType; }
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getGuideLabel() const { return m_guideLabel; }

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* m_guideLabel = nullptr;
    int m_nGuideType = 0;
};

class NewGuideFunPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static NewGuideFunPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
