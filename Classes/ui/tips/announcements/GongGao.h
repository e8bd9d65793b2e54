#ifndef CLASSES_UI_TIPS_ANNOUNCEMENTS_GONGGAO_H
#define CLASSES_UI_TIPS_ANNOUNCEMENTS_GONGGAO_H

#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/commonLayer/CommonLayer.h"
#include "marmot/label_nodes/MMLabelTTF.h"

class Announce;
namespace marmot {
class MMLabelTTF;
class MMMenu;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The in-game announcements popup "公告": the shared frame (its layout's
// root loaded as a GongGao) with one GongGaoCell per announcement of the
// player record, the first on top; a cell whose announcement names a panel
// has a button that opens it and closes the popup.
class GongGao : public CommonInfo {
public:
    static constexpr int kTouchPriority = -22000;

    static GongGao* create();
    ~GongGao() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void setData(marmot::MMObject* list);
    void close(marmot::MMObject* sender = nullptr);

    float getContentHeight() const { return m_contentHeight; }
    // The scroll view's container (the scroll view is child 0, its container child 0).
    marmot::MMNode* getContainer();

private:
    GongGao() = default;

    float m_contentHeight = 0;
};

class GongGaoLoader : public marmot::extension::MMLayerLoader {
public:
    static GongGaoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One announcement (layout "GongGaoCell"): title, text lines and, for one
// that names a panel, the button that goes there.
class GongGaoCell : public CommonLayer {
public:
    static GongGaoCell* create();
    ~GongGaoCell() override;

    bool init() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(int kind, marmot::MMObject* announcement) override;
    void go(marmot::MMObject* sender = nullptr);
    void stringSetup(marmot::MMLabelTTF* label, marmot::MMTextAlignment alignment, float size, const char* font);

    float getCellHeight() const { return m_cellHeight; }
    marmot::MMMenu* getMenu() { return m_m1; }
    marmot::MMLayer* getButtonGroup() { return m_menuFontParent; }
    marmot::MMLabelTTF* getTitle() { return m_title; }

private:
    GongGaoCell() = default;

    marmot::extension::MMScale9Sprite* m_bg = nullptr;
    marmot::MMLabelTTF* m_title = nullptr;
    marmot::MMLayer* m_menuFontParent = nullptr;
    marmot::MMMenu* m_m1 = nullptr;
    float m_cellHeight = 0;
    Announce* m_announce = nullptr;  // retained
};

class GongGaoCellLoader : public marmot::extension::MMLayerLoader {
public:
    static GongGaoCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
