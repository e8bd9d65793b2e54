#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "Classes/ui/tips/TipLayer.h"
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

// The frame every page of a companion's collection entry carries (layout
// "TuJianNormal", embedded in each page's layout): a backdrop dimming the
// whole screen, the title, the close button and four tabs. Tab t (tag t)
// stands for the pages fragments (37), companion (38), evolution (36) and
// fusion (39), the "showTujian" kinds the panel host opens. The page that
// owns the frame hands it its close function; the close button and the
// notification "NormalClose" run it. The close target is not retained.
// Main thread only.
class TuJianNormal : public TipLayer,
                     public marmot::extension::MMBMemberVariableAssigner,
                     public marmot::extension::MMBSelectorResolver,
                     public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kTabs = 4;
    // The "showTujian" kind and the title key of each tab.
    static int kindOfTab(int tab);
    static const char* titleKeyOfTab(int tab);

    TuJianNormal() = default;
    ~TuJianNormal() override;
    static TuJianNormal* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void setBtnCloseCallBack(marmot::MMObject* target, marmot::SEL_MenuHandler callback);
    // Disables the tab of the current page, shows its title, keeps the id.
    void setTitle(int tab, std::string id);
    using TipLayer::setTipLayerTouchPriority;
    // Unless keepOwn, the frame's own priority becomes p; the tabs' menu p - 1.
    void setTipLayerTouchPriority(int priority, bool keepOwn);

    void callBackBuild(marmot::MMObject* sender);
    void callBackBtn(marmot::MMObject* sender);

    const std::string& getNpcId() const { return m_npcId; }
    marmot::MMLabelTTF* getTitleLabel() const { return txtTitle; }
    marmot::MMMenuItemImage* getTab(int tab) const { return tab >= 0 && tab < kTabs ? btn[tab] : nullptr; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }

private:
    marmot::MMLabelTTF* txtTitle = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* btn[kTabs] = {};
    marmot::MMObject* m_closeTarget = nullptr;
    marmot::SEL_MenuHandler m_closeCallBack = nullptr;
    std::string m_npcId;
};

class TuJianNormalLoader : public marmot::extension::MMLayerLoader {
public:
    static TuJianNormalLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One companion portrait of the collection pages (layout "TuJianCell1"):
// quality frame and, by mode, name, fragment mark and the detail button,
// whose tag is the type id. Modes: 0 fragment mark, button on, no name;
// 2 button and name on exactly when the flag is set; 3 button on, no name;
// others leave the mark hidden, the button off and the name as laid out.
// It claims touches at -2049 without swallowing them, so a tap that ends a
// drag of its scroll view (when it was given one) is ignored. Main thread only.
class TuJianCell1 : public TableCell {
public:
    static constexpr int kTouchPriority = -2049;

    TuJianCell1() = default;
    ~TuJianCell1() override;
    static TuJianCell1* create();
    bool init() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void load(int mode, std::string id, bool flag);
    // The cell's own priority and that of the detail button's menu.
    void setTouch(int priority);
    void onDetail(marmot::MMObject* sender);

    marmot::MMMenuItemImage* getDetailButton() const { return m_btnDetail; }
    marmot::MMLabelTTF* getNameLabel() const { return heroName; }
    marmot::MMSprite* getIcon() const { return characterIcon; }
    marmot::MMSprite* getFragment() const { return fragment; }
    int getTouchPriority() const { return m_touchPriority; }

private:
    marmot::MMMenuItemImage* m_btnDetail = nullptr;
    marmot::MMLabelTTF* heroName = nullptr;
    marmot::MMSprite* characterIcon = nullptr;
    marmot::MMSprite* qualityIcon = nullptr;
    marmot::MMSprite* fragment = nullptr;
};

class TuJianCell1Loader : public marmot::extension::MMLayerLoader {
public:
    static TuJianCell1Loader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
