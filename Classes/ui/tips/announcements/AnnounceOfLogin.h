/*
 * Declares the login notices popup, the loader through which a layout creates it, and the cell for
 * one notice. The popup is both the layout's root and the target of its member binding, so the
 * frame and menu pointers are filled while the layout loads, whereas the scroll view and container
 * exist from init on. Cells report their height back to the popup, which stacks them by it.
 */
#ifndef CLASSES_UI_TIPS_ANNOUNCEMENTS_ANNOUNCEOFLOGIN_H
#define CLASSES_UI_TIPS_ANNOUNCEMENTS_ANNOUNCEOFLOGIN_H

#include "Classes/ui/panel/commonLayer/CommonLayer.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/label_nodes/MMLabelTTF.h"

class Announce;
class CommonInfo;
namespace marmot {
class MMMenu;
namespace extension {
class MMScrollView;
}
}  // namespace marmot

// The login notices popup "游戏公告" (layout "AnnounceOfLogin" around the
// shared frame): one cell per notice of PersonManager's login notice list,
// the first on top, in a scroll view 470 wide. Takes every touch that
// reaches it; only its menus and scroll view (one step above) react.
class AnnounceOfLogin : public TipLayer,
                        public marmot::extension::MMBMemberVariableAssigner,
                        public marmot::extension::MMBSelectorResolver,
                        public marmot::extension::MMNodeLoaderListener {
public:
    static AnnounceOfLogin* create();
    ~AnnounceOfLogin() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Moves menu and list along with the popup, keeping them one step ahead of it.
    void setTipLayerTouchPriority(int priority) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Expects an MMArray of Announce records and rebuilds the cells from it.
    void setData(marmot::MMObject* list);
    void callBackBtn(marmot::MMObject* sender = nullptr);

    CommonInfo* getInfo() { return m_pInfo; }
    marmot::extension::MMScrollView* getScrollView() { return m_scrollView; }
    marmot::MMLayer* getContainer() { return m_container; }
    float getContentHeight() const { return m_contentHeight; }

private:
    AnnounceOfLogin() = default;

    // Null until the layout binds it, so uses are guarded; released in the destructor.
    marmot::MMMenu* m_pMenu = nullptr;
    CommonInfo* m_pInfo = nullptr;
    // Created by init and used without a null check afterwards. Held as a child of the popup.
    marmot::extension::MMScrollView* m_scrollView = nullptr;
    // The scroll view's container and the parent of the cells.
    marmot::MMLayer* m_container = nullptr;
    // Sum of the cell heights; while setData runs, the y of the next cell.
    float m_contentHeight = 0;
    float m_contentWidth = 470;
};

class AnnounceOfLoginLoader : public marmot::extension::MMLayerLoader {
public:
    static AnnounceOfLoginLoader* loader();

protected:
    // Makes the layout's root an AnnounceOfLogin, through create so that init has run before
    // members are bound.
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

// One login notice: its title above its text, both wrapped at 470.
class AnnounceOneCell : public CommonLayer {
public:
    static AnnounceOneCell* create();

    bool init() override;
    // `kind` is not read. Meant to be called once per cell, as the height builds on its current
    // value.
    void setData(int kind, marmot::MMObject* notice) override;
    void stringSetup(marmot::MMLabelTTF* label, marmot::MMTextAlignment alignment, float size, const char* font);

    float getCellHeight() const { return m_cellHeight; }
    marmot::MMLabelTTF* getTitle() { return m_title; }

private:
    AnnounceOneCell() = default;
    ~AnnounceOneCell() override;

    // Held as a child of the cell, hence not released in the destructor.
    marmot::MMLabelTTF* m_title = nullptr;
    // 0 until setData has laid out a notice.
    float m_cellHeight = 0;
    Announce* m_notice = nullptr;  // retained
    int m_lineSpacing = 20;
    float m_textWidth = 470;
    float m_cellWidth = 470;
};

#endif
