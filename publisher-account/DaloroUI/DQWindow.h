#pragma once
// The windows the account client knows: the game's own window (made on first
// use, key from the start; the floating helper lives among its subviews) and
// the windows the client opens above it. A window is shown from
// makeKeyAndVisible until it is hidden or goes away; its root page then
// appears and the overlay draws it with the window's background colour
// behind. One window at a time is key.

#include <vector>

#include "marmot/MMTypes.h"
#include "publisher-account/DaloroUI/DQView.h"

class DQBaseVC;

class DQWindow : public DQView {
public:
    static constexpr float kLevelNormal = 0;
    static constexpr float kLevelAlert = 2000;

    // A hidden window the size of the screen (autoreleased).
    static DQWindow* create();
    // The game's window.
    static DQWindow* applicationWindow();
    // The key window; the game's window while no other is key.
    static DQWindow* keyWindow();
    // Shown windows from bottom to top: by level, then in the order shown.
    static std::vector<DQWindow*> visibleWindows();
    // The screen in points (the drawn width is 320 points; 320 x 480 without
    // a GL view). Tests may set another, e.g. a turned screen.
    static marmot::MMSize mainScreenSize();
    static void setMainScreenSizeForTests(const marmot::MMSize& size);
    // Drops the game's window with its subviews and forgets every window.
    static void reset();

    ~DQWindow() override;
    const char* className() const override { return "UIWindow"; }
    // Its background over the screen and its root page's view.
    DQViewNode* createView() override;

    void makeKeyAndVisible();
    void resignKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible && !isHidden(); }

    float windowLevel() const { return m_level; }
    void setWindowLevel(float level) { m_level = level; }

    // Retained; appears the first time the window is shown.
    void setRootViewController(DQBaseVC* page);
    DQBaseVC* rootViewController() const { return m_root; }

    const marmot::mmColor4F& backgroundColor() const { return m_background; }
    // The colour at once for the model; the drawn window fades to it.
    void setBackgroundColor(const marmot::mmColor4F& color, float seconds = 0);
    float backgroundSeconds() const { return m_backgroundSeconds; }
    int backgroundRevision() const { return m_backgroundRevision; }

private:
    DQWindow();

    float m_level = kLevelNormal;
    bool m_visible = false;
    bool m_rootAppeared = false;
    int m_shownOrder = 0;
    DQBaseVC* m_root = nullptr;
    marmot::mmColor4F m_background{0, 0, 0, 0};
    float m_backgroundSeconds = 0;
    int m_backgroundRevision = 0;
};
