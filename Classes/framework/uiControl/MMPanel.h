#ifndef CLASSES_FRAMEWORK_UICONTROL_MMPANEL_H
#define CLASSES_FRAMEWORK_UICONTROL_MMPANEL_H

#include <functional>

#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMMenu;
}
class ListHeadLayer;

// Base of every full-screen panel of the main scene, of the pages of the
// panel pager and of the table panels. It loads the list header under the
// top menu, builds the bottom bars, registers a touch handler of its own at a
// per-panel priority (swallowing, claiming a touch only when it takes all
// touches), enters the panel registry while on stage, and offers the hooks
// through which rows, sub-views, message boxes and the header's sort toggle
// report back. A panel shown in a scroll view asks isConditionTrue() in its
// button handlers to tell a tap from the end of a scroll.
//
// The panel host places a panel at the screen centre, so positions here are
// relative to the centre. Main thread only.
class MMPanel : public marmot::MMLayer, public MessageBoxCallBack {
public:
    // Tag of the bottom bar's menu; building a bar replaces the one before.
    static const int kBottomBarTag = 1051;
    // Tag of the caption initBottom puts on the panel beside its bar.
    static const int kBottomCaptionTag = 1052;
    // Tag of the select-all button's check mark.
    static const int kCheckMarkTag = 11;

    MMPanel() = default;
    ~MMPanel() override;

    // Clears the takes-all flag and the touch priority, enables touch and
    // loads the list header (once). Concrete panels call it first.
    bool init() override;
    // The layer's entry, then the registry, the targeted handler and addListener().
    void onEnter() override;
    // The layer's exit, then the registry, the handler and removeListener().
    void onExit() override;
    // Answers the takes-all-touches flag.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    virtual int getPanelType();
    virtual void setPanelType(int type);
    virtual int getSubUICount();
    virtual void setSubUICount(int count);
    virtual int getMessageBoxCase();
    virtual void setMessageBoxCase(int messageBoxCase);
    virtual ScrollPanelType getScrollPanelType();
    virtual void setScrollPanelType(ScrollPanelType type);
    // Sub-views opened over the panel report the pressed button (0, 1, 2) and their data.
    virtual void callbackFromChild(int tag, marmot::MMObject* data);
    // The rows of the panel's lists report an action code of the panel and their data.
    virtual void callbackFromSubUI(int code, marmot::MMObject* data);
    virtual void setData(marmot::MMObject* data);
    virtual void setIndex(int index, int secondIndex);
    virtual void updateDiziInfo(int value);
    // Run at the end of onEnter and onExit.
    virtual void addListener();
    virtual void removeListener();
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    // The scroll view that carries the panel (not retained) and the part of
    // the screen, in world coordinates, in which the panel is visible.
    virtual void setParentScrollView(marmot::MMLayer* view, marmot::MMRect visibleRect);
    // True: the touch that ended was no tap (the scroll view moved 10 points
    // or more, or the touch began outside the visible rectangle).
    virtual bool isConditionTrue();
    virtual bool isScrollViewChanged();
    virtual bool isInRect();
    // Handed to the list header's sort toggle: the toggle and an MMString order.
    virtual void sortCallBack(marmot::MMNode* toggle, void* order);
    // Every bottom-bar button; the sender's tag tells which: 0 the single (or
    // left) button, 1 back (or right), 2 confirm, 3 select all.
    virtual void callBackBottonButton(marmot::MMObject* sender);

    // Loads the header from "mmb/ListHeadLayer" and puts it 30 points under
    // the top menu; each call adds a new header.
    void initTop();
    // One button with a caption beside it.
    void initBottom(const char* caption);
    // Back, confirm and select all.
    void initSpecialBottom();
    // A left and a right button.
    void initBottom3(const char* leftCaption, const char* rightCaption);

    // Borrowed; null when the header could not be loaded.
    ListHeadLayer* getListHead() const { return m_listHead; }
    int getIndex() const { return m_index; }
    int getSecondIndex() const { return m_secondIndex; }
    bool takesAllTouches() const { return m_takesAllTouches; }
    void setTakesAllTouches(bool value) { m_takesAllTouches = value; }
    // Priority of the panel's own targeted handler; set before entering the stage.
    int getPanelTouchPriority() const { return m_panelTouchPriority; }
    void setPanelTouchPriority(int priority) { m_panelTouchPriority = priority; }
    marmot::MMLayer* getParentScrollView() const { return m_parentScrollView; }
    const marmot::MMRect& getVisibleRect() const { return m_visibleRect; }
    void setTouchPoint(const marmot::MMPoint& point) { m_touchPoint = point; }
    // What concrete panels shown in a scroll view do when a touch begins:
    // keep its location and the scroll view's offset.
    void recordTouchBegin(marmot::MMTouch* touch);

    // ---- Hooks into the game above (start-up and later parts install them) ----

    // Told when a panel enters (true) and leaves (false) the stage; start-up
    // points it at the panel registry.
    using StageListener = std::function<void(MMPanel* panel, bool onStage)>;
    static void setStageListener(StageListener listener);
    // Height of the top menu, under which the list header sits; the top menu
    // installs it. 0 until then.
    using TopMenuHeightSource = std::function<float()>;
    static void setTopMenuHeightSource(TopMenuHeightSource source);
    // The top menu's height as the source tells it; 0 without a source.
    static float topMenuHeight();
    // The A/B test's mode and button colour of the session state.
    struct ButtonStyle {
        int abMode = 0;
        marmot::mmColor3B buttonColor = {255, 255, 255};
    };
    using ButtonStyleSource = std::function<ButtonStyle()>;
    static void setButtonStyleSource(ButtonStyleSource source);
    // Tests: drops every hook.
    static void resetHooksForTests();

protected:
    int m_panelType = 0;
    int m_subUICount = 0;
    int m_messageBoxCase = 0;
    ScrollPanelType m_scrollPanelType = 0;
    int m_index = -1;
    int m_secondIndex = 0;
    bool m_takesAllTouches = false;
    int m_panelTouchPriority = 0;
    marmot::MMPoint m_offsetAtTouchStart;
    marmot::MMPoint m_currentOffset;
    marmot::MMRect m_visibleRect;
    marmot::MMPoint m_touchPoint;
    marmot::MMLayer* m_parentScrollView = nullptr;  // not retained
    ListHeadLayer* m_listHead = nullptr;            // a child
    bool m_laidOut = false;

private:
    // The menu of a bottom bar, replacing the previous bar.
    marmot::MMMenu* newBottomBar(int touchPriority);
};

// Makes the list header for the layout reader.
class ListHeadLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static ListHeadLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
