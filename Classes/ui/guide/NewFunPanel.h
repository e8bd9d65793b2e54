#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot
class CommonInfo;

// The announcement of a function that opened at a level ("有新玩法啦",
// layout "NewFunPanel" in the shared frame): its picture, name and line and
// one button "前往" that leads there (the temple by its guide overlay, the
// arena, the trials hub on a page). It claims every touch until then.
class NewFunPanel : public TipLayer,
                    public marmot::extension::MMBMemberVariableAssigner,
                    public marmot::extension::MMBSelectorResolver,
                    public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -1948;

    ~NewFunPanel() override;
    static NewFunPanel* create();
    bool init() override;
    void onEnter() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Own p, the frame's p - 1; the frame's dimming covers the window.
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Shows function `type` (0 to 5); the object is not read.
    void setData(int type, marmot::MMObject* unused);
    // "前往": leads to the function, then the popup goes.
    void go(marmot::MMObject* sender);

    // The texts of a function number (empty outside 0..5).
    static const char* nameOf(int type);
    static const char* lineOf(int type);
    static const char* pictureOf(int type);

    int getNewFunType() const { return m_nNewFunType; }
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getNameLabel() const { return newFunNameLabel; }
    marmot::MMLabelTTF* getLineLabel() const { return l1; }

private:
    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* newFunNameLabel = nullptr;
    marmot::MMSprite* icon = nullptr;
    marmot::MMLabelTTF* l1 = nullptr;
    int m_nNewFunType = 0;
};

class NewFunPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static NewFunPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
